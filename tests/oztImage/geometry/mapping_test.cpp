/*
 * Checks that a Mapping built from a Geometry and a device rectangle keeps the source geometry
 * unchanged. It takes the rectangle's centre in pixels as the device position and divides the
 * source size by the rectangle size to get each scale. The widest possible rectangle must not
 * overflow, and every rotation tried makes the constructor throw.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "oztImage/ImageExceptions.h"
#include "oztImage/Mapping.h"

using oztImage::Geometry;
using oztImage::Mapping;
using oztImage::Units;

namespace {

TEST(Mapping, UnrotatedGeometryOntoARectangle)
{
    const Mapping m(Geometry(Units::Inch, 5, 2.5, 10, 5), RECT{100, 50, 1100, 550});
    EXPECT_EQ(m.source.units, Units::Inch);
    EXPECT_EQ(m.source.x, 5);
    EXPECT_EQ(m.source.y, 2.5);
    EXPECT_EQ(m.device.units, Units::Pixels);
    // The centre of {100, 50, 1100, 550} is (100 + 1100) / 2 = 600 across and (50 + 550) / 2 = 300
    // down.
    EXPECT_EQ(m.device.x, 600);
    EXPECT_EQ(m.device.y, 300);
    // 10 inches over 1000 pixels and 5 inches over 500 pixels both give 0.01.
    EXPECT_DOUBLE_EQ(m.scaleX, 0.01);
    EXPECT_DOUBLE_EQ(m.scaleY, 0.01);
}

TEST(Mapping, WidestRectangleDoesNotOverflow)
{
    // The edges span all of LONG, so right minus left is 4294967295, which does not fit in LONG
    // itself. Over that width the scale is 1, and the centre (lo + hi) / 2 is -0.5.
    constexpr LONG lo = std::numeric_limits<LONG>::min(), hi = std::numeric_limits<LONG>::max();
    const Mapping m(Geometry(Units::Pixels, 0, 0, 4294967295.0, 4294967295.0), RECT{lo, lo, hi, hi});
    EXPECT_DOUBLE_EQ(m.scaleX, 1.0);
    EXPECT_DOUBLE_EQ(m.device.x, -0.5);
}

TEST(Mapping, RotatedGeometryIsRefused)
{
    // Includes both signs and a value other than a quarter turn, so no single rotation is
    // special-cased.
    for (double rotation : {0.25, 0.5, 0.1, -0.25}) {
        SCOPED_TRACE(rotation);
        try {
            // A temporary is enough, because the constructor has to throw before the object is
            // ever used.
            Mapping(Geometry(Units::Inch, 0, 0, 1, 1, rotation), RECT{0, 0, 10, 10});
            FAIL() << "no exception";
        } catch (const oztImage::IllegalMappingParameter& e) {
            EXPECT_EQ(std::string(e.what()), "Illegal mapping parameter");
        }
    }
}

} // namespace
