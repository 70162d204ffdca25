/*
 * Edits and reads a bitmap held as a 24-bit Pixels buffer, together with its resolution and ICC
 * profile. The getters read pixels_ directly. Each edit runs inside ComCall with kSource, and
 * RequirePixels throws kNoImage on an empty bitmap instead of returning a code. Every successful
 * change sets dirty_. SetDIBSection and Take replace pixels, resolution and profile together; a
 * resolution of 0 means unknown, and stored values are capped at kMaxDpi.
 */
#include "imagecore/BitmapObject.h"

#include <cmath>
#include <cstring>

#include "imagecore/ComCall.h"
#include "imagecore/Grey.h"
#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ImageLimits.h"
#include "imagecore/LutTable.h"
#include "imagecore/Resample.h"
#include "imagecore/Rotate.h"
#include "imagecore/Sharpen.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/safearray.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/win32/last_error.h"

namespace imagecore {

namespace {

constexpr const char16_t* kSource = u"ImageCore.BitmapObject";
constexpr double kMetresPerInch = 0.0254;
// This is the upper bound for every stored resolution: SetResolution refuses values above it, and
// the conversions cap at it.
constexpr LONG kMaxDpi = 65535;

bool ValidBitsPerPixel(LONG bits)
{
    return bits == 0 || bits == 24;
}

LONG DpiFromPerMetre(LONG perMetre)
{
    // For example, 11811 pixels per metre times 0.0254 is 299.9994, which rounds to 300. A value
    // of zero or below gives 0, meaning unknown.
    return perMetre > 0 ? static_cast<LONG>(std::min<double>(std::lround(perMetre * kMetresPerInch), kMaxDpi)) : 0;
}

} // namespace

HRESULT BitmapObject::CreateObject(REFIID riid, void** object)
{
    return CreateInstance(riid, object);
}

BitmapObject::BitmapObject() : events_(GetUnknown(), this, oztImage::IBitmapEvents::iid)
{
    AddConnectionPoint(&events_);
}

BitmapObject::~BitmapObject()
{
    events_.DisconnectAll();
}

void BitmapObject::RequirePixels() const
{
    // This throws instead of returning a code, and each caller shown calls it inside a ComCall
    // lambda.
    if (pixels_.Empty())
        throw ImageError(kNoImage, "the bitmap holds no pixels");
}

HRESULT BitmapObject::GetBitsPerPixel(LONG* bitsPerPixel)
{
    if (!bitsPerPixel)
        return E_POINTER;
    *bitsPerPixel = pixels_.Empty() ? 0 : 24;
    return S_OK;
}

HRESULT BitmapObject::GetWidth(LONG* width)
{
    if (!width)
        return E_POINTER;
    *width = pixels_.Width();
    return S_OK;
}

HRESULT BitmapObject::GetHeight(LONG* height)
{
    if (!height)
        return E_POINTER;
    *height = pixels_.Height();
    return S_OK;
}

HRESULT BitmapObject::GetStride(LONG* bytesPerRow)
{
    if (!bytesPerRow)
        return E_POINTER;
    *bytesPerRow = static_cast<LONG>(pixels_.Stride());
    return S_OK;
}

HRESULT BitmapObject::GetBits(const BYTE** bits)
{
    if (!bits)
        return E_POINTER;
    *bits = pixels_.Data();
    return S_OK;
}

HRESULT BitmapObject::Reset(LONG options)
{
    // Only options 0 is accepted. It turns progress reporting off and leaves the pixels alone.
    if (options != 0)
        return E_INVALIDARG;
    progressSteps_ = 0;
    progressContext_ = 0;
    return S_OK;
}

HRESULT BitmapObject::SetDIBSection(HBITMAP dib)
{
    return ComCall(kSource, [&]() -> HRESULT {
        DIBSECTION ds{};
        // GetObjectW fills a whole DIBSECTION only for a DIB section; a device-dependent bitmap
        // yields a smaller size or no bits, and is refused.
        if (!dib || GetObjectW(dib, sizeof ds, &ds) != static_cast<int>(sizeof ds) || !ds.dsBm.bmBits)
            return E_INVALIDARG;
        const int bits = ds.dsBmih.biBitCount;
        // 0 is BI_RGB, so compressed and bit-field DIBs are refused.
        if ((bits != 24 && bits != 32) || ds.dsBmih.biCompression != 0)
            return E_INVALIDARG;
        const LONG width = ds.dsBm.bmWidth;
        // A top-down DIB has a negative height.
        const LONG height = ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
        Check(CheckImageSize(width, height), "DIB section size");
        // The copy is built in full before it replaces pixels_, so a failed check leaves the old
        // bitmap as it was.
        Pixels copy = Pixels::Make(width, height);
        const bool topDown = ds.dsBmih.biHeight < 0;
        const auto* base = static_cast<const BYTE*>(ds.dsBm.bmBits);
        const auto stride = static_cast<std::size_t>(ds.dsBm.bmWidthBytes);
        const int step = bits / 8;
        for (LONG y = 0; y < height; ++y) {
            // Row(y) gets the image's y-th row from the top. A top-down DIB stores that row at y,
            // and a bottom-up one at height-1-y: with height 4, y=0 reads memory row 3.
            const BYTE* in = base + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
            BYTE* out = copy.Row(y);
            if (step == 3) {
                std::memcpy(out, in, 3 * static_cast<std::size_t>(width));
            } else {
                // For 32-bit rows, the first three bytes of each four are kept and the fourth is
                // dropped.
                for (LONG x = 0; x < width; ++x)
                    std::memcpy(out + 3 * x, in + 4 * x, 3);
            }
        }
        pixels_ = std::move(copy);
        dpiX_ = DpiFromPerMetre(ds.dsBmih.biXPelsPerMeter);
        dpiY_ = DpiFromPerMetre(ds.dsBmih.biYPelsPerMeter);
        // A DIB section carries no profile here, so an earlier one would not belong to the new
        // pixels.
        profile_.clear();
        dirty_ = true;
        return S_OK;
    });
}

HRESULT BitmapObject::GetProfile(VARIANT* profile)
{
    if (!profile)
        return E_POINTER;
    return ComCall(kSource, [&]() -> HRESULT {
        VariantInit(profile); // an out value: whatever it held is the caller's
        if (profile_.empty())
            return S_OK;
        // An empty profile leaves the VARIANT as VT_EMPTY; otherwise it becomes a zero-based byte
        // vector of the same length.
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(profile_.size()));
        if (!array)
            return E_OUTOFMEMORY;
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        std::memcpy(data, profile_.data(), profile_.size());
        SafeArrayUnaccessData(array);
        profile->vt = VT_ARRAY | VT_UI1;
        profile->parray = array;
        return S_OK;
    });
}

