/*
 * Shared helpers for the colour tests: folder access through the global ColourFolders environment,
 * byte-level file and profile I/O, two profiles built once per process with LittleCMS, reference
 * conversions done by LittleCMS alone, and GDI drawing targets. Profiles move around as Bytes.
 * They are built or read, saved into the colour folder for the code under test to open by path,
 * and opened again from memory by Transform to compute the pixels a test expects. Surface,
 * MakeRowBitmap and BitmapOf all hold 24-bit blue-green-red pixels, so their rows compare byte for
 * byte with TestPixels and Transform output.
 */
#include "colour_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "imagecore/BitmapObject.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/icm/icm.h"
#include "platform/win32/unicode.h"
#include "support/colour_folders.h"
#include "support/dib_info.h"
#include "support/printer_profile.h"

namespace colour_test {
namespace {

// Registering at static initialisation puts the environment in place before any test runs; gtest
// owns the object, and the returned pointer is kept only to force the call.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ColourFolders);

cmsHPROFILE OpenBytes(const Bytes& bytes)
{
    // The size is narrowed to LittleCMS's 32-bit count; a failed parse yields a null handle, which
    // Transform passes on to LittleCMS.
    return cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
}

} // namespace

std::filesystem::path TempFolder() { return ColourFolders::Temp(); }
std::filesystem::path ColorFolder() { return ColourFolders::Color(); }

std::vector<std::filesystem::path> ProfileFiles() { return ColourFolders::ProfileFiles(); }

Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, since the stream iterator starts at its
    // end.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QByteArray ToQByteArray(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// The directory is created on demand, and an existing file of the same name is overwritten.
std::u16string SaveProfile(const Bytes& bytes, const std::string& name)
{
    std::filesystem::create_directories(ColorFolder());
    const std::filesystem::path path = ColorFolder() / name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned and opened elsewhere.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return Utf8ToWide(path.string());
}

Bytes SaveToMemory(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    // First call with a null buffer asks only for the size; the second writes into a buffer of
    // exactly that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    // Ownership of the handle ends here, so callers must not close it again.
    cmsCloseProfile(profile);
    return bytes;
}

std::u16string PrinterProfile()
{
    // The function-local static is built once per process, and C++ makes the first initialisation
    // safe if several threads call at once.
    static const std::u16string path = SaveProfile(test_profiles::PrinterProfileBytes(), "printer.icc");
    return path;
}

std::u16string ProofProfile()
{
    // Built once like PrinterProfile: a matrix RGB profile with a 5000 K white point, fixed
    // primaries and one gamma 2.4 curve shared by all three channels.
    static const std::u16string path = [] {
        cmsCIExyY white;
        cmsWhitePointFromTemp(&white, 5000);
        const cmsCIExyYTRIPLE primaries{{0.60, 0.34, 1}, {0.33, 0.55, 1}, {0.16, 0.09, 1}};
        cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.4);
        cmsToneCurve* curves[3] = {curve, curve, curve};
        cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
        // The profile is already built from the curve, so the caller's curve is freed here.
        cmsFreeToneCurve(curve);
        return SaveProfile(SaveToMemory(profile), "proof.icc");
    }();
    return path;
}

Bytes ProfileOfSpace(HCOLORSPACE space)
{
    LOGCOLORSPACEW logical{};
    // EXPECT rather than ASSERT records a failure and keeps going, so a failed call gives an empty
    // or partial profile instead of ending the test.
    EXPECT_TRUE(GetLogColorSpaceW(space, &logical, sizeof logical));
    std::vector<BYTE> bytes;
    EXPECT_TRUE(CreateProfileFromLogColorSpaceW(&logical, bytes));
    return bytes;
}

// Reference conversion computed by LittleCMS alone. Each run opens fresh handles from the given
// bytes and closes them before returning. With a proof profile it makes a soft-proofing transform
// that simulates proof on the destination, using proofIntent for that step.
Bytes Transform(const Bytes& source, const Bytes& destination, unsigned intent, const Bytes& bgr, const Bytes* proof,
                unsigned proofIntent)
{
    cmsHPROFILE s = OpenBytes(source);
    cmsHPROFILE d = OpenBytes(destination);
    cmsHPROFILE p = proof ? OpenBytes(*proof) : nullptr;
    cmsHTRANSFORM t = p ? cmsCreateProofingTransform(s, TYPE_BGR_8, d, TYPE_BGR_8, p, intent, proofIntent,
                                                     cmsFLAGS_SOFTPROOFING | cmsFLAGS_NOCACHE)
                        : cmsCreateTransform(s, TYPE_BGR_8, d, TYPE_BGR_8, intent, cmsFLAGS_NOCACHE);
    // The output keeps the input length, so a failed transform returns all zeros alongside the
    // recorded failure.
    Bytes out(bgr.size());
    if (t) {
        // Pixel count is bytes divided by three; for 600 pixels that is 1800 bytes and 600 pixels.
        cmsDoTransform(t, bgr.data(), out.data(), static_cast<cmsUInt32Number>(bgr.size() / 3));
        cmsDeleteTransform(t);
    } else {
        ADD_FAILURE() << "LittleCMS made no transform";
    }
    // p is null when no proof was given; the check skips it.
    for (cmsHPROFILE h : {s, d, p})
        if (h)
            cmsCloseProfile(h);
    return out;
}

