// Where an image's child frame (its anchor) lies in the geometry the image
// is placed in.
#pragma once

#include "oztImage/Geometry.h"

namespace oztImage {

// The child frame located in the geometry, in the geometry's units: in
// fractions of a parent it is measured from the geometry's top-left corner
// as fractions of its size; in lengths (inches, millimetres, twips) or
// pixels from that corner, converted into the geometry's units; then turned
// about the geometry's centre by its rotation. Raises IllegalParentFrameUnits
// for a geometry in fractions of a parent, and IllegalChildFrameUnits when
// the child frame's units cannot be measured in the geometry's (lengths in
// a geometry of pixels, pixels in one of lengths, unknown codes).
Point LocateChildFrame(const Geometry& geometry, const Point& child);

} // namespace oztImage
