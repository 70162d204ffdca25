// Frames of the image namespace: where an image sits (a geometry), the frame
// it was made for (a parent frame) and an anchor in it (a point). The three
// records pass by pointer between the station, the image runtime and the
// image library, so their memory layout is fixed; the padding after the
// units code is a named field that is always zero, so a record copied byte
// for byte never carries stray bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/types.h"
#include "oztImage/Units.h"

namespace oztImage {

struct Point {
    Units units = Units::Parent;
    std::uint32_t padding = 0;
    double x = 0.5;
    double y = 0.5;

    Point() = default;
    Point(Units units, double x, double y) : units(units), x(x), y(y) {}
};

struct ParentFrame {
    Units units = Units::Parent;
    std::uint32_t padding = 0;
    double width = 1.0;
    double height = 1.0;
    // The third value: 0 when made here; the page renderer takes it as the
    // rotation of the page area.
    double rotation = 0.0;

    ParentFrame() = default;
    ParentFrame(Units units, double width, double height, double rotation = 0.0)
        : units(units), width(width), height(height), rotation(rotation)
    {
    }
};

struct Geometry {
    Units units = Units::Mapped;
    std::uint32_t padding = 0;
    double cx = 0.0;
    double cy = 0.0;
    double width = 0.0;
    double height = 0.0;
    // Fraction of a full turn, in the sense of RotatePoint.
    double rotation = 0.0;

    Geometry() = default;
    Geometry(Units units, double cx, double cy, double width, double height, double rotation = 0.0)
        : units(units), cx(cx), cy(cy), width(width), height(height), rotation(rotation)
    {
    }

    // The corners turned about the centre by the rotation, in this geometry's units.
    Point GetTopLeft() const;
    Point GetTopRight() const;
    Point GetBottomLeft() const;
    Point GetBottomRight() const;

    // The axis-aligned box around the turned rectangle: same units and
    // centre, rotation 0.
    Geometry GetBounds() const;

    // The largest frame of the parent frame's aspect ratio that fits in this
    // geometry, centred and turned as this geometry. Raises
    // IllegalParentFrameUnits when this geometry is itself in fractions of a
    // parent. A frame without extent gives a size of zero.
    Geometry Fit(const ParentFrame& frame) const;

    // The whole-pixel rectangle of an unrotated geometry in device units:
    // edges rounded half away from zero, then one edge moved by a pixel when
    // needed so that the rectangle keeps the rounded width and height.
    RECT GetRect() const;
};

static_assert(sizeof(Point) == 24 && offsetof(Point, x) == 8 && offsetof(Point, y) == 16);
static_assert(sizeof(ParentFrame) == 32 && offsetof(ParentFrame, width) == 8 &&
              offsetof(ParentFrame, height) == 16 && offsetof(ParentFrame, rotation) == 24);
static_assert(sizeof(Geometry) == 48 && offsetof(Geometry, units) == 0 && offsetof(Geometry, cx) == 8 &&
              offsetof(Geometry, cy) == 16 && offsetof(Geometry, width) == 24 &&
              offsetof(Geometry, height) == 32 && offsetof(Geometry, rotation) == 40);
static_assert(sizeof(Units) == 4);

struct RotatedPoint {
    double x;
    double y;
};

// Turns (x, y) about (cx, cy) by a fraction of a full turn. The quarter
// positions are exact; other angles are rounded to 5 decimals so that
// corners computed twice compare equal.
RotatedPoint RotatePoint(double x, double y, double cx, double cy, double rotation);

// Rounds half away from zero to 5 decimals.
double Round5(double value);

} // namespace oztImage
