// Bounds on bitmap sizes. Sizes come from files and streams, that is from
// outside, so they are checked before anything is allocated from them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/types.h"

namespace imagecore {

// The longest side: JPEG's own limit, and 218 inches at 300 dpi.
inline constexpr std::int64_t kMaxImageSide = 65535;
// The most pixels: 2^28, 768 MiB at 24 bits. The largest prints the station
// makes (about 40 x 60 inches at 300 dpi, 216 million pixels) fit; a file
// claiming more is refused instead of making the station allocate gigabytes
// for one page.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 28;

// Bytes per row of a 24-bit DIB: 3 per pixel, padded to a multiple of 4.
constexpr std::int64_t DibStride(std::int64_t width)
{
    return (width * 3 + 3) & ~std::int64_t{3};
}

// S_OK when a bitmap of width x height can be made; kBadImageData for a
// size of zero or less, kImageTooLarge beyond the limits. The arithmetic is
// 64-bit, so no product wraps.
HRESULT CheckImageSize(std::int64_t width, std::int64_t height);

} // namespace imagecore
