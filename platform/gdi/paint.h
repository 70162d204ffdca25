// The pixel engine under the drawing calls: paint sources (solid and hatched
// brushes with their origin), ternary raster operations, and region fills.
#pragma once

#include <QRegion>

#include "platform/gdi/device_context.h"

namespace gdi {

// A brush resolved to device colours.
struct Pattern {
    enum class Kind { None, Solid, Hatch } kind = Kind::None;
    BYTE fore[3]{};      // blue, green, red
    BYTE back[3]{};      // hatch background
    bool backOpaque = true;
    int hatch = 0;
    POINT origin{0, 0};  // device pixels

    // True when pixel (x, y) of the pattern is the foreground colour.
    bool IsFore(int x, int y) const;
};

// The device colour of a COLORREF through the DC's colour stage; false when
// colour management cannot convert it.
bool DeviceColor(const DeviceContext& dc, COLORREF color, BYTE bgr[3]);

// The DC's brush (or a given one) as a pattern, colours converted.
bool ResolveBrush(const DeviceContext& dc, const BrushObject& brush, Pattern& pattern);
Pattern SolidPattern(const BYTE bgr[3]);

// The raster operation code of a ROP3 value (its bits 16..23).
inline BYTE RopCode(DWORD rop) { return static_cast<BYTE>((rop >> 16) & 0xFF); }
// True when the operation reads the source, the pattern or the destination.
bool RopUsesSource(BYTE code);
bool RopUsesPattern(BYTE code);

// dst = rop(pattern, source, dst) on one byte.
BYTE Rop3(BYTE code, BYTE p, BYTE s, BYTE d);

// Combines one row of n pixels: pattern row and source row are 3 bytes a
// pixel (either may be null when the operation does not read it); mask, when
// given, says which pixels are written.
void CombineRow(BYTE code, const BYTE* pattern, const BYTE* source, const char* mask, BYTE* dst, int n,
                int dstBytesPerPixel);

// Fills the pattern over the device region (already clipped) with the
// operation.
void FillRegion(Raster& raster, const QRegion& region, const Pattern& pattern, BYTE code);

// Writes one device pixel (colour already converted), when inside clip.
inline void PutPixel(Raster& raster, int x, int y, const BYTE bgr[3])
{
    BYTE* p = raster.Row(y) + x * raster.BytesPerPixel();
    p[0] = bgr[0];
    p[1] = bgr[1];
    p[2] = bgr[2];
}

} // namespace gdi
