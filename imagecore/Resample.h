// Resampling of 24-bit bitmaps. Each axis is resampled on its own: by area
// averaging where it shrinks (each new pixel is the mean of the source area
// it covers, partly covered pixels weighted by their share) and by linear
// interpolation where it grows.
#pragma once

#include "imagecore/Pixels.h"

namespace imagecore {

// Throws ImageError for a size refused by CheckImageSize.
Pixels Resample(const Pixels& source, LONG width, LONG height);

} // namespace imagecore
