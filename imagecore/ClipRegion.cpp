#include "imagecore/ClipRegion.h"

#include "imagecore/ChildPlacement.h"
#include "imagecore/GdiHandles.h"
#include "imagecore/ImageError.h"
#include "oztImage/DeviceMapping.h"
#include "platform/gdi/clip.h"
#include "platform/gdi/region.h"
#include "platform/gdi/transform.h"
#include "platform/win32/hresult.h"

namespace imagecore {

bool IntersectClipFrame(HDC dc, const ImageDrawContext& context, const ImageClipFrame& clip)
{
    for (const oztImage::Geometry& geometry : ClipGeometries(clip)) {
        const oztImage::Geometry device = oztImage::MapToDevice(context, geometry);
        POINT corners[] = {oztImage::DevicePixel(device.GetTopLeft()), oztImage::DevicePixel(device.GetTopRight()),
                           oztImage::DevicePixel(device.GetBottomRight()),
                           oztImage::DevicePixel(device.GetBottomLeft())};
        // Regions are in device pixels; the geometry was mapped to the
        // DC's logical coordinates.
        if (!LPtoDP(dc, corners, 4))
            throw ImageError(E_INVALIDARG, "the device context cannot be used");
        RegionHandle region(CreatePolygonRgn(corners, 4, WINDING));
        if (!region)
            throw ImageError(E_OUTOFMEMORY, "no clip region");
        const int type = ExtSelectClipRgn(dc, region.get(), RGN_AND);
        if (type == RGN_ERROR)
            throw ImageError(E_FAIL, "the clip region cannot be selected");
        if (type == NULLREGION)
            return false;
    }
    return true;
}

} // namespace imagecore
