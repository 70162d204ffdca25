/*
 * Turns points about a centre by a fraction of a full turn, and builds the corners, axis-aligned
 * bounds and fitted frames of a Geometry on that. GetBounds takes the four corners only for angles
 * off the quarter positions, and Fit scales a parent frame by the smaller of its two axis ratios.
 */
#include "oztImage/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "oztImage/ImageExceptions.h"

namespace oztImage {

double Round5(double value)
{
    // The integer part is taken in double precision: a 32-bit integer would
    // overflow for lengths above about 21474 units (15 inches in twips).
    const double scaled = value * 100000.0;
    // Half away from zero: a scaled value of 2.5 becomes trunc(3.0) = 3, and -2.5 becomes
    // trunc(-3.0) = -3.
    return std::trunc(value >= 0 ? scaled + 0.5 : scaled - 0.5) / 100000.0;
}

RotatedPoint RotatePoint(double x, double y, double cx, double cy, double rotation)
{
    if (rotation == 0.0)
        return {x, y};
    // An offset (dx, dy) from the centre becomes (dy, -dx), the general formula below at c = 0, s
    // = 1: centre (0, 0) and point (1, 0) give (0, -1).
    if (rotation == 0.25)
        return {cx - cy + y, cx + cy - x};
    if (rotation == 0.5)
        return {2 * cx - x, 2 * cy - y};
    if (rotation == 0.75)
        return {cx + cy - y, cy - cx + x};
    // Whole turns are dropped; 1.25 takes this path and not the exact quarter one.
    const double angle = 2 * std::numbers::pi * (rotation - std::trunc(rotation));
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {Round5((x - cx) * c + cx + (y - cy) * s), Round5((y - cy) * c + cy - (x - cx) * s)};
}

namespace {

Point Corner(const Geometry& g, double dx, double dy)
{
    const RotatedPoint p = RotatePoint(g.cx + dx, g.cy + dy, g.cx, g.cy, g.rotation);
    return Point(g.units, p.x, p.y);
}

bool IsQuarterTurn(double rotation)
{
    return rotation == 0.25 || rotation == 0.75;
}

// The scale of one axis; a frame without extent on an axis does not limit it.
double AxisScale(double inside, double frame)
{
    return frame != 0 ? inside / frame : std::numeric_limits<double>::infinity();
}

} // namespace

Point Geometry::GetTopLeft() const
{
    return Corner(*this, -width / 2, -height / 2);
}

Point Geometry::GetTopRight() const
{
    return Corner(*this, width / 2, -height / 2);
}

Point Geometry::GetBottomLeft() const
{
    return Corner(*this, -width / 2, height / 2);
}

Point Geometry::GetBottomRight() const
{
    return Corner(*this, width / 2, height / 2);
}

Geometry Geometry::GetBounds() const
{
    Geometry bounds(units, cx, cy, width, height, 0.0);
    if (rotation == 0.0 || rotation == 0.5)
        return bounds;
    if (IsQuarterTurn(rotation)) {
        bounds.width = height;
        bounds.height = width;
        return bounds;
    }
    // A rectangle 2 by 1 at 0.125 turn gives a box of about 2.1213 on each side, 2 × (1 × 0.7071 +
    // 0.5 × 0.7071).
    const Point corners[] = {GetTopLeft(), GetTopRight(), GetBottomLeft(), GetBottomRight()};
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    bounds.width = right - left;
    bounds.height = bottom - top;
    return bounds;
}

Geometry Geometry::Fit(const ParentFrame& frame) const
{
    if (units == Units::Parent)
        throw IllegalParentFrameUnits();
    // A frame in fractions is first made absolute in this geometry's units: a frame 0.5 by 1 on a
    // 200 by 100 geometry becomes 100 by 100 before fitting.
    if (frame.units == Units::Parent)
        return Fit(ParentFrame(units, width * frame.width, height * frame.height, 0.0));

    double frameWidth = frame.width;
    double frameHeight = frame.height;
    double scale = 0.0;
    switch (frame.units) {
    case Units::Inch:
    case Units::Millimetre:
    case Units::Twip:
        if (units != Units::Mapped && units != Units::Pixels) {
            frameWidth = ConvertUnits(frameWidth, frame.units, units);
            frameHeight = ConvertUnits(frameHeight, frame.units, units);
        }
        [[fallthrough]];
    case Units::Mapped:
    case Units::Pixels:
        // Example in one unit: 400 by 300 with a frame 8 by 2 gives min(50, 150) = 50, so 400 by
        // 100. A frame 0 wide gives infinity on that axis and lets the other axis decide.
        scale = std::min(AxisScale(width, frameWidth), AxisScale(height, frameHeight));
        break;
    // Any other frame units leave the scale at 0, so the result has zero size.
    default:
        break;
    }
    // A frame with no extent at all sets no scale: it fits as nothing.
    if (std::isinf(scale))
        scale = 0.0;
    return Geometry(units, cx, cy, frameWidth * scale, frameHeight * scale, rotation);
}

} // namespace oztImage
