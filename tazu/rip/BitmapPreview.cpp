#include "tazu/rip/BitmapPreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "oztImage/Bitmap.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/com_error.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/win32/last_error.h"
#include "tazu/rip/RuntimeObject.h"

namespace {

struct GdiObjectDeleter {
    void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
using DibSectionPtr = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

constexpr double kMetresPerInch = 0.0254;

LONG PerMetre(LONG dpi)
{
    return dpi > 0 ? std::lround(dpi / kMetresPerInch) : 0;
}

struct VariantScope {
    VARIANT v;
    VariantScope() { VariantInit(&v); }
    ~VariantScope() { VariantClear(&v); }
    VariantScope(const VariantScope&) = delete;
    VariantScope& operator=(const VariantScope&) = delete;
};

} // namespace

bool ShrinkBitmap(IBitmap* bitmap, DWORD budget)
{
    if (!bitmap || budget == 0)
        return false;
    LONG width = 0;
    LONG height = 0;
    com::Check(bitmap->GetWidth(&width));
    com::Check(bitmap->GetHeight(&height));
    if (width <= 0 || height <= 0)
        return false;

    // 3 bytes a pixel; the product passes 32 bits from about 37800 x 37800.
    const ULONGLONG bytes = 3ull * static_cast<ULONGLONG>(width) * static_cast<ULONGLONG>(height);
    const double factor = std::sqrt(static_cast<double>(budget) / static_cast<double>(bytes));
    const double newWidth = std::trunc(width * factor);
    const double newHeight = std::trunc(height * factor);
    if (newWidth < width && newHeight < height) {
        // A side too thin to shrink in proportion keeps one pixel.
        const LONG w = std::max<LONG>(1, static_cast<LONG>(newWidth));
        const LONG h = std::max<LONG>(1, static_cast<LONG>(newHeight));
        com::Check(bitmap->Resize(w, h, 24));
    }
    return true;
}

ComPtr<IBitmap> CopyBitmap(IBitmap* bitmap)
{
    if (!bitmap)
        return nullptr;
    LONG width = 0;
    LONG height = 0;
    LONG stride = 0;
    const BYTE* bits = nullptr;
    com::Check(bitmap->GetWidth(&width));
    com::Check(bitmap->GetHeight(&height));
    com::Check(bitmap->GetStride(&stride));
    com::Check(bitmap->GetBits(&bits));
    const size_t rowBytes = 3 * static_cast<size_t>(std::max<LONG>(width, 0));
    if (width <= 0 || height <= 0 || !bits || stride < 0 || static_cast<size_t>(stride) < rowBytes)
        return nullptr;

    ComPtr<IBitmap> copy;
    if (FAILED(CreateRuntimeObject(oztImage::CLSID_BitmapObject, copy)))
        return nullptr;

    LONG dpiX = 0;
    LONG dpiY = 0;
    if (ComQIPtr<IBitmapResolution> resolution{static_cast<IUnknown*>(bitmap)})
        com::Check(resolution->GetResolution(&dpiX, &dpiY));

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up, as the bitmap's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biXPelsPerMeter = PerMetre(dpiX);
    info.bmiHeader.biYPelsPerMeter = PerMetre(dpiY);
    void* target = nullptr;
    DibSectionPtr dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &target, nullptr, 0));
    if (!dib || !target)
        _com_issue_error(HRESULT_FROM_WIN32(GetLastError()));
    const size_t targetStride = (rowBytes + 3) & ~size_t(3);
    for (LONG y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(target) + targetStride * y, bits + static_cast<size_t>(stride) * y, rowBytes);
    com::Check(copy->SetDIBSection(dib.get()));

    // Bitmaps that keep no profile answer a failure here; the copy then
    // has none either.
    VariantScope profile;
    if (SUCCEEDED(bitmap->GetProfile(&profile.v)) && profile.v.vt != VT_EMPTY)
        com::Check(copy->SetProfile(profile.v));
    return copy;
}
