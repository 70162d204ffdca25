/*
 * Creates and reads back bitmaps built on Raster. CreateDIBSection and CreateCompatibleBitmap
 * check their arguments and get pixel memory from Raster::Create. They wrap it in a BitmapObject
 * with a normalised BITMAPINFOHEADER, and RegisterObject turns that into a handle. GetDIBits needs
 * dc to resolve through LookupDC, looks the handle up with LookupAs and copies rows out of its
 * raster. Failures set the thread's last error, or leave it to the lookup helpers, and return null
 * or zero.
 */
#include "platform/gdi/bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/device_context.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace gdi {
namespace {

// Bitmaps larger than this on a side are refused before memory is asked for.
constexpr LONG kMaxBitmapDimension = 1 << 17;

// Accepts a header of at least BITMAPINFOHEADER size with one plane and 24 or 32 bits. It must be
// BI_RGB, or BI_BITFIELDS at 32 bits only. The width must be positive and the height nonzero, and
// neither side may exceed 131072 in magnitude.
bool ValidDibHeader(const BITMAPINFOHEADER& h)
{
    const bool rgb = h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && h.biBitCount == 32);
    return h.biSize >= sizeof(BITMAPINFOHEADER) && h.biPlanes == 1 && rgb &&
           (h.biBitCount == 24 || h.biBitCount == 32) && h.biWidth > 0 && h.biWidth <= kMaxBitmapDimension &&
           h.biHeight != 0 && h.biHeight >= -kMaxBitmapDimension && h.biHeight <= kMaxBitmapDimension;
}

} // namespace
} // namespace gdi

using namespace gdi;

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    // Cleared first, so every failure below leaves the caller's pointer null.
    if (bits)
        *bits = nullptr;
    if (section) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (!info || usage != DIB_RGB_COLORS || !ValidDibHeader(info->bmiHeader)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const bool bottomUp = h.biHeight > 0;
    // Raster::Create gets the row count as a positive number; the sign survives only as the
    // bottomUp flag. For example, biHeight -100 gives 100 rows with bottomUp false.
    auto raster = Raster::Create(h.biWidth, bottomUp ? h.biHeight : -h.biHeight, h.biBitCount, bottomUp);
    if (!raster) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->raster = raster;
    bitmap->dibSection = true;
    // The stored header is the caller's with size, compression and colour counts reset, so a
    // 32-bit BI_BITFIELDS request is recorded as BI_RGB. The image size comes from the raster, so
    // it includes any row padding.
    bitmap->header = h;
    bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->header.biCompression = BI_RGB;
    bitmap->header.biSizeImage = static_cast<DWORD>(raster->SizeBytes());
    bitmap->header.biClrUsed = 0;
    bitmap->header.biClrImportant = 0;
    // The bits pointer is handed out only once every check and allocation has succeeded.
    if (bits)
        *bits = raster->Bits();
    return static_cast<HBITMAP>(RegisterObject(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    // A null DC is accepted. A non-null one must resolve, and a failed lookup returns null without
    // setting an error here.
    if (hdc && !LookupDC(hdc))
        return nullptr;
    if (width < 0 || height < 0 || width > kMaxBitmapDimension || height > kMaxBitmapDimension) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A zero size gives the smallest bitmap, as the original does.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Always 24 bits with bottomUp false, matching the negative (top-down) height written into the
    // header below.
    auto raster = Raster::Create(width, height, 24, false);
    if (!raster) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->raster = raster;
    bitmap->header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB,
                                      static_cast<DWORD>(raster->SizeBytes()), 0, 0, 0, 0};
    return static_cast<HBITMAP>(RegisterObject(bitmap));
}

int GetDIBits(HDC hdc, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    // Failed DC or bitmap lookups return 0 without setting an error here.
    if (!LookupDC(hdc))
        return 0;
    auto bitmap = LookupAs<BitmapObject>(handle);
    if (!bitmap)
        return 0;
    if (!info || usage != DIB_RGB_COLORS || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const Raster& raster = *bitmap->raster;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // With no buffer only the header is filled. A requested biBitCount of 32 is kept and any other
    // value becomes 24, and biHeight is reported positive. The image size is the StrideFor stride
    // of that bit count times the raster's rows.
    if (!bits) {
        h.biWidth = raster.Width();
        h.biHeight = raster.Height();
        h.biPlanes = 1;
        if (h.biBitCount != 32)
            h.biBitCount = 24;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(Raster::StrideFor(raster.Width(), h.biBitCount)) * raster.Height();
        return raster.Height();
    }
    // The width must equal the raster's exactly; rows are neither scaled nor cropped sideways.
    if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB || h.biPlanes != 1 ||
        h.biWidth != raster.Width() || h.biHeight == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool bottomUp = h.biHeight > 0;
    const int height = raster.Height();
    const int stride = Raster::StrideFor(raster.Width(), h.biBitCount);
    const int outBpp = h.biBitCount / 8;
    const int inBpp = raster.BytesPerPixel();
    // A start at or past the last row copies nothing and returns 0 without setting an error.
    if (start >= static_cast<UINT>(height))
        return 0;
    const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(height) - start));
    BYTE* out = static_cast<BYTE*>(bits);
    for (int i = 0; i < count; ++i) {
        // DIB row (start + i), counted from the bottom for a bottom-up DIB.
        const int dibRow = static_cast<int>(start) + i;
        // Bottom-up output flips the row order. For example, height 100 and dibRow 0 read picture
        // row 99.
        const int pictureRow = bottomUp ? height - 1 - dibRow : dibRow;
        const BYTE* in = raster.Row(pictureRow);
        BYTE* o = out + static_cast<ptrdiff_t>(i) * stride;
        // The row is zeroed first, then only three bytes per pixel are copied. At 32 bits each
        // pixel's fourth byte and the row padding therefore stay zero.
        std::memset(o, 0, static_cast<size_t>(stride));
        for (int x = 0; x < raster.Width(); ++x)
            std::memcpy(o + x * outBpp, in + x * inBpp, 3);
    }
    return count;
}
