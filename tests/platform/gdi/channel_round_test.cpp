// The area average's inline rounding gives the bytes the library's lround
// gave, for every value where the two could part: around each half and
// each whole number of 0..256, below zero, past 255 and the odd values.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "platform/gdi/channel_round.h"

namespace {

BYTE LibraryRound(float v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<BYTE>(std::clamp(std::lround(v), 0L, 255L));
}

// Every float within `ulps` steps either side of v (v itself included).
template <typename F>
void AroundValue(float v, std::int32_t ulps, F check)
{
    const std::int32_t centre = std::bit_cast<std::int32_t>(v);
    for (std::int32_t d = -ulps; d <= ulps; ++d)
        check(std::bit_cast<float>(centre + d));
}

TEST(ChannelRound, MatchesLroundAroundEveryHalfAndWholeNumber)
{
    int differences = 0;
    const auto check = [&](float v) {
        if (v < 0)
            return; // the steps below +0 are not negative numbers
        if (gdi::RoundChannel(v) != LibraryRound(v) && ++differences <= 10)
            ADD_FAILURE() << "v = " << v << " (bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v) << std::dec
                          << "): " << int(gdi::RoundChannel(v)) << " in place of " << int(LibraryRound(v));
    };
    for (int k = 0; k <= 256; ++k) {
        AroundValue(k + 0.5f, 1024, check);
        if (k > 0)
            AroundValue(static_cast<float>(k), 1024, check);
    }
    // The smallest positive values, and a coarse sweep of everything else.
    for (std::uint32_t bits = 0; bits < 4096; ++bits)
        check(std::bit_cast<float>(bits));
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(0.25f); bits < std::bit_cast<std::uint32_t>(300.0f);
         bits += 997)
        check(std::bit_cast<float>(bits));
    EXPECT_EQ(differences, 0);
}

TEST(ChannelRound, ClampsOutsideTheByteRange)
{
    const struct {
        float v;
        BYTE expected;
    } cases[] = {
        {-0.0f, 0},
        {-0.4999f, 0},
        {-0.5f, 0},
        {-1e20f, 0},
        {255.49998f, 255},
        {255.5f, 255},
        {256.0f, 255},
        {1e20f, 255},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::denorm_min(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gdi::RoundChannel(c.v), c.expected) << c.v;
}

} // namespace
