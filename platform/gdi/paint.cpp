/*
 * Turns brushes into device-colour patterns and applies ternary raster operations to the pixels of
 * a raster. ResolveBrush and DeviceColor produce a Pattern from the DC's state. FillRegion then
 * writes each rectangle of a region, either with the solid colour or row by row through CombineRow
 * for hatches. Rop3 computes each channel byte, with direct answers for common codes and a bitwise
 * sum of the code's terms for the rest.
 */
#include "platform/gdi/paint.h"

#include <cstring>
#include <vector>

namespace gdi {

bool Pattern::IsFore(int x, int y) const
{
    // Wrapped into 0..7 even for negative offsets: -3 gives -3 % 8 = -3, then +8 = 5.
    const int px = ((x - origin.x) % 8 + 8) % 8;
    const int py = ((y - origin.y) % 8 + 8) % 8;
    switch (hatch) {
    case HS_HORIZONTAL: return py == 7;
    case HS_VERTICAL: return px == 7;
    case HS_FDIAGONAL: return px == py;
    case HS_BDIAGONAL: return px + py == 7;
    case HS_CROSS: return px == 7 || py == 7;
    case HS_DIAGCROSS: return px == py || px + py == 7;
    // Unknown hatch styles paint every pixel in the fore colour.
    default: return true;
    }
}

bool DeviceColor(const DeviceContext& dc, COLORREF color, BYTE bgr[3])
{
    // The high byte is dropped, and an active colour stage may remap the colour or refuse it, in
    // which case false is returned. The result is stored in blue, green, red order.
    COLORREF device = color & 0x00FFFFFF;
    const auto& stage = dc.State().color;
    if (stage && stage->IsActive() && !stage->MapColor(device, device))
        return false;
    bgr[0] = GetBValue(device);
    bgr[1] = GetGValue(device);
    bgr[2] = GetRValue(device);
    return true;
}

Pattern SolidPattern(const BYTE bgr[3])
{
    Pattern p;
    p.kind = Pattern::Kind::Solid;
    std::memcpy(p.fore, bgr, 3);
    return p;
}

bool ResolveBrush(const DeviceContext& dc, const BrushObject& brush, Pattern& pattern)
{
    // Reset first, so that no field survives from an earlier brush.
    pattern = Pattern();
    const LOGBRUSH& lb = brush.brush;
    switch (lb.lbStyle) {
    case BS_SOLID:
        pattern.kind = Pattern::Kind::Solid;
        return DeviceColor(dc, lb.lbColor, pattern.fore);
    case BS_HATCHED: {
        const DcState& s = dc.State();
        pattern.kind = Pattern::Kind::Hatch;
        pattern.hatch = static_cast<int>(lb.lbHatch);
        pattern.origin = s.brushOrg;
        pattern.backOpaque = s.bkMode == OPAQUE;
        return DeviceColor(dc, lb.lbColor, pattern.fore) && DeviceColor(dc, s.bkColor, pattern.back);
    }
    // Any other brush style paints nothing but still succeeds.
    default:
        pattern.kind = Pattern::Kind::None;
        return true;
    }
}

// A ternary raster operation has one result bit for each combination of
// pattern, source and destination bits: bit number (p << 2 | s << 1 | d).
bool RopUsesSource(BYTE code) { return ((code >> 2) & 0x33) != (code & 0x33); }
// Compares the code's bits where the pattern bit is 1 with those where it is 0. For 0xAA, 0x0A
// equals 0x0A, so the pattern is unused; for 0xF0, 0x0F differs from 0x00, so it is used.
bool RopUsesPattern(BYTE code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

BYTE Rop3(BYTE code, BYTE p, BYTE s, BYTE d)
{
    // Direct results for common codes; each must equal what the general loop below yields.
    switch (code) {
    case 0x00: return 0x00;
    case 0xFF: return 0xFF;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x55: return static_cast<BYTE>(~d);
    case 0x33: return static_cast<BYTE>(~s);
    case 0x5A: return static_cast<BYTE>(p ^ d);
    case 0x66: return static_cast<BYTE>(s ^ d);
    case 0x88: return static_cast<BYTE>(s & d);
    case 0xEE: return static_cast<BYTE>(s | d);
    case 0xC0: return static_cast<BYTE>(p & s);
    default: break;
    }
    // Each set bit i of the code adds the term built from p, s and d, taken straight where i has
    // the matching bit and inverted otherwise.
    unsigned result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1 << i)))
            continue;
        const unsigned pp = (i & 4) ? p : static_cast<BYTE>(~p);
        const unsigned ss = (i & 2) ? s : static_cast<BYTE>(~s);
        const unsigned dd = (i & 1) ? d : static_cast<BYTE>(~d);
        result |= pp & ss & dd;
    }
    return static_cast<BYTE>(result);
}

