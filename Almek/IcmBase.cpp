/*
 * Writes ICC profiles to temporary files that stay open while their ColorProfile lives, turns
 * colour definitions into colour-space handles, and selects those into device contexts. A
 * ColorSpace shares a Data definition and makes one handle per rendering intent on demand;
 * built-in definitions are built once and shared by every ColorSpace made for them. IcmBase
 * records a DC's ICM state when constructed and restores it when destroyed. For each image, Apply
 * asks the IcmTransform for spaces and profiles, and Select puts them on the DC in a fixed order.
 * During an element-wise DrawImage, the transform is parked in m_transform so that PrepareDC
 * callbacks can reach it.
 */
#include "Almek/IcmBase.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "Almek/BuiltInSpaces.h"
#include "Almek/ColorMatrix.h"
#include "Almek/CurrentException.h"
#include "Almek/FileHelpers.h"
#include "Almek/MyException.h"
#include "platform/com/com_ptr.h"
#include "platform/gdi/dc.h"
#include "platform/icm/icm.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/handle.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace {

// The colour-space intent of each rendering intent 0..3.
constexpr LONG kIntents[4] = {LCS_GM_IMAGES, LCS_GM_GRAPHICS, LCS_GM_BUSINESS, LCS_GM_ABS_COLORIMETRIC};

// 2.30 fixed point: a float is scaled by this and truncated, so 0.5f becomes 536870912.
constexpr double kFixed2Dot30 = 1 << 30;
// 16.16 fixed point: 2.2f scales to about 144179.2 and is truncated to 144179.
constexpr double kFixed16Dot16 = 1 << 16;

// The thread's last error as an HRESULT; a failure that left no code is
// still a failure.
HRESULT LastErrorResult()
{
    // Read at once, before any other call can overwrite the thread's error.
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// An open file handle, closed when it goes.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Both INVALID_HANDLE_VALUE and null count as no handle, so Close is harmless on either.
    bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE Get() const { return m_handle; }
    // Hands the handle over without closing it; the destructor then has nothing to close.
    HANDLE Release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    void Close()
    {
        if (IsValid())
            CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
    }

private:
    HANDLE m_handle;
};

// Deletes a file when it goes, unless kept.
class FileRemover {
public:
    explicit FileRemover(const CString& path) : m_path(path) {}
    ~FileRemover()
    {
        if (!m_path.IsEmpty()) {
            // Saved and restored around DeleteFileW, so cleanup during unwinding leaves the
            // failing call's error code for later readers.
            const DWORD error = GetLastError();
            DeleteFileW(m_path);
            SetLastError(error);
        }
    }
    FileRemover(const FileRemover&) = delete;
    FileRemover& operator=(const FileRemover&) = delete;
    // Emptying the path is what disarms the destructor.
    void Keep() { m_path.Empty(); }

private:
    CString m_path;
};

