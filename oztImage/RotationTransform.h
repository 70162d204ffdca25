// The world transform that turns what is drawn about a rectangle's centre.
#pragma once

#include "platform/gdi/types.h"

namespace oztImage {

// The transform that turns by `turns` (in the sense of RotatePoint) about
// the rectangle's centre. Quarter and half turns are exact; other angles
// use the fractional part of `turns`.
XFORM RotationAbout(double turns, const RECT& rect);

} // namespace oztImage
