// Reducing a bitmap to grey levels.
#pragma once

#include "imagecore/Pixels.h"

namespace imagecore {

// Every pixel becomes its grey level, 0.299 red + 0.587 green + 0.114 blue
// (ITU-R BT.601), in all three channels.
void ConvertToGrey(Pixels& pixels);

} // namespace imagecore
