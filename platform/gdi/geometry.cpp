/*
 * Maps logical points and rectangles to device pixels and classifies regions. Axis-aligned
 * transforms produce plain rectangles. Turned transforms produce polygon regions that are clipped
 * to the device first.
 */
#include "platform/gdi/geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/polygon_clip.h"

namespace gdi {

namespace {
int Round(double v)
{
    // Values outside ±1e9 are pinned to that bound, and NaN becomes -1e9, so the int conversion
    // cannot overflow.
    if (!(v > -1e9 && v < 1e9))
        return v > 0 ? 1000000000 : -1000000000;
    return static_cast<int>(std::lround(v));
}
} // namespace

QPoint MapPoint(const QTransform& t, int x, int y)
{
    const QPointF p = t.map(QPointF(x, y));
    return QPoint(Round(p.x()), Round(p.y()));
}

QRect NormalRect(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // Right and bottom are exclusive, so (0, 0, 10, 5) gives a 10 x 5 rectangle, and equal edges
    // give an empty one.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPolygonF MapCorners(const QTransform& t, const RECT& r)
{
    QPolygonF corners;
    corners << QPointF(r.left, r.top) << QPointF(r.right, r.top) << QPointF(r.right, r.bottom)
            << QPointF(r.left, r.bottom);
    return t.map(corners);
}

QRegion MapRect(const QTransform& t, const RECT& rect, const QRect& device)
{
    // Normalising the two mapped corners also covers mirrored axes, where right maps left of left.
    if (IsAxisAligned(t)) {
        const QPoint a = MapPoint(t, rect.left, rect.top);
        const QPoint b = MapPoint(t, rect.right, rect.bottom);
        const QRect r = NormalRect(a.x(), a.y(), b.x(), b.y());
        return r.isEmpty() ? QRegion() : QRegion(r);
    }
    // Cut before rounding: corners past the range of int keep their place.
    return QRegion(ClipPolygon(MapCorners(t, rect), PolygonBounds(device)), Qt::WindingFill);
}

int RegionType(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace gdi
