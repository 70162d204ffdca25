// Block transfers: source pixels resampled onto a destination rectangle
// (nearest pixel, or area averaging in HALFTONE mode), converted by the
// colour stage, and combined with the destination by a raster operation.
#pragma once

#include <vector>

#include "platform/gdi/device_context.h"

namespace gdi {

// Pixels to copy from: a DIB or another DC's surface.
struct SourcePixels {
    const BYTE* top = nullptr; // picture row 0
    ptrdiff_t step = 0;        // bytes from row y to row y + 1
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;     // 8 (with palette), 24 or 32
    const RGBQUAD* palette = nullptr;
    int paletteCount = 0;
    std::vector<BYTE> owned;   // a private copy, when the source is also the target

    void Fetch(int x, int y, BYTE out[3]) const
    {
        const BYTE* row = top + step * y;
        switch (bitsPerPixel) {
        case 8: {
            const int index = row[x];
            if (palette && index < paletteCount) {
                out[0] = palette[index].rgbBlue;
                out[1] = palette[index].rgbGreen;
                out[2] = palette[index].rgbRed;
            } else {
                out[0] = out[1] = out[2] = static_cast<BYTE>(index);
            }
            return;
        }
        case 32: {
            const BYTE* p = row + x * 4;
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            return;
        }
        default: {
            const BYTE* p = row + x * 3;
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            return;
        }
        }
    }
};

// The source rectangle in source pixels; a negative width or height mirrors.
struct SourceRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Copies source (may be null when the operation reads no source) onto the
// logical destination rectangle of the DC. False when nothing can be drawn
// for a reason the caller should report (no surface, colour conversion
// failed).
bool Blit(DeviceContext& dc, const SourcePixels* source, const RECT& destination, const SourceRect& from,
          DWORD rop, bool halftone);

// The surface of a DC as a source; copies the pixels when the source is the
// destination's own surface.
bool SourceFromDC(const DeviceContext& source, const DeviceContext& destination, SourcePixels& out);

// A packed DIB as a source; false for a header we do not read.
bool SourceFromDIB(const BITMAPINFO* info, const void* bits, UINT usage, SourcePixels& out);

} // namespace gdi