void CombineRow(BYTE code, const BYTE* pattern, const BYTE* source, const char* mask, BYTE* dst, int n,
                int bpp)
{
    static const BYTE zero[3] = {0, 0, 0};
    // A plain source copy on 3-byte pixels copies the whole row at once.
    if (code == 0xCC && source && !mask && bpp == 3) {
        std::memcpy(dst, source, static_cast<size_t>(n) * 3);
        return;
    }
    for (int i = 0; i < n; ++i, dst += bpp) {
        // Masked-off pixels keep their destination. Only the first three bytes of a wider pixel
        // are changed.
        if (mask && !mask[i])
            continue;
        const BYTE* p = pattern ? pattern + i * 3 : zero;
        const BYTE* s = source ? source + i * 3 : zero;
        for (int c = 0; c < 3; ++c)
            dst[c] = Rop3(code, p[c], s[c], dst[c]);
    }
}

void FillRegion(Raster& raster, const QRegion& region, const Pattern& pattern, BYTE code)
{
    // A brush that paints nothing leaves the raster alone under any operation that reads the
    // pattern.
    if (pattern.kind == Pattern::Kind::None && RopUsesPattern(code))
        return;
    const int bpp = raster.BytesPerPixel();
    std::vector<BYTE> row;
    std::vector<char> mask;
    for (const QRect& r : region) {
        const int n = r.width();
        // A solid pattern, or an operation that ignores the pattern, needs the same colour on
        // every pixel, with 0 passed as the source.
        if (pattern.kind == Pattern::Kind::Solid || !RopUsesPattern(code)) {
            const bool plainCopy = code == 0xF0 && pattern.kind == Pattern::Kind::Solid;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                BYTE* d = raster.Row(y) + r.left() * bpp;
                if (plainCopy) {
                    for (int i = 0; i < n; ++i, d += bpp) {
                        d[0] = pattern.fore[0];
                        d[1] = pattern.fore[1];
                        d[2] = pattern.fore[2];
                    }
                } else {
                    for (int i = 0; i < n; ++i, d += bpp)
                        for (int c = 0; c < 3; ++c)
                            d[c] = Rop3(code, pattern.fore[c], 0, d[c]);
                }
            }
            continue;
        }
        // Hatched: the pattern row and, with a transparent background, the
        // pixels it leaves alone.
        row.resize(static_cast<size_t>(n) * 3);
        mask.assign(static_cast<size_t>(n), 1);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            bool anyHidden = false;
            for (int i = 0; i < n; ++i) {
                const bool fore = pattern.IsFore(r.left() + i, y);
                const BYTE* c = fore ? pattern.fore : pattern.back;
                std::memcpy(&row[static_cast<size_t>(i) * 3], c, 3);
                // With a transparent background, only the hatch lines are written.
                mask[static_cast<size_t>(i)] = fore || pattern.backOpaque;
                anyHidden = anyHidden || !mask[static_cast<size_t>(i)];
            }
            BYTE* d = raster.Row(y) + r.left() * bpp;
            // The mask is passed only for rows where something is hidden, so fully drawn rows skip
            // the per-pixel test.
            CombineRow(code, row.data(), nullptr, anyHidden ? mask.data() : nullptr,
                       d, n, bpp);
        }
    }
}

} // namespace gdi
