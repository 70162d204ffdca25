/*
 * Locates an image's anchor in its geometry: offset from the unturned top-left corner, as
 * fractions or converted units, then rotated about the centre.
 */
#include "oztImage/ChildFrame.h"

#include "oztImage/ImageExceptions.h"

namespace oztImage {

namespace {

bool IsLength(Units units)
{
    return units == Units::Inch || units == Units::Millimetre || units == Units::Twip;
}

bool IsPixels(Units units)
{
    return units == Units::Mapped || units == Units::Pixels;
}

} // namespace

Point LocateChildFrame(const Geometry& geometry, const Point& child)
{
    if (geometry.units == Units::Parent)
        throw IllegalParentFrameUnits();
    // The unturned corner is the centre minus half the size: cx 5 and width 4 give left 3.
    const double left = geometry.cx - geometry.width / 2;
    const double top = geometry.cy - geometry.height / 2;
    double x = 0.0;
    double y = 0.0;
    if (child.units == Units::Parent) {
        // Fractions scale the size: x 0.5 then gives 3 + 0.5 * 4 = 5, the centre.
        x = left + child.x * geometry.width;
        y = top + child.y * geometry.height;
    } else if ((IsLength(child.units) && IsLength(geometry.units)) ||
               (IsPixels(child.units) && IsPixels(geometry.units))) {
        x = left + ConvertUnits(child.x, child.units, geometry.units);
        y = top + ConvertUnits(child.y, child.units, geometry.units);
    } else {
        throw IllegalChildFrameUnits();
    }
    // Turning last makes the anchor follow the geometry's rotation.
    const RotatedPoint turned = RotatePoint(x, y, geometry.cx, geometry.cy, geometry.rotation);
    return Point(geometry.units, turned.x, turned.y);
}

} // namespace oztImage
