/*
 * Builds GDI clip regions for clip frames and selects them on a DC. MakeClipRegion takes the
 * geometries of a frame and turns each into a four-corner device polygon through Polygon, then
 * intersects those polygons. DevicePolygonRegion cuts each polygon to the device's pixels in page
 * coordinates before it makes the region, then shifts the region to device coordinates.
 * ClipSelection selects the result for its lifetime and clears the clip in its destructor.
 */
#include "vylimage/src/ClipRegion.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <QPolygon>

#include "oztImage/ClipFrames.h"
#include "oztImage/DeviceMapping.h"
#include "platform/gdi/clip.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/polygon_clip.h"
#include "platform/gdi/region.h"
#include "platform/gdi/transform.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/OztException.h"

namespace vylimage {

namespace {

// Where a DC's device pixels lie in its page coordinates (device pixels less
// the offset from window to viewport), clamped so that the margin added
// around them stays within int.
QRect DeviceInPage(HDC dc, const POINT& offset)
{
    static constexpr long long kFar = std::numeric_limits<int>::max() / 4;
    // The sums are done in long long and clamped before narrowing, so width - offset.x cannot
    // overflow int even for offsets near int's limits.
    const auto place = [](long long v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    const long long width = std::max(GetDeviceCaps(dc, HORZRES), 0);
    const long long height = std::max(GetDeviceCaps(dc, VERTRES), 0);
    // Device pixel 0 sits at page -offset.x. For example, viewport 10 and window 0 give offset 10,
    // so a 1920-wide device covers page columns -10 to 1909.
    const int left = place(-static_cast<long long>(offset.x));
    const int top = place(-static_cast<long long>(offset.y));
    const int right = place(width - offset.x);
    const int bottom = place(height - offset.y);
    // QRect corners are inclusive, hence right - 1 and bottom - 1; a device of width 0 gives an
    // empty QRect.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

gdi::RegionHandle Polygon(HDC dc, const ImageDrawContext& context, const oztImage::Geometry& geometry)
{
    const oztImage::Geometry device = oztImage::MapToDevice(context, geometry);
    const oztImage::Point corners[] = {device.GetTopLeft(), device.GetTopRight(), device.GetBottomRight(),
                                       device.GetBottomLeft()};
    POINT points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = oztImage::DevicePixel(corners[i]);
    return DevicePolygonRegion(dc, points, 4, "ImageClip");
}

} // namespace

gdi::RegionHandle DevicePolygonRegion(HDC dc, const POINT* points, int count, const char* source)
{
    POINT window{}, viewport{};
    GetWindowOrgEx(dc, &window);
    GetViewportOrgEx(dc, &viewport);
    // Adding offset turns page coordinates into device ones, and OffsetRgn below relies on this.
    const POINT offset{viewport.x - window.x, viewport.y - window.y};
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    polygon = gdi::ClipPolygon(polygon, gdi::PolygonBounds(DeviceInPage(dc, offset)));
    std::vector<POINT> cut;
    for (const QPoint& p : polygon)
        cut.push_back(POINT{p.x(), p.y()});
    // The region is built from page coordinates and then moved by offset, because SelectClipRgn
    // takes device coordinates.
    gdi::RegionHandle region(CreatePolygonRgn(cut.data(), static_cast<int>(cut.size()), WINDING));
    // A handle that cannot be made throws, naming the caller's source.
    if (!region)
        ThrowOleException(E_OUTOFMEMORY, source, __LINE__);
    OffsetRgn(region.get(), offset.x, offset.y);
    return region;
}

gdi::RegionHandle MakeClipRegion(HDC dc, const ImageDrawContext& context, const ImageClipFrame& clip)
{
    const std::vector<oztImage::Geometry> geometries = oztImage::ClipGeometries(clip);
    // A frame with no geometries yields a null handle.
    if (geometries.empty())
        return {};
    gdi::RegionHandle region = Polygon(dc, context, geometries.front());
    // Each further geometry narrows the region by intersection, so what remains is only where
    // every polygon overlaps. An empty intersection is not an error; only RGN_ERROR throws.
    for (size_t i = 1; i < geometries.size(); ++i) {
        const gdi::RegionHandle next = Polygon(dc, context, geometries[i]);
        if (CombineRgn(region.get(), region.get(), next.get(), RGN_AND) == RGN_ERROR)
            ThrowOleException(E_FAIL, "ImageClip", __LINE__);
    }
    return region;
}

ClipSelection::ClipSelection(HDC dc, const ImageDrawContext& context, const ImageClipFrame& clip)
    : dc_(dc), region_(MakeClipRegion(dc, context, clip))
{
    SelectClipRgn(dc_, region_.get());
}

ClipSelection::~ClipSelection()
{
    // This clears the clip entirely rather than restoring any earlier one. region_ is deleted only
    // after this body runs, so it is no longer selected when it goes.
    SelectClipRgn(dc_, nullptr);
}

} // namespace vylimage