HANDLE OpenForReading(const CString& path, DWORD share)
{
    return CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Selects a device profile, with the last error cleared first: a failure
// with an error code is returned as that code; one without is ignored.
HRESULT SelectProfile(HDC dc, const CString& profile)
{
    // SetICMProfileW takes a writable string, so the name is copied into a buffer owned here.
    std::u16string name = profile.str();
    // Cleared first so that a stale code from an earlier call is not mistaken for this call's
    // failure.
    SetLastError(ERROR_SUCCESS);
    if (!SetICMProfileW(dc, name.data())) {
        const DWORD error = GetLastError();
        if (error != ERROR_SUCCESS)
            return HRESULT_FROM_WIN32(error);
    }
    return S_OK;
}

std::shared_ptr<const ColorSpace::Data> MakeBuiltInData(int index)
{
    // Dereferenced unchecked, so the index must be one FindBuiltInSpace knows; GetBuiltIn checks
    // this before calling.
    const BuiltInSpace& space = *FindBuiltInSpace(index);
    // The result's columns are the XYZ of the red, green and blue primaries; the loop below stores
    // them column by column.
    const ozt::Matrix3 m = ozt::ChromaticityToXYZ(space.red, space.green, space.blue, space.white);
    auto data = std::make_shared<ColorSpace::Data>();
    // Built-in definitions carry both flags, so GetHandle builds them from values and operator==
    // compares them by index.
    data->flags = ColorSpace::Data::kBuiltIn | ColorSpace::Data::kCalibrated;
    data->builtIn = index;
    for (float& gamma : data->gamma)
        gamma = static_cast<float>(space.gamma);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            data->matrix[column * 3 + row] = static_cast<float>(m[row][column]);
    return data;
}

// The definitions of the built-in spaces, made together on first use from
// whichever thread asks first (the station draws on two threads).
const std::shared_ptr<const ColorSpace::Data>& BuiltInData(int index)
{
    // A function-local static is initialised once even when two threads arrive together; if a
    // build throws, the next call starts again.
    static const auto all = [] {
        std::array<std::shared_ptr<const ColorSpace::Data>, kLastBuiltInSpace> made;
        for (int i = kFirstBuiltInSpace; i <= kLastBuiltInSpace; ++i)
            made[static_cast<size_t>(i - kFirstBuiltInSpace)] = MakeBuiltInData(i);
        return made;
    }();
    // No range check here: callers must pass an index between kFirstBuiltInSpace and
    // kLastBuiltInSpace.
    return all[static_cast<size_t>(index - kFirstBuiltInSpace)];
}

bool SameDescription(const ColorProfile& a, const ColorProfile& b)
{
    // GetDescription may read the profile file and throw, so comparing profiles can raise.
    const CString& first = a.GetDescription().description;
    const CString& second = b.GetDescription().description;
    // A profile without a description says nothing about which space it is.
    return !first.IsEmpty() && !second.IsEmpty() && EqualsNoCase(first.str(), second.str());
}

bool NamesBuiltIn(const ColorProfile& profile, LONG index)
{
    const BuiltInSpace* space = FindBuiltInSpace(index);
    const CString& description = profile.GetDescription().description;
    if (!space || description.IsEmpty())
        return false;
    // Empty entries in the name list are skipped, so they never match.
    for (std::u16string_view name : space->names)
        if (!name.empty() && EqualsNoCase(description.str(), name))
            return true;
    return false;
}

FXPT2DOT30 Fixed2Dot30(float value) { return static_cast<FXPT2DOT30>(static_cast<double>(value) * kFixed2Dot30); }
DWORD Fixed16Dot16(float value) { return static_cast<DWORD>(static_cast<double>(value) * kFixed16Dot16); }

LOGCOLORSPACEW LogicalSpace(LONG type, LONG intent)
{
    // Zero-filled, so every field not set below, including the end of lcsFilename, starts out as
    // zero.
    LOGCOLORSPACEW space{};
    space.lcsSignature = LCS_SIGNATURE;
    space.lcsVersion = 0x400;
    space.lcsSize = sizeof(LOGCOLORSPACEW);
    space.lcsCSType = type;
    space.lcsIntent = intent;
    return space;
}

LOGCOLORSPACEW CalibratedSpace(LONG intent) { return LogicalSpace(LCS_CALIBRATED_RGB, intent); }

// Writes the profile's bytes into its new temporary file.
class ProfileStreamer : public ColorProfile::ProfileStream {
public:
    explicit ProfileStreamer(HANDLE file) : m_file(file) {}

    void Write(const void* data, DWORD size) override
    {
        DWORD written = 0;
        // A failed call carries the system error; a call that succeeds but writes fewer bytes gets
        // ERROR_WRITE_FAULT instead.
        if (!WriteFile(m_file, data, size, &written, nullptr))
            throw CMyException(LastErrorResult(), nullptr, __FILE__, __LINE__);
        if (written != size)
            throw CMyException(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), nullptr, __FILE__, __LINE__);
    }

private:
    HANDLE m_file;
};

class BytesReader : public ColorProfile::ProfileReader {
public:
    explicit BytesReader(const QByteArray& bytes) : m_bytes(bytes) {}
    void Read(ColorProfile::ProfileStream& stream) override
    {
        // The whole array is written in one call, so a short write is caught as one failure.
        stream.Write(m_bytes.constData(), static_cast<DWORD>(m_bytes.size()));
    }

private:
    const QByteArray& m_bytes;
};

