/*
 * Checks the geometry arithmetic the image classes build on: Round5 rounding to five decimal
 * places, RotatePoint turning a point about a centre by a fraction of a turn, the corners and
 * axis-aligned bounds of a turned geometry, Fit sizing a geometry to a parent frame's proportions,
 * and the default frames. Bounds come from corners that are rounded, so the expected values for
 * general angles either pass through Round5 themselves or allow a small tolerance. Fit keeps the
 * geometry's units, centre and rotation and changes only width and height. Units it cannot measure
 * give zero sizes, or throw IllegalParentFrameUnits when the geometry itself is relative.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "oztImage/Geometry.h"
#include "oztImage/ImageExceptions.h"

using oztImage::Geometry;
using oztImage::ParentFrame;
using oztImage::Point;
using oztImage::Units;

namespace {

// Rounds half away from zero at the fifth decimal: 0.000005 becomes 0.00001 and -0.000005 becomes
// -0.00001, and a trigonometric rest of about 6e-17 becomes 0.
TEST(Round5, Table)
{
    const struct {
        double value;
        double expected;
    } cases[] = {
        {0.0, 0.0},
        {1.234564, 1.23456},
        {1.234566, 1.23457},
        {0.000005, 0.00001},
        {-0.000005, -0.00001},
        {-1.234566, -1.23457},
        {6.123233995736766e-17, 0.0},
        // Beyond the range of a 32-bit integer once scaled by 100000: 15
        // inches in twips and more.
        {21600.123456, 21600.12346},
        {-3000000.000004, -3000000.0},
        {123456789.123456, 123456789.12346},
    };
    // 21600.123456 × 100000 is about 2.16e9, above 2147483647, so these cases fail if the rounding
    // passes through a 32-bit integer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(oztImage::Round5(c.value), c.expected);
    }
}

// Rotation is given in turns. A point offset (dx, dy) from the centre goes to (cx + dy, cy - dx)
// at a quarter turn, so (1, 0) about the origin becomes (0, -1), and (3, 2) about (1, 1), offset
// (2, 1), becomes (1 + 1, 1 - 2) = (2, -1).
TEST(RotatePoint, Table)
{
    // The eighth-turn case is compared against the rounded value, since RotatePoint rounds its
    // results for general angles to five places.
    const double r2 = oztImage::Round5(std::numbers::sqrt2 / 2);
    const struct {
        double x, y, cx, cy, rotation;
        double ex, ey;
    } cases[] = {
        {1, 0, 0, 0, 0, 1, 0},
        {1, 0, 0, 0, 0.25, 0, -1},
        {1, 0, 0, 0, 0.5, -1, 0},
        {1, 0, 0, 0, 0.75, 0, 1},
        // More than a turn: only the fraction counts, and the general formula
        // leaves cos(pi/2) as a tiny rest that the rounding removes.
        {1, 0, 0, 0, 1.25, 0, -1},
        {1, 0, 0, 0, -0.25, 0, 1},
        {1, 0, 0, 0, 0.125, r2, -r2},
        {3, 2, 1, 1, 0.25, 2, -1},
        {3, 2, 1, 1, 0.5, -1, 0},
        {3, 2, 1, 1, 0.75, 0, 3},
        {3, 2, 1, 1, 1.0, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") about (" << c.cx << ", " << c.cy
                                        << ") by " << c.rotation);
        const oztImage::RotatedPoint p = oztImage::RotatePoint(c.x, c.y, c.cx, c.cy, c.rotation);
        EXPECT_EQ(p.x, c.ex);
        EXPECT_EQ(p.y, c.ey);
    }
}

// Quarter turns must come from the exact swap of offsets, not from trigonometry: EXPECT_EQ
// compares them with plain sums such as 0.1 + (y - 0.2). Another angle, 0.1 turn, must come back
// already rounded, equal to its own Round5.
TEST(RotatePoint, QuarterTurnsAreExactOtherAnglesRounded)
{
    const double x = 1.0 / 3, y = 2.0 / 7;
    const oztImage::RotatedPoint quarter = oztImage::RotatePoint(x, y, 0.1, 0.2, 0.25);
    EXPECT_EQ(quarter.x, 0.1 - 0.2 + y);
    EXPECT_EQ(quarter.y, 0.1 + 0.2 - x);
    const oztImage::RotatedPoint other = oztImage::RotatePoint(x, y, 0.1, 0.2, 0.1);
    EXPECT_EQ(other.x, oztImage::Round5(other.x));
    EXPECT_EQ(other.y, oztImage::Round5(other.y));
}

// The 4 x 2 geometry centred at (5, 3) has half sizes 2 and 1, so its top left corner is (3, 2).
// Turned a quarter about the centre, that corner's offset (-2, -1) becomes (5 - 1, 3 + 2) = (4,
// 5).
TEST(GeometryCorners, UnrotatedAndQuarterTurned)
{
    Geometry g(Units::Millimetre, 5, 3, 4, 2, 0);
    const struct {
        Point (Geometry::*corner)() const;
        double x0, y0;     // unrotated
        double x25, y25;   // a quarter turn about (5, 3)
    } cases[] = {
        {&Geometry::GetTopLeft, 3, 2, 4, 5},
        {&Geometry::GetTopRight, 7, 2, 4, 1},
        {&Geometry::GetBottomLeft, 3, 4, 6, 5},
        {&Geometry::GetBottomRight, 7, 4, 6, 1},
    };
    for (const auto& c : cases) {
        // Reset on each pass, because the previous pass left the rotation at 0.25.
        g.rotation = 0;
        Point p = (g.*c.corner)();
        EXPECT_EQ(p.units, Units::Millimetre);
        EXPECT_EQ(p.x, c.x0);
        EXPECT_EQ(p.y, c.y0);
        g.rotation = 0.25;
        p = (g.*c.corner)();
        EXPECT_EQ(p.x, c.x25);
        EXPECT_EQ(p.y, c.y25);
    }
}

// Bounds keep the centre and units, drop the rotation and span the turned corners: half and whole
// turns keep 4 x 2, and quarter turns give 2 x 4. At an eighth turn, the corner at offset (2, 1)
// reaches 2 cos 45° + 1 sin 45° = 3√2/2 on each side, rounded to five places, so both sides are
// twice that.
TEST(GeometryBounds, Table)
{
    const double diagonal = 2 * oztImage::Round5(3 * std::numbers::sqrt2 / 2);
    const struct {
        double rotation;
        double width, height;
    } cases[] = {
        {0, 4, 2},
        {0.5, 4, 2},
        {0.25, 2, 4},
        {0.75, 2, 4},
        {1.25, 2, 4}, // computed from the rounded corners, not swapped by rule
        {0.125, diagonal, diagonal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        const Geometry b = Geometry(Units::Inch, 1, 2, 4, 2, c.rotation).GetBounds();
        EXPECT_EQ(b.units, Units::Inch);
        EXPECT_EQ(b.cx, 1);
        EXPECT_EQ(b.cy, 2);
        EXPECT_EQ(b.rotation, 0);
        EXPECT_NEAR(b.width, c.width, 1e-12);
        EXPECT_NEAR(b.height, c.height, 1e-12);
    }
}

TEST(GeometryBounds, GeneralAngleSpansTheTurnedCorners)
{
    // 0.1 turn is 36 degrees; the 2e-5 tolerance covers the rounding of the two corners that bound
    // each side.
    const double turn = 0.1, a = 2 * std::numbers::pi * turn;
    const Geometry b = Geometry(Units::Pixels, 0, 0, 40, 10, turn).GetBounds();
    EXPECT_NEAR(b.width, 40 * std::cos(a) + 10 * std::sin(a), 2e-5);
    EXPECT_NEAR(b.height, 40 * std::sin(a) + 10 * std::cos(a), 2e-5);
}

// One Fit case: the geometry to resize, the parent frame whose proportions it takes, and the width
// and height expected back.
struct FitCase {
    const char* name;
    Geometry inside;
    ParentFrame frame;
    double width, height;
};

TEST(GeometryFit, Table)
{
    // A measured frame's aspect is fitted into the geometry's box, with the longer side filling
    // it: 2 x 1 inches in a 100 x 100 mm box gives 100 x 50, and 1440 x 2880 twips in 4 x 4 inches
    // gives 2 x 4. A relative frame instead scales the geometry's own sides by each side's ratio
    // to its longer side: (0.5, 1.0) turns 10 x 20 into 5 x 20.
    const FitCase cases[] = {
        {"inches into millimetres", {Units::Millimetre, 50, 50, 100, 100}, {Units::Inch, 2, 1}, 100, 50},
        {"relative square keeps the geometry", {Units::Inch, 5, 10, 10, 20}, {Units::Parent, 0.5, 0.5}, 10, 20},
        {"relative frame sets only the aspect", {Units::Inch, 5, 10, 10, 20}, {Units::Parent, 0.5, 1.0}, 5, 20},
        {"relative frame into pixels", {Units::Pixels, 5, 10, 10, 20}, {Units::Parent, 1, 1}, 10, 20},
        {"pixels into pixels", {Units::Pixels, 0, 0, 100, 100}, {Units::Pixels, 200, 100}, 100, 50},
        {"inches into pixels unconverted", {Units::Pixels, 0, 0, 100, 100}, {Units::Inch, 2, 1}, 100, 50},
        {"twips into inches", {Units::Inch, 0, 0, 4, 4}, {Units::Twip, 1440, 2880}, 2, 4},
        {"millimetres into a mapped geometry", {Units::Mapped, 0, 0, 30, 60}, {Units::Millimetre, 10, 10}, 30, 30},
        {"unknown frame units give nothing", {Units::Inch, 0, 0, 4, 4}, {static_cast<Units>(7), 1, 1}, 0, 0},
        {"zero frame gives nothing, not NaN", {Units::Millimetre, 0, 0, 100, 100}, {Units::Inch, 0, 0}, 0, 0},
        {"frame flat in width", {Units::Inch, 0, 0, 100, 100}, {Units::Inch, 0, 1}, 0, 100},
        {"zero geometry", {Units::Inch, 0, 0, 0, 0}, {Units::Inch, 2, 1}, 0, 0},
        {"zero geometry, zero frame", {Units::Inch, 0, 0, 0, 0}, {Units::Inch, 0, 0}, 0, 0},
    };
    // A zero frame or zero geometry gives 0 x 0 rather than the NaN of 0 / 0, and a frame flat in
    // width keeps the full height, giving 0 x 100.
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Geometry fitted = c.inside.Fit(c.frame);
        EXPECT_EQ(fitted.units, c.inside.units);
        EXPECT_EQ(fitted.cx, c.inside.cx);
        EXPECT_EQ(fitted.cy, c.inside.cy);
        EXPECT_DOUBLE_EQ(fitted.width, c.width);
        EXPECT_DOUBLE_EQ(fitted.height, c.height);
    }
}

// Sizing ignores the turn: a 1 x 2 frame fitted into an eighth-turned 4 x 4 geometry gives 2 x 4,
// and the 0.125 turn is carried over unchanged.
TEST(GeometryFit, KeepsTheRotation)
{
    const Geometry fitted = Geometry(Units::Inch, 1, 1, 4, 4, 0.125).Fit(ParentFrame(Units::Inch, 1, 2));
    EXPECT_EQ(fitted.rotation, 0.125);
    EXPECT_EQ(fitted.width, 2);
    EXPECT_EQ(fitted.height, 4);
}

// The exception is caught as the base oztimage_exception and its dynamic type is then checked, so
// a throw of any other subclass fails the EXPECT_NE.
TEST(GeometryFit, RelativeGeometryCannotBeAParent)
{
    const Geometry relative(Units::Parent, 0.5, 0.5, 1, 1);
    try {
        relative.Fit(ParentFrame(Units::Inch, 1, 1));
        FAIL() << "no exception";
    } catch (const oztImage::oztimage_exception& e) {
        EXPECT_NE(dynamic_cast<const oztImage::IllegalParentFrameUnits*>(&e), nullptr);
        EXPECT_EQ(std::string(e.what()), "Illegal parent frame units");
    }
}

// Both frames default to Parent units: the parent frame to 1 x 1 with no rotation, and the anchor
// to the middle, (0.5, 0.5).
TEST(Records, DefaultsOfTheFrames)
{
    const ParentFrame frame;
    EXPECT_EQ(frame.units, Units::Parent);
    EXPECT_EQ(frame.width, 1.0);
    EXPECT_EQ(frame.height, 1.0);
    EXPECT_EQ(frame.rotation, 0.0);
    const Point anchor;
    EXPECT_EQ(anchor.units, Units::Parent);
    EXPECT_EQ(anchor.x, 0.5);
    EXPECT_EQ(anchor.y, 0.5);
}

} // namespace
