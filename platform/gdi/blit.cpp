/*
 * Provides the GDI block-transfer and single-pixel calls. Each transfer resolves its handles,
 * describes the source as SourcePixels plus a SourceRect in source pixels, and passes the logical
 * destination rectangle to Blit, which maps, clips and draws. Raster codes that read no source
 * pass a null source, so the source DC or DIB is never examined for them. GetPixel and SetPixel
 * bypass Blit: they map one point through the DC transform and touch the DC's raster directly.
 */
#include "platform/gdi/blit.h"

#include <cmath>

#include "platform/gdi/blit_engine.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/paint.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace gdi {
namespace {

// The source rectangle of a DC transfer in source device pixels; false when
// the source DC is rotated or sheared.
bool SourceDeviceRect(const DeviceContext& source, int sx, int sy, int width, int height, SourceRect& out)
{
    // Only axis-aligned transforms are accepted, so the source rectangle stays a rectangle. The
    // corners are mapped separately, so a flipping transform yields a negative width or height,
    // which Blit treats as mirroring.
    const QTransform t = source.LogicalToDevice();
    if (!IsAxisAligned(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const QPoint a = MapPoint(t, sx, sy);
    const QPoint b = MapPoint(t, sx + width, sy + height);
    out = SourceRect{static_cast<double>(a.x()), static_cast<double>(a.y()), static_cast<double>(b.x() - a.x()),
                     static_cast<double>(b.y() - a.y())};
    return true;
}

// BitBlt and StretchBlt both go through here; BitBlt passes its destination size as the source
// size.
BOOL Transfer(HDC hdc, int x, int y, int width, int height, HDC hsource, int sx, int sy, int sourceWidth,
              int sourceHeight, DWORD rop, bool stretch)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    const BYTE code = RopCode(rop);
    const RECT destination{x, y, x + width, y + height};
    // For a code that reads no source, hsource is never looked up, so it may be null.
    if (!RopUsesSource(code))
        return Blit(*dc, nullptr, destination, SourceRect{}, rop, false) ? TRUE : FALSE;
    auto source = LookupDC(hsource);
    if (!source)
        return FALSE;
    SourceRect from;
    if (!SourceDeviceRect(*source, sx, sy, sourceWidth, sourceHeight, from))
        return FALSE;
    SourcePixels pixels;
    // SourceFromDC snapshots the pixels when source and destination share a surface.
    if (!SourceFromDC(*source, *dc, pixels))
        return FALSE;
    // Only StretchBlt can average, and only in HALFTONE mode.
    const bool halftone = stretch && dc->State().stretchMode == HALFTONE;
    return Blit(*dc, &pixels, destination, from, rop, halftone) ? TRUE : FALSE;
}

} // namespace
} // namespace gdi