// A profile of a logical colour space, in a temporary file.
std::shared_ptr<ColorProfile> MakeProfileOfSpace(const LOGCOLORSPACEW& space)
{
    std::vector<BYTE> bytes;
    // The profile's bytes are built in memory first, then written to a temporary file by the
    // ColorProfile constructor.
    if (!CreateProfileFromLogColorSpaceW(&space, bytes))
        throw CMyException(LastErrorResult(), nullptr, __FILE__, __LINE__);
    return std::make_shared<ColorProfile>(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
}

std::shared_ptr<ColorProfile> MakeNeutralProfile()
{
    // Identical endpoints and gamma 1.0 for all three channels; no primary is favoured.
    LOGCOLORSPACEW space = CalibratedSpace(LCS_GM_IMAGES);
    for (CIEXYZ* endpoint : {&space.lcsEndpoints.ciexyzRed, &space.lcsEndpoints.ciexyzGreen,
                             &space.lcsEndpoints.ciexyzBlue})
        *endpoint = CIEXYZ{0x40000000, 0x40000000, 0x40000000};
    // 0x10000 equals kFixed16Dot16, so each curve has gamma 1.0.
    space.lcsGammaRed = space.lcsGammaGreen = space.lcsGammaBlue = 0x10000;
    return MakeProfileOfSpace(space);
}

// Remembers a transform for the callbacks of one element-wise draw.
class TransformScope {
public:
    // Keeps the slot's earlier value, so nested scopes unwind correctly and an exception still
    // restores it.
    TransformScope(IcmTransform*& slot, IcmTransform* transform) : m_slot(slot), m_previous(slot)
    {
        m_slot = transform;
    }
    ~TransformScope() { m_slot = m_previous; }
    TransformScope(const TransformScope&) = delete;
    TransformScope& operator=(const TransformScope&) = delete;

private:
    IcmTransform*& m_slot;
    IcmTransform* m_previous;
};

} // namespace

// ---- ColorProfile -----------------------------------------------------------------

ColorProfile::ColorProfile(const QByteArray& bytes)
{
    // The reader only refers to bytes, which outlives the Create call made here.
    BytesReader reader(bytes);
    Create(reader);
}

ColorProfile::ColorProfile(ProfileReader& reader) { Create(reader); }

void ColorProfile::Create(ProfileReader& reader)
{
    CString name;
    // An empty name is treated as a failure too, because FileRemover would take it to mean there
    // is nothing to delete.
    if (!MakeTempFileName(CString(), CString(u"ICM"), 0, name) || name.IsEmpty())
        throw CMyException(LastErrorResult(), nullptr, __FILE__, __LINE__);
    // From here on every failure takes the file with it.
    FileRemover remover(name);
    FileHandle writer(
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!writer.IsValid())
        throw CMyException(LastErrorResult(), nullptr, __FILE__, __LINE__);
    ProfileStreamer streamer(writer.Get());
    // Any exception from the reader or the streamer leaves through here; the handles close and the
    // remover deletes the file.
    reader.Read(streamer);

    // Reopened for reading before the writer closes, so that the file is
    // never without an open handle until the kept one holds it.
    FileHandle bridge(OpenForReading(name, FILE_SHARE_READ | FILE_SHARE_WRITE));
    if (!bridge.IsValid())
        throw CMyException(LastErrorResult(), nullptr, __FILE__, __LINE__);
    writer.Close();
    // Shared for reading only: other opens that want to write or delete the file are refused while
    // this handle is held.
    FileHandle kept(OpenForReading(name, FILE_SHARE_READ));
    if (!kept.IsValid())
        throw CMyException(LastErrorResult(), nullptr, __FILE__, __LINE__);
    bridge.Close();

    // Members are set only once every step has succeeded, so a throw leaves no half-built state
    // and no kept file.
    m_fileName = name;
    m_file = kept.Release();
    // Disarmed last: from now on the destructor owns the file's deletion.
    remover.Keep();
}

ColorProfile::~ColorProfile()
{
    // Closed before the file is deleted, because the kept handle does not share delete access.
    if (m_file)
        CloseHandle(m_file);
    if (!m_fileName.IsEmpty())
        DeleteFileW(m_fileName);
}

