// Turning what is drawn next about a rectangle's centre, for elements that
// draw themselves unturned.
#pragma once

#include "platform/gdi/types.h"

namespace imagecore {

// Puts the DC in advanced mode and applies the rotation before the DC's own
// world transform. The caller restores the DC's state. Nothing happens for
// a rotation of 0.
void RotateWorld(HDC dc, double turns, const RECT& rect);

} // namespace imagecore
