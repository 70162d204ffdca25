// Sharpening by unsharp masking.
#pragma once

#include "imagecore/Pixels.h"

namespace imagecore {

inline constexpr int kMinSharpenKernel = 3;
inline constexpr int kMaxSharpenKernel = 31;
inline constexpr int kMaxSharpenStrength = 1000;

// Each channel of each pixel moves away from the mean of the kernel x
// kernel square around it (edges repeated) by strength percent of the
// difference. The caller checks the ranges above; kernel is odd.
void SharpenPixels(Pixels& pixels, int kernel, int strength);

} // namespace imagecore