const ColorProfile::Description& ColorProfile::GetDescription() const
{
    // One lock for the check and the read, so two threads asking first still read the file once.
    std::lock_guard lock(m_descriptionMutex);
    if (!m_description) {
        // A fresh handle starts at offset 0, which ReadIccDescription needs; its read-only sharing
        // is compatible with the kept handle.
        FileHandle file(OpenForReading(m_fileName, FILE_SHARE_READ));
        if (!file.IsValid())
            throw CMyException(LastErrorResult(), nullptr, __FILE__, __LINE__);
        auto description = std::make_unique<Description>();
        if (!ReadIccDescription(file.Get(), *description))
            throw CMyException(HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE), nullptr, __FILE__, __LINE__);
        // Cached only on success, so an unreadable or invalid profile is read again on the next
        // call.
        m_description = std::move(description);
    }
    return *m_description;
}

// ---- ColorSpace -------------------------------------------------------------------

bool ColorSpace::Data::operator==(const Data& other) const
{
    if (this == &other)
        return true;
    const auto has = [](const Data& d, BYTE flag) { return (d.flags & flag) != 0; };
    // Tested first: two built-ins are equal by index alone, even though both also carry calibrated
    // values.
    if (has(*this, kBuiltIn) && has(other, kBuiltIn))
        return builtIn == other.builtIn;
    // Bitwise: 0.0f and -0.0f differ here, and a NaN equals the same NaN.
    if (has(*this, kCalibrated) && has(other, kCalibrated))
        return std::memcmp(gamma, other.gamma, sizeof gamma) == 0 &&
               std::memcmp(matrix, other.matrix, sizeof matrix) == 0;
    const bool profileHere = has(*this, kProfile) && profile;
    const bool profileThere = has(other, kProfile) && other.profile;
    if (profileHere && profileThere)
        return profile == other.profile || SameDescription(*profile, *other.profile);
    if (has(*this, kBuiltIn) && profileThere)
        return NamesBuiltIn(*other.profile, builtIn);
    if (profileHere && has(other, kBuiltIn))
        return NamesBuiltIn(*profile, other.builtIn);
    return false;
}

std::shared_ptr<ColorSpace> ColorSpace::GetBuiltIn(int index)
{
    // Checked here because BuiltInData and MakeBuiltInData do not check.
    if (!FindBuiltInSpace(index))
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", __FILE__, __LINE__);
    // Each call gives a new ColorSpace with its own handles, over the one shared definition.
    return std::make_shared<ColorSpace>(BuiltInData(index));
}

std::shared_ptr<ColorSpace> ColorSpace::CreateFromProfile(std::shared_ptr<ColorProfile> profile)
{
    if (!profile)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", __FILE__, __LINE__);
    auto data = std::make_shared<Data>();
    data->flags = Data::kProfile;
    data->profile = std::move(profile);
    return std::make_shared<ColorSpace>(std::move(data));
}

ColorSpace::ColorSpace(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

ColorSpace::~ColorSpace()
{
    // Only the intents actually used have handles; the rest are still null.
    for (HCOLORSPACE handle : m_handles)
        if (handle)
            DeleteColorSpace(handle);
}

HCOLORSPACE ColorSpace::GetHandle(int intent)
{
    // Checked before taking the lock; the index picks both the cached handle and its kIntents
    // entry.
    if (intent < 0 || intent > 3)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", __FILE__, __LINE__);
    std::lock_guard lock(m_mutex);
    HCOLORSPACE& handle = m_handles[intent];
    // A cached handle is returned as is; the calibrated values and the profile are not consulted
    // again.
    if (handle)
        return handle;
    LOGCOLORSPACEW space = CalibratedSpace(kIntents[intent]);
    if (m_data->flags & Data::kCalibrated) {
        CIEXYZ* endpoints[3] = {&space.lcsEndpoints.ciexyzRed, &space.lcsEndpoints.ciexyzGreen,
                                &space.lcsEndpoints.ciexyzBlue};
        for (int c = 0; c < 3; ++c)
            *endpoints[c] = CIEXYZ{Fixed2Dot30(m_data->matrix[c * 3]), Fixed2Dot30(m_data->matrix[c * 3 + 1]),
                                   Fixed2Dot30(m_data->matrix[c * 3 + 2])};
        space.lcsGammaRed = Fixed16Dot16(m_data->gamma[0]);
        space.lcsGammaGreen = Fixed16Dot16(m_data->gamma[1]);
        space.lcsGammaBlue = Fixed16Dot16(m_data->gamma[2]);
    } else if ((m_data->flags & Data::kProfile) && m_data->profile) {
        const std::u16string& name = m_data->profile->GetFileName().str();
        // A cut name would name another file.
        if (name.size() >= MAX_PATH)
            throw CMyException(HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), nullptr, __FILE__, __LINE__);
        // No terminator is copied: the zero-filled buffer supplies it, because the name is at most
        // MAX_PATH - 1 characters long.
        std::copy(name.begin(), name.end(), space.lcsFilename);
    } else {
        throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", __FILE__, __LINE__);
    }
    // Stored through the reference into m_handles; on failure the slot stays null, so the next
    // call tries again.
    handle = CreateColorSpaceW(&space);
    if (!handle)
        throw CMyException(LastErrorResult(), nullptr, __FILE__, __LINE__);
    return handle;
}

