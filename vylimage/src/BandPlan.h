// How a draw is split into horizontal bands, so that the off-screen buffer
// of a band (3 bytes a pixel) holds at most about 1% of the machine's
// physical memory.
#pragma once

#include "platform/win32/types.h"

namespace vylimage {

// The number of bands for a device rectangle: ceil(3 |w| |h| / (P / 100))
// with P the physical memory, computed in 64 bits; 0 for an empty
// rectangle; never more than the rectangle's rows, so that every band
// holds at least one.
LONGLONG BandCount(const RECT& rect);

// Band `index` of `count`: the full width, and the rows from
// top + (bottom - top) * index / count to the same for index + 1, rounded
// as MulDiv rounds (half away from zero), so the bands add up to the whole.
RECT BandRect(const RECT& rect, LONGLONG index, LONGLONG count);

// The physical memory the band count is taken from. A test sets a size of
// its own to make small draws banded; 0 goes back to the machine's.
ULONGLONG BandingMemory();
void SetBandingMemoryForTesting(ULONGLONG bytes);

} // namespace vylimage
