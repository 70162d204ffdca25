#include "platform/gdi/polygon_clip.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gdi {
namespace {

struct Point {
    double x, y;
};

// One side of the clip rectangle: a point is inside when `axis` (0 for x,
// 1 for y) is on the inner side of `limit`.
struct Side {
    int axis;
    double limit;
    bool keepBelow;
    bool Inside(const Point& p) const
    {
        const double v = axis == 0 ? p.x : p.y;
        return keepBelow ? v <= limit : v >= limit;
    }
    Point Crossing(const Point& a, const Point& b) const
    {
        const double av = axis == 0 ? a.x : a.y;
        const double bv = axis == 0 ? b.x : b.y;
        const double ao = axis == 0 ? a.y : a.x;
        const double bo = axis == 0 ? b.y : b.x;
        // Halved, the differences of coordinates near the ends of the double
        // range stay finite; halving is exact, so t is the same as unhalved.
        const double t = (limit * 0.5 - av * 0.5) / (bv * 0.5 - av * 0.5);
        const double span = bo - ao;
        const double other = std::isfinite(span) ? ao + t * span : ao * (1 - t) + bo * t;
        if (axis == 0)
            return Point{limit, other};
        return Point{other, limit};
    }
};

std::vector<Point> ClipToSide(const std::vector<Point>& in, const Side& side)
{
    std::vector<Point> out;
    out.reserve(in.size() + 2);
    for (size_t i = 0; i < in.size(); ++i) {
        const Point& from = in[i];
        const Point& to = in[(i + 1) % in.size()];
        const bool fromInside = side.Inside(from);
        const bool toInside = side.Inside(to);
        if (fromInside != toInside)
            out.push_back(side.Crossing(from, to));
        if (toInside)
            out.push_back(to);
    }
    return out;
}

bool Within(const QPoint& p, const QRect& bounds)
{
    return p.x() >= bounds.left() && p.x() <= bounds.right() + 1 && p.y() >= bounds.top() &&
           p.y() <= bounds.bottom() + 1;
}

} // namespace

QPolygon ClipPolygon(const QPolygonF& polygon, const QRect& bounds)
{
    const bool finite = std::all_of(polygon.begin(), polygon.end(), [](const QPointF& p) {
        return std::isfinite(p.x()) && std::isfinite(p.y());
    });
    if (!finite)
        return QPolygon();
    // Points that round into `bounds` are only rounded, as a polygon that was
    // never cut; |v| < 2^31 keeps that rounding within int.
    const bool inside = std::all_of(polygon.begin(), polygon.end(), [&](const QPointF& p) {
        return std::fabs(p.x()) < 2147483647.0 && std::fabs(p.y()) < 2147483647.0 && Within(p.toPoint(), bounds);
    });
    if (inside)
        return polygon.toPolygon();
    std::vector<Point> points;
    points.reserve(static_cast<size_t>(polygon.size()));
    for (const QPointF& p : polygon)
        points.push_back(Point{p.x(), p.y()});
    // Right and bottom edges of a QRect are its last pixels; the polygon may
    // reach one past them, to the far side of those pixels.
    const Side sides[] = {{0, static_cast<double>(bounds.left()), false},
                          {0, static_cast<double>(bounds.right()) + 1, true},
                          {1, static_cast<double>(bounds.top()), false},
                          {1, static_cast<double>(bounds.bottom()) + 1, true}};
    for (const Side& side : sides) {
        if (points.empty())
            break;
        points = ClipToSide(points, side);
    }
    QPolygon out;
    out.reserve(static_cast<int>(points.size()));
    for (const Point& p : points)
        out << QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    return out;
}

QPolygon ClipPolygon(const QPolygon& polygon, const QRect& bounds)
{
    if (std::all_of(polygon.begin(), polygon.end(), [&](const QPoint& p) { return Within(p, bounds); }))
        return polygon;
    return ClipPolygon(QPolygonF(polygon), bounds);
}

QRect PolygonBounds(const QRect& device)
{
    const int margin = std::max({device.width(), device.height(), 64});
    return device.adjusted(-margin, -margin, margin, margin);
}

QRect RegionBounds()
{
    constexpr int reach = 1 << 15;
    return QRect(QPoint(-reach, -reach), QPoint(2 * reach - 1, 2 * reach - 1));
}

} // namespace gdi