// ---- NeutralProfile ---------------------------------------------------------------

const CString& NeutralProfile::GetFileName()
{
    // Made once; a failed attempt is repeated by the next caller.
    static const std::shared_ptr<ColorProfile> profile = MakeNeutralProfile();
    // The static shared_ptr keeps the profile, and therefore its file, alive until the process
    // ends.
    return profile->GetFileName();
}

// ---- SrgbProfile ------------------------------------------------------------------

const CString& SrgbProfile::GetFileName()
{
    static const std::shared_ptr<ColorProfile> profile =
        MakeProfileOfSpace(LogicalSpace(LCS_sRGB, LCS_GM_IMAGES));
    return profile->GetFileName();
}

// ---- IcmBase ----------------------------------------------------------------------

IcmBase::IcmBase(HDC dc, bool softProof, bool colorManagement)
    : m_softProof(softProof), m_dc(dc), m_colorManagement(colorManagement)
{
    if (!m_dc)
        return;
    // ICM_QUERY reports the current mode without changing it.
    m_savedMode = SetICMMode(m_dc, ICM_QUERY);
    if (m_colorManagement) {
        m_savedSpace = GetColorSpace(m_dc);
        if (!GetICMProfileName(m_dc, m_savedProfile))
            m_savedProfile = CString(icm::kSrgbProfileName);
    }
}

IcmBase::~IcmBase()
{
    if (!m_dc)
        return;
    if (m_proofDC) {
        // The proof target is detached before its DC is deleted.
        ColorMatchToTarget(m_dc, m_proofDC, CS_DISABLE);
        DeleteDC(m_proofDC);
    }
    if (m_colorManagement) {
        std::u16string profile = m_savedProfile.str();
        // The profile goes back first, then the colour space.
        SetICMProfileW(m_dc, profile.data());
        if (!SetColorSpace(m_dc, m_savedSpace)) {
            // When restoring the space fails, ICM is turned off and the restore is retried; the
            // saved mode put back below undoes the forced off.
            SetICMMode(m_dc, ICM_OFF);
            SetColorSpace(m_dc, m_savedSpace);
        }
    }
    SetICMMode(m_dc, m_savedMode);
}

HRESULT IcmBase::Apply(HDC dc, IUnknown* image, IcmTransform& transform)
{
    // Under soft proofing the bypass check is skipped, so every image is colour-managed.
    if (!m_softProof && transform.IsBypassed(image))
        return SetICMMode(dc, ICM_OFF) ? S_OK : E_FAIL;
    // Fetched before the source space, so the transform is asked for the output profile even for
    // printer images that turn out to be drawn with ICM off.
    const CString output = transform.GetOutputProfile();
    CString proof;
    // Proofing applies to displays only.
    if (m_softProof && !transform.IsPrinter())
        proof = transform.GetProofProfile();
    HCOLORSPACE source = transform.GetSourceSpace(image);
    if (!source) {
        // A printer cannot know what the pixels mean: they go out as they are.
        if (transform.IsPrinter())
            return SetICMMode(dc, ICM_OFF) ? S_OK : E_FAIL;
        source = transform.GetDefaultSpace();
        // Images without a space of their own are never proofed.
        proof.Empty();
    }
    return Select(dc, source, output, proof);
}

