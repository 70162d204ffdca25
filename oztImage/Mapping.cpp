#include "oztImage/Mapping.h"

#include "oztImage/ImageExceptions.h"

namespace oztImage {

Mapping::Mapping(const Geometry& geometry, const RECT& rect)
{
    if (geometry.rotation != 0.0)
        throw IllegalMappingParameter();
    // In double: the extent of a rectangle with 32-bit edges need not fit in 32 bits.
    const double width = static_cast<double>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    scaleX = geometry.width / width;
    scaleY = geometry.height / height;
    source = Point(geometry.units, geometry.cx, geometry.cy);
    device = Point(Units::Pixels, width * 0.5 + rect.left, height * 0.5 + rect.top);
}

} // namespace oztImage
