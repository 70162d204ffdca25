#include "vylimage/src/ClipRegion.h"

#include "oztImage/ClipFrames.h"
#include "oztImage/DeviceMapping.h"
#include "platform/gdi/clip.h"
#include "platform/gdi/region.h"
#include "platform/gdi/transform.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/OztException.h"

namespace vylimage {

namespace {

gdi::RegionHandle Polygon(const ImageDrawContext& context, const oztImage::Geometry& geometry)
{
    const oztImage::Geometry device = oztImage::MapToDevice(context, geometry);
    const oztImage::Point corners[] = {device.GetTopLeft(), device.GetTopRight(), device.GetBottomRight(),
                                       device.GetBottomLeft()};
    POINT points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = oztImage::DevicePixel(corners[i]);
    gdi::RegionHandle region(CreatePolygonRgn(points, 4, WINDING));
    if (!region)
        ThrowOleException(E_OUTOFMEMORY, "ImageClip", __LINE__);
    return region;
}

} // namespace

gdi::RegionHandle MakeClipRegion(HDC dc, const ImageDrawContext& context, const ImageClipFrame& clip)
{
    const std::vector<oztImage::Geometry> geometries = oztImage::ClipGeometries(clip);
    if (geometries.empty())
        return {};
    gdi::RegionHandle region = Polygon(context, geometries.front());
    for (size_t i = 1; i < geometries.size(); ++i) {
        const gdi::RegionHandle next = Polygon(context, geometries[i]);
        if (CombineRgn(region.get(), region.get(), next.get(), RGN_AND) == RGN_ERROR)
            ThrowOleException(E_FAIL, "ImageClip", __LINE__);
    }
    POINT window{}, viewport{};
    GetWindowOrgEx(dc, &window);
    GetViewportOrgEx(dc, &viewport);
    OffsetRgn(region.get(), viewport.x - window.x, viewport.y - window.y);
    return region;
}

ClipSelection::ClipSelection(HDC dc, const ImageDrawContext& context, const ImageClipFrame& clip)
    : dc_(dc), region_(MakeClipRegion(dc, context, clip))
{
    SelectClipRgn(dc_, region_.get());
}

ClipSelection::~ClipSelection()
{
    SelectClipRgn(dc_, nullptr);
}

} // namespace vylimage
