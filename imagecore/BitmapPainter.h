// Drawing a bitmap object's pixels over a device rectangle: resampled by
// area averaging where it shrinks, corrected by a look-up table, sharpened,
// and turned by any angle. Only the part that can be seen is resampled, so
// a bitmap placed far larger than the device costs no more than the device.
#pragma once

#include <optional>

#include "imagecore/LutTable.h"
#include "oztImage/Bitmap.h"
#include "oztImage/Geometry.h"

namespace imagecore {

struct PaintOptions {
    std::optional<LutTable> lut;
    // Unsharp masking of the pixels as drawn; strength 0 is none.
    int sharpenKernel = 3;
    int sharpenStrength = 0;
};

// Draws the bitmap into the unturned rectangle of the device geometry,
// turned about its centre by the geometry's rotation, inside `area` (the
// visible device rectangle) and the DC's clip. The DC's state is the
// caller's to restore. Throws ImageError.
void PaintBitmap(HDC dc, IBitmap* bitmap, const oztImage::Geometry& device, const RECT& area,
                 const PaintOptions& options);

} // namespace imagecore
