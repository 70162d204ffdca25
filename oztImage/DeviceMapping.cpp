/*
 * Maps geometries and points into device pixels: a value is converted into the context's units,
 * measured from the context origin, divided by units per pixel and moved to the device origin,
 * then rounded into GDI points and rectangles.
 */
#include "oztImage/DeviceMapping.h"

#include <cmath>
#include <limits>

namespace oztImage {

bool IsUsableContext(const ImageDrawContext& context)
{
    // A zero or non-finite scale would make the divisions in the mapping infinite or NaN.
    const auto usable = [](double scale) { return std::isfinite(scale) && scale != 0.0; };
    return usable(context.unitsPerPixelX) && usable(context.unitsPerPixelY);
}

Geometry MapToDevice(const ImageDrawContext& context, const Geometry& geometry)
{
    const Units to = context.units;
    const double cx = ConvertUnits(geometry.cx, geometry.units, to);
    const double cy = ConvertUnits(geometry.cy, geometry.units, to);
    const double width = ConvertUnits(geometry.width, geometry.units, to);
    const double height = ConvertUnits(geometry.height, geometry.units, to);
    // At 0.25 or 0.75 turns the width runs along the device's y axis, so the scales swap: width
    // 100 at 2 units per y pixel gives 50.
    const bool quarter = geometry.rotation == 0.25 || geometry.rotation == 0.75;
    const double scaleWidth = quarter ? context.unitsPerPixelY : context.unitsPerPixelX;
    const double scaleHeight = quarter ? context.unitsPerPixelX : context.unitsPerPixelY;
    return Geometry(Units::Mapped, context.deviceOriginX + (cx - context.originX) / context.unitsPerPixelX,
                    context.deviceOriginY + (cy - context.originY) / context.unitsPerPixelY, width / scaleWidth,
                    height / scaleHeight, geometry.rotation);
}

Point MapPointToDevice(const ImageDrawContext& context, Units units, double x, double y)
{
    const double px = ConvertUnits(x, units, context.units);
    const double py = ConvertUnits(y, units, context.units);
    return Point(Units::Mapped, context.deviceOriginX + (px - context.originX) / context.unitsPerPixelX,
                           context.deviceOriginY + (py - context.originY) / context.unitsPerPixelY);
}

namespace {

LONG PixelCoordinate(double value)
{
    // NaN maps to 0; other values are clamped into LONG's range before rounding, so the cast
    // cannot overflow.
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<LONG>::min();
    constexpr double highest = std::numeric_limits<LONG>::max();
    return static_cast<LONG>(std::round(std::fmin(std::fmax(value, lowest), highest)));
}

} // namespace

POINT DevicePixel(const Point& point)
{
    return POINT{PixelCoordinate(point.x), PixelCoordinate(point.y)};
}

RECT DeviceBounds(const Geometry& device)
{
    return device.GetBounds().GetRect();
}

RECT UnturnedRect(const Geometry& device)
{
    // Zero rotation gives the rectangle the geometry covers before it is turned.
    return Geometry(device.units, device.cx, device.cy, device.width, device.height, 0.0).GetRect();
}

} // namespace oztImage
