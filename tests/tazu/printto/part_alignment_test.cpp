// The offset of a part on its paper that the cut positions move by: the
// part sits where its placement code puts it, so its cuts are measured from
// there. Paper 6 x 8 inches, part 4 x 5: 2 inches free across, 3 down.
#include <gtest/gtest.h>

#include "tazu/page/PagePlacement.h"
#include "tazu/printto/PartAlignment.h"

namespace {

TEST(PartAlignment, CutsMoveWithThePartsPlaceAlongTheirDirection)
{
    const struct {
        const char* what;
        LONG direction;
        int code;
        float expected;
    } cases[] = {
        {"across, centred", 1, PLACE_CENTRE, 1},
        {"across, left", 1, PLACE_MIDDLE_LEFT, 0},
        {"across, right", 1, PLACE_BOTTOM_RIGHT, 2},
        {"across, top centre: centred across", 1, PLACE_TOP_CENTRE, 1},
        {"down, centred", 2, PLACE_CENTRE, 1.5f},
        {"down, top", 2, PLACE_TOP_RIGHT, 0},
        {"down, bottom", 2, PLACE_BOTTOM_CENTRE, 3},
        // A part at the middle of a side is centred up and down.
        {"down, middle left", 2, PLACE_MIDDLE_LEFT, 1.5f},
        {"down, middle right", 2, PLACE_MIDDLE_RIGHT, 1.5f},
        {"no direction", 0, PLACE_BOTTOM_RIGHT, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GetPartAlignmentOffset(c.direction, c.code, 4, 5, 6, 8), c.expected) << c.what;
}

} // namespace
