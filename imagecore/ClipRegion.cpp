#include "imagecore/ClipRegion.h"

#include <algorithm>
#include <vector>

#include "imagecore/ChildPlacement.h"
#include "imagecore/GdiHandles.h"
#include "imagecore/ImageError.h"
#include "oztImage/DeviceMapping.h"
#include "platform/gdi/clip.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/polygon_clip.h"
#include "platform/gdi/region.h"
#include "platform/gdi/transform.h"
#include "platform/win32/hresult.h"

namespace imagecore {

namespace {

// The polygon of device pixels cut to the neighbourhood of the DC's own: a
// frame whose corners lie billions of pixels off the device (or at the end
// of the range, from an infinite value) leaves a region no taller than that.
RegionHandle DevicePolygonRegion(HDC dc, const POINT* corners, int count)
{
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(corners[i].x, corners[i].y);
    const QRect device(0, 0, std::max(GetDeviceCaps(dc, HORZRES), 1), std::max(GetDeviceCaps(dc, VERTRES), 1));
    polygon = gdi::ClipPolygon(polygon, gdi::PolygonBounds(device));
    if (polygon.size() < 3) // wholly off the device: nothing of it shows
        return RegionHandle(CreateRectRgn(0, 0, 0, 0));
    std::vector<POINT> cut;
    for (const QPoint& p : polygon)
        cut.push_back(POINT{p.x(), p.y()});
    return RegionHandle(CreatePolygonRgn(cut.data(), static_cast<int>(cut.size()), WINDING));
}

} // namespace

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
        const RegionHandle region = DevicePolygonRegion(dc, corners, 4);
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
