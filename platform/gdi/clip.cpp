/*
 * Keeps the DC's clip as a QRegion in device pixels inside DcState, with hasClip telling whether
 * any clip is set. Rectangles arrive in logical coordinates and are mapped through LogicalToDevice
 * before they meet the clip. Combine merges a region into the current clip by mode, treating "no
 * clip" as the whole drawable area. The queries intersect the clip with that area, so nothing
 * outside the surface ever counts as visible.
 */
#include "platform/gdi/clip.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/device_context.h"
#include "platform/gdi/geometry.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace gdi {
namespace {

// The area drawing may reach when there is no clip region.
QRegion Unclipped(const DeviceContext& dc)
{
    // With a surface, its pixel size. Otherwise the device caps, raised to at least 1 by 1 so zero
    // caps never give an empty area.
    if (const Raster* raster = dc.Surface())
        return QRegion(0, 0, raster->Width(), raster->Height());
    return QRegion(0, 0, std::max(dc.Caps().width, 1), std::max(dc.Caps().height, 1));
}

// Without a clip, the current region is the whole unclipped area. RGN_AND with a rectangle
// therefore clips to that rectangle, and RGN_DIFF cuts it out of the full surface. On success
// hasClip becomes true even when the result is empty. An unknown mode leaves the clip as it was.
int Combine(DeviceContext& dc, const QRegion& region, int mode)
{
    DcState& s = dc.State();
    const QRegion current = s.hasClip ? s.clip : Unclipped(dc);
    QRegion result;
    switch (mode) {
    case RGN_AND: result = current.intersected(region); break;
    case RGN_OR: result = current.united(region); break;
    case RGN_XOR: result = current.xored(region); break;
    case RGN_DIFF: result = current.subtracted(region); break;
    case RGN_COPY: result = region; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return RGN_ERROR;
    }
    s.hasClip = true;
    s.clip = result;
    return RegionType(result);
}

} // namespace
} // namespace gdi

using namespace gdi;

int SelectClipRgn(HDC hdc, HRGN region)
{
    return ExtSelectClipRgn(hdc, region, RGN_COPY);
}

int ExtSelectClipRgn(HDC hdc, HRGN handle, int mode)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return RGN_ERROR;
    // A null region may only remove clipping, and only with RGN_COPY. The result is then reported
    // as SIMPLEREGION.
    if (!handle) {
        if (mode != RGN_COPY) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return RGN_ERROR;
        }
        dc->State().hasClip = false;
        dc->State().clip = QRegion();
        return SIMPLEREGION;
    }
    auto region = LookupAs<RegionObject>(handle);
    if (!region)
        return RGN_ERROR;
    return Combine(*dc, region->region, mode);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return RGN_ERROR;
    const RECT rect{left, top, right, bottom};
    // The rectangle is turned into device pixels first, because the clip it is intersected with is
    // kept in device pixels.
    return Combine(*dc, MapRect(dc->LogicalToDevice(), rect, Unclipped(*dc).boundingRect()), RGN_AND);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return RGN_ERROR;
    const RECT rect{left, top, right, bottom};
    return Combine(*dc, MapRect(dc->LogicalToDevice(), rect, Unclipped(*dc).boundingRect()), RGN_DIFF);
}

int OffsetClipRgn(HDC hdc, int dx, int dy)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return RGN_ERROR;
    DcState& s = dc->State();
    // With no clip there is nothing to move. SIMPLEREGION is returned and no clip is created.
    if (!s.hasClip)
        return SIMPLEREGION;
    // The offset is logical: its length in device pixels.
    const QTransform t = dc->LogicalToDevice();
    // Subtracting the mapped origin drops the translation and keeps only the scale. Example: with
    // a scale of 2, dx = 3 moves the clip by 6 device pixels. A result of 1.5 rounds to 2.
    const QPointF d = t.map(QPointF(dx, dy)) - t.map(QPointF(0, 0));
    s.clip.translate(static_cast<int>(std::lround(d.x())), static_cast<int>(std::lround(d.y())));
    return RegionType(s.clip);
}

int GetClipBox(HDC hdc, RECT* box)
{
    auto dc = LookupDC(hdc);
    if (!dc || !box)
        return RGN_ERROR;
    const DcState& s = dc->State();
    // Parts of the clip outside the surface do not count toward the box.
    const QRegion visible = s.hasClip ? s.clip.intersected(Unclipped(*dc)) : Unclipped(*dc);
    if (visible.isEmpty()) {
        *box = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    const QRect r = visible.boundingRect();
    bool invertible = false;
    const QTransform back = dc->LogicalToDevice().inverted(&invertible);
    // A transform that cannot be inverted gives no logical box. The call fails and *box is left
    // unchanged.
    if (!invertible)
        return RGN_ERROR;
    const QRectF logical = back.mapRect(QRectF(r.left(), r.top(), r.width(), r.height()));
    *box = RECT{static_cast<LONG>(std::lround(logical.left())), static_cast<LONG>(std::lround(logical.top())),
                static_cast<LONG>(std::lround(logical.right())), static_cast<LONG>(std::lround(logical.bottom()))};
    // The type is that of the visible part, not of the stored clip.
    return RegionType(visible);
}

int GetClipRgn(HDC hdc, HRGN handle)
{
    auto dc = LookupDC(hdc);
    auto region = LookupAs<RegionObject>(handle);
    if (!dc || !region)
        return -1;
    // Without a clip, 0 is returned and the caller's region is not touched.
    if (!dc->State().hasClip)
        return 0;
    // This is the stored clip as it is, not cut to the surface as GetClipBox does.
    region->region = dc->State().clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return -1;
    // The point is tested in device pixels, the space the clip is kept in.
    const QPoint p = MapPoint(dc->LogicalToDevice(), x, y);
    const DcState& s = dc->State();
    const QRegion visible = s.hasClip ? s.clip.intersected(Unclipped(*dc)) : Unclipped(*dc);
    return visible.contains(p) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect)
{
    auto dc = LookupDC(hdc);
    if (!dc || !rect)
        return FALSE;
    const QRegion r = MapRect(dc->LogicalToDevice(), *rect, Unclipped(*dc).boundingRect());
    const DcState& s = dc->State();
    const QRegion visible = s.hasClip ? s.clip.intersected(Unclipped(*dc)) : Unclipped(*dc);
    // True when any part of the rectangle is visible, not only when all of it is.
    return visible.intersects(r) ? TRUE : FALSE;
}
