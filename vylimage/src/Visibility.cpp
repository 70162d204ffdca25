/*
 * Maps a geometry to device pixels and meets it with the context's device rectangle; IsVisible
 * combines both, so an empty meeting means nothing to draw.
 */
#include "vylimage/src/Visibility.h"

#include "oztImage/DeviceMapping.h"
#include "platform/gdi/rect.h"

namespace vylimage {

RECT DeviceRect(const ImageDrawContext& context, const oztImage::Geometry& geometry)
{
    return oztImage::DeviceBounds(oztImage::MapToDevice(context, geometry));
}

RECT VisiblePart(const ImageDrawContext& context, const RECT& rect)
{
    RECT part{};
    // IntersectRect leaves part empty when the rectangles do not meet.
    IntersectRect(&part, &rect, &context.deviceRect);
    return part;
}

bool IsVisible(const ImageDrawContext& context, const oztImage::Geometry& geometry)
{
    const RECT part = VisiblePart(context, DeviceRect(context, geometry));
    return !IsRectEmpty(&part);
}

} // namespace vylimage
