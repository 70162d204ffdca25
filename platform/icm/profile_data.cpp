/*
 * Turns ICC profiles into shared byte buffers carrying a digest that ignores the header's creation
 * date. Profiles come from files, which are checked by opening them in a private LittleCMS
 * context, or they are generated: sRGB once per process and a calibrated RGB profile per call,
 * each saved to memory before its context is deleted. SameAs first compares digest and size, then
 * compares the bytes outside the date.
 */
#include "platform/icm/profile_data.h"

#include <algorithm>
#include <cerrno>

#include "platform/icm/color_directory.h"
#include "platform/icm/lcms_handles.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/last_error.h"
#include "platform/win32/regular_file.h"

namespace icm {
namespace {

// Profiles larger than this are refused before they are read: real
// profiles with large tables stay far below it.
constexpr size_t kMaxProfileBytes = size_t{64} << 20;

// The creation date and time in the profile header: six 16-bit numbers.
constexpr size_t kDateOffset = 24;
// The date covers bytes 24 up to 36. InDate marks exactly that range, so byte 23 and byte 36 still
// count.
constexpr size_t kDateEnd = kDateOffset + 12;

bool InDate(size_t i) { return i >= kDateOffset && i < kDateEnd; }

// Each byte is xored into the hash and the hash is then multiplied by a fixed constant. A byte
// inside the date enters as zero, so two profiles that differ only in their dates get the same
// digest.
std::uint64_t Fnv1a(const std::vector<BYTE>& bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < bytes.size(); ++i) {
        h ^= InDate(i) ? 0 : bytes[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

std::vector<BYTE> SaveToMemory(cmsHPROFILE profile)
{
    // The first call, with a null buffer, asks for the size, and a size of zero counts as failure.
    // The second call may report a smaller size, which the resize keeps.
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return {};
    std::vector<BYTE> bytes(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return {};
    bytes.resize(size);
    return bytes;
}

bool WriteText(cmsContext context, cmsHPROFILE profile, cmsTagSignature tag, const char* text)
{
    // The text is stored as an en-US ASCII entry, and the MLU is freed whether or not the tag
    // write worked.
    cmsMLU* mlu = cmsMLUalloc(context, 1);
    if (!mlu)
        return false;
    const bool ok = cmsMLUsetASCII(mlu, "en", "US", text) && cmsWriteTag(profile, tag, mlu);
    cmsMLUfree(mlu);
    return ok;
}

} // namespace

std::shared_ptr<const ProfileData> ProfileData::FromBytes(std::vector<BYTE> bytes)
{
    auto data = std::make_shared<ProfileData>();
    data->digest = Fnv1a(bytes);
    data->bytes = std::move(bytes);
    return data;
}

bool ProfileData::SameAs(const ProfileData& other) const
{
    if (digest != other.digest || bytes.size() != other.bytes.size())
        return false;
    // Both bounds are clipped to the buffer. For a 20-byte buffer, date and after are both 20, so
    // the whole buffer is compared and the second range is empty.
    const size_t date = std::min(kDateOffset, bytes.size());
    const size_t after = std::min(kDateEnd, bytes.size());
    return std::equal(bytes.begin(), bytes.begin() + date, other.bytes.begin()) &&
           std::equal(bytes.begin() + after, bytes.end(), other.bytes.begin() + after);
}

bool IsUsableProfile(const std::vector<BYTE>& bytes, bool rgbOnly)
{
    // Buffers under 132 bytes are refused before LittleCMS is asked to open them.
    if (bytes.size() < 132)
        return false;
    // A private context per check keeps parse errors to itself. The profile is declared after the
    // context, so it is closed before the context is deleted.
    Context context;
    ProfilePtr profile(cmsOpenProfileFromMemTHR(context.Get(), bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
    if (!profile)
        return false;
    return !rgbOnly || cmsGetColorSpace(profile.get()) == cmsSigRgbData;
}

std::shared_ptr<const ProfileData> ReadProfileFile(const std::u16string& path, bool rgbOnly)
{
    std::vector<BYTE> bytes;
    if (!win32::ReadRegularFile(win32::NativePath(path), kMaxProfileBytes, bytes)) {
        // An EFBIG from the reader is reported as an invalid profile, and any other read failure
        // as a missing one.
        SetLastError(errno == EFBIG ? ERROR_INVALID_PROFILE : ERROR_PROFILE_NOT_FOUND);
        return nullptr;
    }
    if (!IsUsableProfile(bytes, rgbOnly)) {
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    return ProfileData::FromBytes(std::move(bytes));
}

std::shared_ptr<const ProfileData> SrgbProfile()
{
    // Made once, on first use, from any thread.
    static const std::shared_ptr<const ProfileData> srgb = [] {
        // The profile handle is declared after the context so it is released first, as the context
        // requires. The bytes are saved out before both go.
        Context context;
        ProfilePtr profile(cmsCreate_sRGBProfileTHR(context.Get()));
        if (!profile)
            return std::shared_ptr<const ProfileData>();
        // Version 2, so that its description is a plain text description.
        cmsSetProfileVersion(profile.get(), 2.1);
        WriteText(context.Get(), profile.get(), cmsSigProfileDescriptionTag, "sRGB IEC61966-2.1");
        WriteText(context.Get(), profile.get(), cmsSigCopyrightTag, "No copyright, use freely");
        std::vector<BYTE> bytes = SaveToMemory(profile.get());
        if (bytes.empty())
            return std::shared_ptr<const ProfileData>();
        return ProfileData::FromBytes(std::move(bytes));
    }();
    return srgb;
}

std::shared_ptr<const ProfileData> CalibratedProfile(const LOGCOLORSPACEW& space)
{
    Context context;
    ProfilePtr profile(cmsCreateProfilePlaceholder(context.Get()));
    if (!profile)
        return nullptr;
    cmsHPROFILE h = profile.get();
    cmsSetProfileVersion(h, 2.1);
    cmsSetDeviceClass(h, cmsSigDisplayClass);
    cmsSetColorSpace(h, cmsSigRgbData);
    cmsSetPCS(h, cmsSigXYZData);
    cmsSetHeaderRenderingIntent(h, INTENT_PERCEPTUAL);
    auto xyz = [](const CIEXYZ& c) {
        // Endpoints are 2.30 fixed point: dividing by 2^30 turns 1073741824 into 1.0 and 536870912
        // into 0.5.
        const double one = 1 << 30;
        return cmsCIEXYZ{c.ciexyzX / one, c.ciexyzY / one, c.ciexyzZ / one};
    };
    // The endpoints are the colorants relative to a D50 white.
    const cmsCIEXYZ red = xyz(space.lcsEndpoints.ciexyzRed);
    const cmsCIEXYZ green = xyz(space.lcsEndpoints.ciexyzGreen);
    const cmsCIEXYZ blue = xyz(space.lcsEndpoints.ciexyzBlue);
    // cmsWriteTag takes a non-const pointer, hence the casts. The && chain stops at the first tag
    // that fails, and a false ok then also skips the curves and texts below.
    bool ok = cmsWriteTag(h, cmsSigMediaWhitePointTag, const_cast<cmsCIEXYZ*>(cmsD50_XYZ())) &&
              cmsWriteTag(h, cmsSigRedColorantTag, const_cast<cmsCIEXYZ*>(&red)) &&
              cmsWriteTag(h, cmsSigGreenColorantTag, const_cast<cmsCIEXYZ*>(&green)) &&
              cmsWriteTag(h, cmsSigBlueColorantTag, const_cast<cmsCIEXYZ*>(&blue));
    const DWORD gammas[3] = {space.lcsGammaRed, space.lcsGammaGreen, space.lcsGammaBlue};
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int i = 0; i < 3 && ok; ++i) {
        // A gamma of 0 is taken as linear.
        const double gamma = gammas[i] == 0 ? 1.0 : gammas[i] / 65536.0;
        cmsToneCurve* curve = cmsBuildGamma(context.Get(), gamma);
        ok = curve && cmsWriteTag(h, curves[i], curve);
        if (curve)
            cmsFreeToneCurve(curve);
    }
    ok = ok && WriteText(context.Get(), h, cmsSigProfileDescriptionTag, "Calibrated RGB") &&
         WriteText(context.Get(), h, cmsSigCopyrightTag, "No copyright, use freely");
    if (!ok)
        return nullptr;
    std::vector<BYTE> bytes = SaveToMemory(h);
    if (bytes.empty())
        return nullptr;
    return ProfileData::FromBytes(std::move(bytes));
}

std::shared_ptr<const ProfileData> ProfileOfSpace(const LOGCOLORSPACEW& space)
{
    // A wrong signature fails before the file name or the type is examined.
    if (space.lcsSignature != LCS_SIGNATURE) {
        SetLastError(ERROR_INVALID_COLORSPACE);
        return nullptr;
    }
    // A file name takes precedence over lcsCSType, and the file must hold an RGB profile. The scan
    // stops at MAX_PATH, so a name without a terminator is cut there.
    if (space.lcsFilename[0]) {
        size_t n = 0;
        while (n < MAX_PATH && space.lcsFilename[n])
            ++n;
        const std::u16string path = ResolveProfilePath(std::u16string(space.lcsFilename, n));
        if (path.empty())
            return nullptr;
        return ReadProfileFile(path, true);
    }
    std::shared_ptr<const ProfileData> profile;
    switch (space.lcsCSType) {
    case LCS_sRGB:
    case LCS_WINDOWS_COLOR_SPACE: profile = SrgbProfile(); break;
    case LCS_CALIBRATED_RGB: profile = CalibratedProfile(space); break;
    default: SetLastError(ERROR_INVALID_COLORSPACE); return nullptr;
    }
    // Only the generated profiles reach this point: a null from SrgbProfile or CalibratedProfile
    // becomes ERROR_INVALID_COLORSPACE.
    if (!profile)
        SetLastError(ERROR_INVALID_COLORSPACE);
    return profile;
}

} // namespace icm