// The same count always gives the same bytes, since the pseudo-random part starts from a fixed
// seed.
Bytes TestPixels(int count)
{
    Bytes bgr(static_cast<size_t>(count) * 3);
    std::uint32_t state = 12345;
    for (int i = 0; i < count; ++i) {
        BYTE* p = &bgr[static_cast<size_t>(i) * 3];
        if (i < 256) { // a grey ramp
            p[0] = p[1] = p[2] = static_cast<BYTE>(i);
        } else if (i < 262) { // primaries and secondaries
            // k runs 1..6 for i 256..261, and its bits pick blue, green and red: 1 blue, 2 green,
            // 3 cyan, 4 red, 5 magenta, 6 yellow.
            const int k = i - 255;
            p[0] = (k & 1) ? 255 : 0;
            p[1] = (k & 2) ? 255 : 0;
            p[2] = (k & 4) ? 255 : 0;
        } else {
            // A linear congruential step; each pixel takes three different bytes of the new state.
            state = state * 1664525u + 1013904223u;
            p[0] = static_cast<BYTE>(state >> 8);
            p[1] = static_cast<BYTE>(state >> 16);
            p[2] = static_cast<BYTE>(state >> 24);
        }
    }
    return bgr;
}

// Selects a DIB section into a screen-compatible memory DC, so GDI drawing on dc() lands in
// m_bits, where Pixels can read it.
Surface::Surface(int width, int height)
{
    m_dc = CreateCompatibleDC(nullptr);
    // The negated height makes the DIB top-down, so row y of the surface is row y in memory.
    BITMAPINFO info = Rgb24Info(width, -height);
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
    m_previous = SelectObject(m_dc, m_bitmap);
    // Rows are padded to 4 bytes: width 5 gives 15 bytes rounded to 16, and width 600 gives
    // exactly 1800.
    m_stride = (width * 3 + 3) / 4 * 4;
    // Every byte is set to 0xFF, so an undrawn surface reads as white, and tests detect "nothing
    // drawn" by comparing with 0xFF bytes.
    std::memset(m_bits, 0xFF, static_cast<size_t>(m_stride) * height);
}

Surface::~Surface()
{
    // The original bitmap is selected back first so the DIB is no longer in the DC when it is
    // deleted.
    SelectObject(m_dc, m_previous);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

Bytes Surface::Pixels(int x, int y, int count) const
{
    // x, y and count must stay inside the surface; the start is y whole strides plus x pixels of
    // three bytes.
    const BYTE* row = m_bits + static_cast<size_t>(y) * m_stride + static_cast<size_t>(x) * 3;
    return Bytes(row, row + static_cast<size_t>(count) * 3);
}

HBITMAP MakeRowBitmap(const Bytes& bgr)
{
    const int width = static_cast<int>(bgr.size() / 3);
    BITMAPINFO info = Rgb24Info(width, 1);
    BYTE* bits = nullptr;
    // A null DC is enough with DIB_RGB_COLORS because no palette is involved; the caller owns the
    // returned handle and must delete it.
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    // On failure bits stays null, so the copy is skipped and null is returned.
    if (dib)
        std::memcpy(bits, bgr.data(), bgr.size());
    return dib;
}

ComPtr<IBitmap> BitmapOf(const Bytes& bgr)
{
    ComPtr<IBitmap> bitmap;
    EXPECT_EQ(imagecore::BitmapObject::CreateObject(IID_IBitmap, bitmap.AsVoid()), S_OK);
    HBITMAP dib = MakeRowBitmap(bgr);
    EXPECT_EQ(bitmap->SetDIBSection(dib), S_OK);
    // The temporary DIB is deleted after SetDIBSection, leaving the COM bitmap as the only object
    // the caller gets back.
    DeleteObject(dib);
    return bitmap;
}

} // namespace colour_test
