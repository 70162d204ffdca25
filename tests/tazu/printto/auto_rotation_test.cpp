// The quarter turns of image files: fixed, off, or by the side that would
// not fit the limit.
#include <gtest/gtest.h>

#include "tazu/printto/AutoRotation.h"

namespace {

// Limit 0 gives the fixed turns and flags -1 gives none. Otherwise the side compared with the
// limit picks upright (0) or turned (3). Bit 0x10 makes the turn 1. Bit 0x100 adds a half turn, so
// upright becomes 2 and 3 becomes 5 mod 4 = 1. Bit 0 reverses the choice. 0x90 widened as a signed
// byte is 0xFFFFFF90, with both 0x10 and 0x100 set and bit 0 clear, so it acts like "both bits"
// and gives 3.
TEST(AutoRotation, QuarterTurnsBySizeLimitAndFlags)
{
    const struct {
        const char* what;
        LONG limit;
        LONG flags;
        LONG fixed;
        float width, height;
        int expected;
    } cases[] = {
        {"no limit: the fixed turns", 0, 0x10, 3, 10, 6, 3},
        {"flags -1: none", 8, -1, 3, 6, 10, 0},
        {"only the height fits: upright", 8, 0, 0, 10, 6, 0},
        {"only the width fits: turned", 8, 0, 0, 6, 10, 3},
        {"turned the other way", 8, 0x10, 0, 6, 10, 1},
        {"a half turn more, upright", 8, 0x100, 0, 10, 6, 2},
        {"a half turn more, turned", 8, 0x100, 0, 6, 10, 1},
        {"both bits", 8, 0x110, 0, 6, 10, 3},
        {"bit 0: the width compared first", 8, 0x01, 0, 6, 10, 0},
        {"bit 0: only the height fits", 8, 0x01, 0, 10, 6, 3},
        {"both fit: turned when wider", 12, 0, 0, 10, 6, 3},
        {"both fit: upright when higher", 12, 0, 0, 6, 10, 0},
        {"both fit, bit 0: turned when higher", 12, 0x01, 0, 6, 10, 3},
        {"neither fits: turned when higher", 4, 0, 0, 6, 10, 3},
        {"neither fits: upright when wider", 4, 0, 0, 10, 6, 0},
        {"neither fits, bit 0: turned when wider", 4, 0x01, 0, 10, 6, 3},
        // A signed byte widened: its sign bit fills bit 8 and above.
        {"a negative flag byte", 8, static_cast<LONG>(static_cast<signed char>(0x90)), 0, 6, 10, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record per case, so only the three fields set here vary.
        OutputSettingsRecord settings;
        settings.rotationLimit = c.limit;
        settings.rotationFlags = c.flags;
        settings.rotation = c.fixed;
        EXPECT_EQ(GetAutoQuarterTurns(c.width, c.height, settings), c.expected);
    }
}

} // namespace
