// Rounding of an averaged channel value to a byte, inline: the area
// average calls it for every channel of every pixel it shrinks.
#pragma once

#include "platform/win32/types.h"

namespace gdi {

// The nearest byte to v, halves away from zero, clamped to 0..255: the
// same as std::clamp(std::lround(v), 0L, 255L) for every finite v (and 0
// for NaN). The fraction is taken from the truncated value, since v + 0.5f
// would round up values just below a half.
inline BYTE RoundChannel(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    const int whole = static_cast<int>(v);
    return static_cast<BYTE>(whole + (v - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

} // namespace gdi
