/*
 * Builds the mapping fields of a draw context from a page area and a device rectangle, and
 * converts sizes and geometries with them. MakePageContext turns the rectangle into a centred
 * pixel geometry with DeviceGeometry and then fills the scales and origins with MakePageMapping.
 * MapSize and MapGeometry read those fields back.
 */
#include "tazu/page/PageMapping.h"

#include "oztImage/DeviceMapping.h"
#include "oztImage/ImageExceptions.h"

using oztImage::Geometry;
using oztImage::Units;

void MakePageMapping(ImageDrawContext& context, const Geometry& area, const Geometry& device)
{
    if (area.rotation != 0.0 || device.rotation != 0.0)
        throw oztImage::IllegalMappingParameter();
    context.units = area.units;
    // The scales are area units per device pixel: an area 8 inches wide on a device 800 pixels
    // wide gives 0.01 inch per pixel.
    context.unitsPerPixelX = area.width / device.width;
    context.unitsPerPixelY = area.height / device.height;
    context.originX = area.cx;
    context.originY = area.cy;
    context.deviceOriginX = device.cx;
    context.deviceOriginY = device.cy;
}

Geometry DeviceGeometry(const RECT& rect)
{
    // In double: a rectangle with 32-bit edges may be wider than 32 bits.
    const double width = static_cast<double>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    // The centre is the left or top edge plus half the size: RECT {100, 0, 300, 50} gives centre
    // (200, 25) and size 200 x 50.
    return Geometry(Units::Mapped, rect.left + width / 2, rect.top + height / 2, width, height, 0.0);
}

ImageDrawContext MakePageContext(const RECT& rect, const Geometry& area)
{
    ImageDrawContext context;
    context.deviceRect = rect;
    MakePageMapping(context, area, DeviceGeometry(rect));
    return context;
}

Geometry MapSize(const ImageDrawContext& context, const Geometry& size)
{
    const double width = ConvertUnits(size.width, size.units, context.units);
    const double height = ConvertUnits(size.height, size.units, context.units);
    // A quarter-turned size lies across the device's axes.
    const bool quarter = size.rotation == 0.25 || size.rotation == 0.75;
    // With 0.01 units per pixel on X and 0.02 on Y, a width of 2 turned by 0.25 becomes 2 / 0.02 =
    // 100 pixels. Other rotations use the scales unchanged.
    return Geometry(Units::Mapped, 0, 0, width / (quarter ? context.unitsPerPixelY : context.unitsPerPixelX),
                    height / (quarter ? context.unitsPerPixelX : context.unitsPerPixelY), size.rotation);
}

Geometry MapGeometry(const ImageDrawContext& context, const Geometry& geometry)
{
    return oztImage::MapToDevice(context, geometry);
}