HRESULT IcmBase::Select(HDC dc, HCOLORSPACE source, const CString& output, const CString& proof)
{
    // A proof target left over from an earlier image is detached before the new space and profiles
    // go in.
    if (m_proofDC)
        ColorMatchToTarget(dc, m_proofDC, CS_DISABLE);
    // Order matters: source space, then output profile, then ICM on.
    if (!SetColorSpace(dc, source))
        return E_FAIL;
    HRESULT hr = SelectProfile(dc, output);
    if (FAILED(hr))
        return hr;
    if (!SetICMMode(dc, ICM_ON)) {
        // Passing through the neutral profile resets the device's colour
        // state before the output profile is tried once more.
        if (FAILED(hr = SelectProfile(dc, NeutralProfile::GetFileName())))
            return hr;
        if (FAILED(hr = SelectProfile(dc, output)))
            return hr;
        if (!SetICMMode(dc, ICM_ON))
            return E_FAIL;
    }
    if (proof.IsEmpty())
        return S_OK;
    if (!m_proofDC) {
        // The proof context keeps the first proof profile for the life of
        // this object.
        m_proofDC = CreateCompatibleDC(dc);
        if (!m_proofDC)
            return E_FAIL;
        if (FAILED(hr = SelectProfile(m_proofDC, proof))) {
            // Without its profile the context would proof later images
            // against the wrong device.
            DeleteDC(std::exchange(m_proofDC, nullptr));
            return hr;
        }
    }
    // Each image's source space is set on the proof context too, so the proof follows the current
    // image.
    if (!SetColorSpace(m_proofDC, source) || !ColorMatchToTarget(dc, m_proofDC, CS_ENABLE))
        return E_FAIL;
    return S_OK;
}

HRESULT IcmBase::DrawBitmap(IcmTransform& transform, IBitmap* bitmap, const RECT* target, const RECT* source,
                            DWORD rop)
{
    if (!m_dc)
        return E_FAIL;
    if (!bitmap)
        return E_POINTER;
    if (!m_colorManagement) {
        // Drawn unconverted; the saved mode returns at destruction.
        SetICMMode(m_dc, ICM_OFF);
        return bitmap->Draw(m_dc, target, source, rop);
    }
    const HRESULT hr = Apply(m_dc, bitmap, transform);
    if (FAILED(hr))
        return hr;
    return bitmap->Draw(m_dc, target, source, rop);
}

HRESULT IcmBase::DrawImage(IcmTransform& transform, IImage* image, const ImageDrawContext* context,
                           const oztImage::Geometry* geometry, const ImageClipFrame* clip, int drawFlags)
{
    if (!m_dc)
        return E_FAIL;
    if (!image)
        return E_POINTER;
    if (!m_colorManagement) {
        SetICMMode(m_dc, ICM_OFF);
        return image->Draw(m_dc, context, geometry, clip, drawFlags);
    }
    ComPtr<IRenderIcm> elementWise;
    if (SUCCEEDED(image->QueryInterface(IID_IRenderIcm, elementWise.AsVoid())) && elementWise) {
        // m_transform is set only while DrawIcm runs; PrepareDC calls outside that window get
        // E_UNEXPECTED.
        TransformScope scope(m_transform, &transform);
        return elementWise->DrawIcm(m_dc, context, geometry, clip, drawFlags, this);
    }
    const HRESULT hr = Apply(m_dc, image, transform);
    if (FAILED(hr))
        return hr;
    return image->Draw(m_dc, context, geometry, clip, drawFlags);
}

HRESULT IcmBase::PrepareDC(HDC dc, IUnknown* element)
{
    try {
        // Only an element drawn by DrawImage has a transform to ask.
        if (!m_transform)
            return E_UNEXPECTED;
        return Apply(dc, element, *m_transform);
    } catch (...) {
        // Any exception, including those of the transform and of CMyException, becomes the
        // returned HRESULT, because a callback must not throw into the element's drawing code.
        return CCurrentException::Report();
    }
}
