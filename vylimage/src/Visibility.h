// Whether an image placed at a geometry reaches the context's device
// rectangle: the first test of every kind's drawing.
#pragma once

#include "oztImage/ImageRecords.h"

namespace vylimage {

// The geometry's turned bounds on the device, in whole pixels.
RECT DeviceRect(const ImageDrawContext& context, const oztImage::Geometry& geometry);

// False when the geometry's device bounds miss the context's device
// rectangle (which during a banded draw is the band).
bool IsVisible(const ImageDrawContext& context, const oztImage::Geometry& geometry);

// The part of a device rectangle that the context draws (its band); empty
// when they do not meet. A kind that makes off-screen pixels for its
// rectangle makes them for this part only.
RECT VisiblePart(const ImageDrawContext& context, const RECT& rect);

} // namespace vylimage
