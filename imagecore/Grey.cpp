/*
 * Turns each 3-byte pixel, blue first, into its grey level in fixed point.
 */
#include "imagecore/Grey.h"

#include <cstdint>

namespace imagecore {

void ConvertToGrey(Pixels& pixels)
{
    // Weights in 1/65536: 19595 + 38470 + 7471 = 65536, so white stays 255.
    constexpr std::uint32_t kRed = 19595, kGreen = 38470, kBlue = 7471;
    for (LONG y = 0; y < pixels.Height(); ++y) {
        BYTE* p = pixels.Row(y);
        for (LONG x = 0; x < pixels.Width(); ++x, p += 3) {
            // Adding 32768 rounds to nearest: pure red gives (255 × 19595 + 32768) >> 16 = 76.
            const auto grey = static_cast<BYTE>((p[0] * kBlue + p[1] * kGreen + p[2] * kRed + 32768) >> 16);
            p[0] = p[1] = p[2] = grey;
        }
    }
}

} // namespace imagecore
