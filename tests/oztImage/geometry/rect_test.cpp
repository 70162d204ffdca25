#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "oztImage/Geometry.h"

using oztImage::Geometry;
using oztImage::Units;

namespace {

static_assert(sizeof(RECT) == 16, "RECT edges are 32-bit");

struct RectCase {
    const char* name;
    double centre, size;
    LONG low, high; // horizontally (left, right)
    LONG top, bottom; // the same numbers vertically
};

// Each case runs once along x and once along y: the tie rules differ.
TEST(GeometryGetRect, Table)
{
    const RectCase cases[] = {
        {"exact", 5, 4, 3, 7, 3, 7},
        // 0.375 and 1.625 round to 0 and 2 against a width of 1: a tie. The
        // right edge moves when too wide; the top edge when too tall.
        {"too wide, tie", 1.0, 1.25, 0, 1, 1, 2},
        // 0.625 and 2.375 round to 1 and 2 against a width of 2: a tie. The
        // left edge moves when too narrow; the bottom edge when too short.
        {"too narrow, tie", 1.5, 1.75, 0, 2, 1, 3},
        // Without a tie the edge that rounding moved further goes back.
        {"too wide, left edge further", 1.05, 1.3, 1, 2, 1, 2},
        {"too narrow, left edge further", 1.46875, 1.8125, 0, 2, 0, 2},
        {"too narrow, right edge further", 1.53125, 1.8125, 1, 3, 1, 3},
        {"halves round away from zero", -1.0, 1.0, -2, -1, -2, -1},
        {"thin keeps one pixel", 0.5, 0.2, 0, 1, 0, 1},
        {"empty stays empty", 2.3, 0, 2, 2, 2, 2},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT h = Geometry(Units::Pixels, c.centre, 10, c.size, 4).GetRect();
        EXPECT_EQ(h.left, c.low);
        EXPECT_EQ(h.right, c.high);
        EXPECT_EQ(h.top, 8);
        EXPECT_EQ(h.bottom, 12);
        const RECT v = Geometry(Units::Pixels, 10, c.centre, 4, c.size).GetRect();
        EXPECT_EQ(v.top, c.top);
        EXPECT_EQ(v.bottom, c.bottom);
        EXPECT_EQ(v.left, 8);
        EXPECT_EQ(v.right, 12);
    }
}

TEST(GeometryGetRect, KeepsTheRoundedSizeEverywhere)
{
    for (int i = 0; i < 400; ++i) {
        const double centre = -3.0 + i * 0.0173;
        const double size = 0.6 + i * 0.0311;
        const RECT r = Geometry(Units::Pixels, centre, centre, size, size).GetRect();
        SCOPED_TRACE(testing::Message() << "centre " << centre << " size " << size);
        EXPECT_EQ(r.right - r.left, static_cast<LONG>(std::round(size)));
        EXPECT_EQ(r.bottom - r.top, static_cast<LONG>(std::round(size)));
        EXPECT_LE(std::abs(r.left - (centre - size / 2)), 1.0);
    }
}

TEST(GeometryGetRect, OutOfRangeGeometryIsClampedNotUndefined)
{
    const RECT far = Geometry(Units::Pixels, 3e9, -3e9, 10, 10).GetRect();
    EXPECT_EQ(far.right, std::numeric_limits<LONG>::max());
    EXPECT_EQ(far.top, std::numeric_limits<LONG>::min());
    EXPECT_LE(far.left, far.right);
    EXPECT_LE(far.top, far.bottom);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RECT none = Geometry(Units::Pixels, nan, 0, nan, 0).GetRect();
    EXPECT_EQ(none.left, 0);
    EXPECT_EQ(none.right, 0);
}

} // namespace