using namespace gdi;

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    return Transfer(dc, x, y, width, height, source, sx, sy, width, height, rop, false);
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                int sourceHeight, DWORD rop)
{
    return Transfer(dc, x, y, width, height, source, sx, sy, sourceWidth, sourceHeight, rop, true);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    // Codes that read a source are refused here rather than drawn without one.
    if (RopUsesSource(RopCode(rop))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Blit(*dc, nullptr, RECT{x, y, x + width, y + height}, SourceRect{}, rop, false) ? TRUE : FALSE;
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int sourceWidth, int sourceHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    SourcePixels pixels;
    const BYTE code = RopCode(rop);
    const bool usesSource = RopUsesSource(code);
    // info and bits are checked by SourceFromDIB only when the code reads the source, and info is
    // dereferenced below only in that case.
    if (usesSource && !SourceFromDIB(info, bits, usage, pixels))
        return 0;
    SourceRect from{static_cast<double>(sx), static_cast<double>(sy), static_cast<double>(sourceWidth),
                    static_cast<double>(sourceHeight)};
    // Example: a 100-row bottom-up DIB with sy 10 and sourceHeight 20 gives from.y 70, picture
    // rows 70 to 89 counted from the top.
    if (usesSource && info->bmiHeader.biHeight > 0) {
        // Bottom-up DIB coordinates count rows from the bottom.
        from.y = static_cast<double>(pixels.height) - sy - sourceHeight;
    }
    // Unlike BitBlt, every StretchDIBits call averages when the DC is in HALFTONE mode.
    const bool halftone = dc->State().stretchMode == HALFTONE;
    if (!Blit(*dc, usesSource ? &pixels : nullptr, RECT{x, y, x + width, y + height}, from, rop, halftone))
        return 0;
    // Returns the magnitude of the requested source height, not the number of rows drawn.
    return sourceHeight < 0 ? -sourceHeight : sourceHeight;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    SourcePixels pixels;
    if (!SourceFromDIB(info, bits, usage, pixels))
        return 0;
    // Both sizes are narrowed to int below, so values above INT_MAX are refused. This happens
    // after the DIB header checks.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool bottomUp = info->bmiHeader.biHeight > 0;
    // bits hold DIB rows [startScan, startScan + lines); the header's height
    // is the whole image's.
    const long long total = pixels.height;
    // pixels.height is the whole image's height from the header, not the number of rows supplied.
    if (startScan >= total)
        return 0;
    const int band = static_cast<int>(std::min<long long>(lines, total - startScan));
    if (band <= 0)
        return 0;
    const ptrdiff_t stride = pixels.step < 0 ? -pixels.step : pixels.step;
    const BYTE* base = static_cast<const BYTE*>(bits);
    // The supplied rows as a picture of their own, top row first.
    SourcePixels rows = pixels;
    rows.height = band;
    // In a bottom-up DIB the first supplied bytes hold row startScan, the lowest, so the band
    // picture's top is its last supplied row.
    if (bottomUp) {
        rows.top = base + stride * (band - 1);
        rows.step = -stride;
    } else {
        rows.top = base;
        rows.step = stride;
    }
    // The source rectangle in DIB rows, cut to the rows supplied.
    const long long first = std::max<long long>(sy, startScan);
    const long long end = std::min<long long>(static_cast<long long>(sy) + height, startScan + band);
    if (first >= end)
        return 0;
    // Where those rows lie in the band picture, and on the device.
    long long pictureTop;
    long long destTop;
    if (bottomUp) {
        // Continuing the example bottom-up: pictureTop is 40+20-60 = 0 and destTop is y+40. The
        // rectangle's top shows DIB row 99, and row 59 lies 40 rows below it.
        pictureTop = startScan + band - end;               // band row of DIB row end - 1
        destTop = y + (static_cast<long long>(sy) + height - end); // rows above it in the rectangle
    } else {
        // Top-down with the same numbers: pictureTop is 0 and destTop is y+40, since DIB row 40 is
        // 40 rows below row sy.
        pictureTop = first - startScan;
        destTop = y + (first - sy);
    }
    const int count = static_cast<int>(end - first);
    const RECT destination{x, static_cast<LONG>(destTop), x + static_cast<int>(width),
                           static_cast<LONG>(destTop + count)};
    const SourceRect from{static_cast<double>(sx), static_cast<double>(pictureTop), static_cast<double>(width),
                          static_cast<double>(count)};
    // Drawn 1:1 with SRCCOPY and no averaging, whatever the DC's stretch mode.
    if (!Blit(*dc, &rows, destination, from, SRCCOPY, false))
        return 0;
    // Returns the rows in the intersection, which may be fewer than lines.
    return count;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return CLR_INVALID;
    const QPoint p = MapPoint(dc->LogicalToDevice(), x, y);
    Raster* raster = dc->Surface();
    // The mapped point must lie in the DC's drawable region as well as there being a surface.
    if (!raster || !dc->DrawableRegion().contains(p))
        return CLR_INVALID;
    // Bytes are read as blue, green, red in the first three bytes of the pixel.
    const BYTE* px = raster->Row(p.y()) + p.x() * raster->BytesPerPixel();
    return RGB(px[2], px[1], px[0]);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return CLR_INVALID;
    const QPoint p = MapPoint(dc->LogicalToDevice(), x, y);
    Raster* raster = dc->Surface();
    if (!raster || !dc->DrawableRegion().contains(p))
        return CLR_INVALID;
    BYTE bgr[3];
    // A colour-conversion failure is reported as ERROR_INVALID_TRANSFORM. On success, the returned
    // colour is the converted one, which may differ from the requested colour.
    if (!DeviceColor(*dc, color, bgr)) {
        SetLastError(ERROR_INVALID_TRANSFORM);
        return CLR_INVALID;
    }
    PutPixel(*raster, p.x(), p.y(), bgr);
    return RGB(bgr[2], bgr[1], bgr[0]);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color)
{
    // Any CLR_INVALID from SetPixel, including the lookup failure, becomes FALSE.
    return SetPixel(dc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}