HRESULT BitmapObject::SetProfile(VARIANT profile)
{
    return ComCall(kSource, [&]() -> HRESULT {
        if (profile.vt == VT_EMPTY) {
            profile_.clear();
            dirty_ = true;
            return S_OK;
        }
        if (profile.vt != (VT_ARRAY | VT_UI1) || !profile.parray || SafeArrayGetDim(profile.parray) != 1)
            return E_INVALIDARG;
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(profile.parray, 1, &lo);
        SafeArrayGetUBound(profile.parray, 1, &hi);
        // For example, bounds 0 and 127 give 128 bytes; the 64-bit arithmetic keeps hi - lo + 1
        // from overflowing LONG.
        const auto size = static_cast<std::size_t>(static_cast<std::int64_t>(hi) - lo + 1);
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(profile.parray, &data)))
            return E_INVALIDARG;
        const auto* bytes = static_cast<const BYTE*>(data);
        // The profile is replaced only when the bytes look plausible, so a rejected one leaves the
        // old profile in place. The data is unaccessed before either answer.
        const bool plausible = IsPlausibleIccProfile(bytes, size);
        if (plausible)
            profile_.assign(bytes, bytes + size);
        SafeArrayUnaccessData(profile.parray);
        if (!plausible)
            return E_INVALIDARG;
        dirty_ = true;
        return S_OK;
    });
}

HRESULT BitmapObject::Resize(LONG width, LONG height, LONG bitsPerPixel)
{
    return ComCall(kSource, [&]() -> HRESULT {
        if (!ValidBitsPerPixel(bitsPerPixel) || width <= 0 || height <= 0)
            return E_INVALIDARG;
        RequirePixels();
        pixels_ = Resample(pixels_, width, height);
        dirty_ = true;
        return S_OK;
    });
}

