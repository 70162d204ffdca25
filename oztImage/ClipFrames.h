// Reading clip frames: what each kind clips to, and the frame that clips
// nothing.
#pragma once

#include <vector>

#include "oztImage/ImageRecords.h"

namespace oztImage {

// The geometries a clip frame clips to: one for kind 1, the first count
// entries for kind 2 (a count above the 8 the record holds reads 8, a count
// of 0 or less clips nothing), none for any other kind.
std::vector<Geometry> ClipGeometries(const ImageClipFrame& clip);

// A clip frame that clips nothing: kind 0 holding the unit geometry.
ImageClipFrame NoClip();

} // namespace oztImage
