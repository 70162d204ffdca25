// Turning a bitmap by quarter turns.
#pragma once

#include "imagecore/Pixels.h"

namespace imagecore {

// The number of quarter turns (0 to 3) that `turns` full turns make;
// -1 when it is not a whole number of quarter turns.
int QuarterTurns(double turns);

// Turns the picture counter-clockwise as seen by quarterTurns quarters,
// in the sense of oztImage::RotatePoint.
Pixels RotateQuarterTurns(const Pixels& source, int quarterTurns);

} // namespace imagecore