HRESULT BitmapObject::Draw(HDC dc, const RECT* target, const RECT* source, DWORD rop)
{
    return ComCall(kSource, [&]() -> HRESULT {
        if (!dc || !target)
            return E_INVALIDARG;
        RequirePixels();
        const RECT whole{0, 0, pixels_.Width(), pixels_.Height()};
        // A null source means the whole bitmap.
        const RECT& s = source ? *source : whole;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = pixels_.Width();
        info.bmiHeader.biHeight = pixels_.Height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biSizeImage = static_cast<DWORD>(pixels_.ByteSize());
        // The source rectangle counts rows from the top; a bottom-up DIB's
        // from the bottom.
        const int drawn = StretchDIBits(dc, target->left, target->top, target->right - target->left,
                                        target->bottom - target->top, s.left, pixels_.Height() - s.bottom,
                                        s.right - s.left, s.bottom - s.top, pixels_.Data(), &info, DIB_RGB_COLORS, rop);
        if (drawn == 0) {
            const HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
            // StretchDIBits can fail with no last error, and HRESULT_FROM_WIN32(0) is S_OK, so
            // E_FAIL stands in for that case.
            return FAILED(hr) ? hr : E_FAIL;
        }
        return S_OK;
    });
}

HRESULT BitmapObject::Rotate(double turns)
{
    return ComCall(kSource, [&]() -> HRESULT {
        const int quarters = QuarterTurns(turns);
        // A negative count from QuarterTurns is refused before the pixels are checked.
        if (quarters < 0)
            return E_INVALIDARG;
        RequirePixels();
        // A whole number of full turns still needs pixels, but it changes nothing and leaves
        // dirty_ as it was.
        if (quarters == 0)
            return S_OK;
        pixels_ = RotateQuarterTurns(pixels_, quarters);
        // An odd number of quarter turns swaps the axes, so 300 by 150 dpi becomes 150 by 300.
        if (quarters % 2)
            std::swap(dpiX_, dpiY_);
        dirty_ = true;
        return S_OK;
    });
}

HRESULT BitmapObject::ConvertToGray()
{
    return ComCall(kSource, [&]() -> HRESULT {
        RequirePixels();
        ConvertToGrey(pixels_);
        dirty_ = true;
        return S_OK;
    });
}

HRESULT BitmapObject::SetProgress(LONG steps, LONG_PTR context)
{
    // 0 is allowed and turns progress events off, since LoadFrom fires none when steps are 0 or
    // fewer.
    if (steps < 0)
        return E_INVALIDARG;
    progressSteps_ = steps;
    progressContext_ = context;
    return S_OK;
}

HRESULT BitmapObject::Sharpen(LONG kernel, LONG strength)
{
    return ComCall(kSource, [&]() -> HRESULT {
        // An even kernel such as 4 is refused here, while BitmapImage rounds its tag up to an odd
        // value instead.
        if (kernel < kMinSharpenKernel || kernel > kMaxSharpenKernel || kernel % 2 == 0 || strength < 0 ||
            strength > kMaxSharpenStrength)
            return E_INVALIDARG;
        RequirePixels();
        SharpenPixels(pixels_, static_cast<int>(kernel), static_cast<int>(strength));
        dirty_ = true;
        return S_OK;
    });
}

HRESULT BitmapObject::SetResolution(LONG dpiX, LONG dpiY)
{
    if (dpiX < 1 || dpiY < 1 || dpiX > kMaxDpi || dpiY > kMaxDpi)
        return E_INVALIDARG;
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    dirty_ = true;
    return S_OK;
}

HRESULT BitmapObject::GetResolution(LONG* dpiX, LONG* dpiY)
{
    if (!dpiX || !dpiY)
        return E_POINTER;
    *dpiX = dpiX_;
    *dpiY = dpiY_;
    return S_OK;
}

HRESULT BitmapObject::SetLut(VARIANT values)
{
    return ComCall(kSource, [&]() -> HRESULT {
        // VT_EMPTY does nothing here, even on an empty bitmap, whereas BitmapImage clears its
        // table on VT_EMPTY.
        if (values.vt == VT_EMPTY)
            return S_OK;
        const LutTable table = LutFromVariant(values);
        RequirePixels();
        // The bitmap draws, saves and writes its pixels as they are, so the
        // table goes into them at once.
        ApplyLut(table, pixels_);
        dirty_ = true;
        return S_OK;
    });
}

void BitmapObject::Take(DecodedImage&& image)
{
    pixels_ = std::move(image.pixels);
    // Rounding and the cap work as in DpiFromPerMetre: 299.6 becomes 300, and zero or below
    // becomes 0, meaning unknown.
    dpiX_ = image.dpiX > 0 ? static_cast<LONG>(std::min<double>(std::lround(image.dpiX), kMaxDpi)) : 0;
    dpiY_ = image.dpiY > 0 ? static_cast<LONG>(std::min<double>(std::lround(image.dpiY), kMaxDpi)) : 0;
    profile_ = std::move(image.profile);
    dirty_ = true;
}

} // namespace imagecore
