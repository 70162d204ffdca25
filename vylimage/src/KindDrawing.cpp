/*
 * Shared steps of the kinds' drawing: a visibility test that also refuses geometry in parent-frame
 * units, a turn about the geometry's unturned device rectangle, the design-view paint test, and an
 * outline kept inside its rectangle.
 */
#include "vylimage/src/KindDrawing.h"

#include "oztImage/DeviceMapping.h"
#include "oztImage/ImageExceptions.h"
#include "oztImage/ImageFlags.h"
#include "platform/gdi/draw.h"

namespace vylimage {

bool BeginKindDrawing(const ImageDrawContext& context, const oztImage::Geometry& geometry)
{
    if (!IsVisible(context, geometry))
        return false;
    // The units are checked only after visibility, so an invisible geometry in parent units is
    // skipped instead of raising.
    if (geometry.units == oztImage::Units::Parent)
        throw oztImage::IllegalParentFrameUnits();
    return true;
}

WorldRotation TurnAboutGeometry(HDC dc, const ImageDrawContext& context, const oztImage::Geometry& geometry)
{
    return WorldRotation(dc, geometry.rotation, oztImage::UnturnedRect(oztImage::MapToDevice(context, geometry)));
}

bool PaintsInDesignView(int drawFlags)
{
    return (drawFlags & oztImage::kDrawDesignView) && !(drawFlags & oztImage::kDrawOutlineOnly);
}

void DrawOutline(HDC dc, const RECT& rect)
{
    const POINT corners[] = {{rect.left, rect.top},
                             {rect.right - 1, rect.top},
                             {rect.right - 1, rect.bottom - 1},
                             {rect.left, rect.bottom - 1},
                             {rect.left, rect.top}};
    // Five points, the last repeating the first, so the outline closes.
    Polyline(dc, corners, 5);
}

} // namespace vylimage
