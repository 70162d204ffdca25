/*
 * Draws lines and filled shapes onto a DC's surface. Each public call goes through Drawing, which
 * looks up the DC and requires a surface. Logical points are mapped to device pixels with the DC's
 * logical-to-device transform. Shapes are filled through FillWithBrush with the brush's pattern
 * and stroked through Stroke. One-pixel pens are walked pixel by pixel in ThinLine, which carries
 * the dash phase across segments and tests the clip for each pixel. Wider pens and ellipse
 * outlines are drawn by QPainter through DevicePainter. Fills are cut to the DC's drawable region.
 */
#include "platform/gdi/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QPainterPath>

#include "platform/gdi/device_painter.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/polygon_clip.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace gdi {
namespace {

// Polyline and Polygon reject more than 1,048,576 points with ERROR_INVALID_PARAMETER.
constexpr int kMaxPoints = 1 << 20;

// The pen resolved into device terms for one drawing call; colours are three bytes, and WideStroke
// reads index 2 as red and index 0 as blue.
struct PenInfo {
    bool null = false;
    int width = 1; // device pixels
    int style = PS_SOLID;
    bool insideFrame = false;
    BYTE color[3]{};
    BYTE back[3]{};
    // When set, the gaps of a dashed one-pixel pen are painted in back.
    bool backOpaque = false;
};

// Returns false only when DeviceColor fails for the pen or background colour; callers report that
// as ERROR_INVALID_TRANSFORM.
bool ResolvePen(const DeviceContext& dc, PenInfo& pen)
{
    const PenObject& object = *dc.State().pen;
    pen.style = object.Style();
    pen.null = pen.style == PS_NULL;
    if (pen.null)
        return true;
    pen.insideFrame = pen.style == PS_INSIDEFRAME;
    const LONG logical = object.pen.lopnWidth.x;
    // Logical widths 0 and 1 both give a one-pixel pen, whatever the transform.
    if (logical <= 1) {
        pen.width = 1;
    } else {
        // A geometric width scales with the transform.
        const QTransform t = dc.LogicalToDevice();
        // Maps a vector rather than a point: subtracting the image of the origin removes
        // translation. Example: a uniform scale of 2 and a logical width of 3 give (6, 0), so a
        // width of 6.
        const QPointF v = t.map(QPointF(logical, 0)) - t.map(QPointF(0, 0));
        pen.width = std::max(1, static_cast<int>(std::lround(std::hypot(v.x(), v.y()))));
    }
    // Dashes exist only for one-pixel pens.
    if (pen.width > 1 && pen.style >= PS_DASH && pen.style <= PS_DASHDOTDOT)
        pen.style = PS_SOLID;
    pen.backOpaque = dc.State().bkMode == OPAQUE;
    return DeviceColor(dc, object.pen.lopnColor, pen.color) && DeviceColor(dc, dc.State().bkColor, pen.back);
}

// Whether a device pixel may be drawn, quick for the usual single rectangle.
class ClipTest {
public:
    // region_ is a reference, so the region must outlive the ClipTest; Stroke keeps it in a local
    // for that reason.
    explicit ClipTest(const QRegion& region) : region_(region), single_(region.rectCount() == 1)
    {
        if (single_)
            rect_ = region.boundingRect();
    }
    bool operator()(int x, int y) const
    {
        return single_ ? rect_.contains(x, y) : region_.contains(QPoint(x, y));
    }
    // Every pixel that may be drawn lies within.
    QRect Bounds() const { return single_ ? rect_ : region_.boundingRect(); }

private:
    const QRegion& region_;
    bool single_;
    QRect rect_;
};

// On and off run lengths of the dash styles, in pixels.
const std::vector<int>& DashPattern(int style)
{
    // An empty pattern has period 0, which ThinLine treats as always on.
    static const std::vector<int> solid{};
    // Each pattern alternates on and off runs, starting with on; the periods are 24 for dash, 6
    // for dot, and 24 for both dash-dot styles.
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
    }
}

// Whether a dash pattern of the given period is on at position p.
bool DashOn(const std::vector<int>& dashes, int p)
{
    // Subtracts run lengths until p falls inside one; runs at even indices are on. Example:
    // dashDot at p = 16 leaves 7 after 9, then 1 after 6, and 1 < 3 at index 2, so it is on.
    for (size_t i = 0; i < dashes.size(); ++i) {
        if (p < dashes[i])
            return (i % 2) == 0;
        p -= dashes[i];
    }
    // Reached only when p is at least the period; ThinLine always passes a value reduced modulo
    // the period.
    return false;
}

// Draws a one-pixel line from a to b (b drawn only when includeEnd); the
// dash phase runs on from segment to segment.
//
// The pixels are Bresenham's: step t of the major axis moves the minor axis
// floor((2 * minor * t + major) / (2 * major)) pixels. Computing each from
// t alone lets the walk start and stop where the major axis meets the
// clip's bounds: device points may lie anywhere in int's range, and a line
// from one end of it to the other is walked only across the device.
void ThinLine(Raster& raster, const ClipTest& clip, QPoint a, QPoint b, const PenInfo& pen, bool includeEnd,
              int& phase)
{
    const std::vector<int>& dashes = DashPattern(pen.style);
    int period = 0;
    for (int d : dashes)
        period += d;
    // The differences are 64-bit because two ints at opposite ends of their range differ by up to
    // 2^32.
    const std::int64_t dx = std::abs(std::int64_t{b.x()} - a.x());
    const std::int64_t dy = std::abs(std::int64_t{b.y()} - a.y());
    // Ties go to x, so a 45-degree line is x-major.
    const bool xMajor = dx >= dy;
    const std::int64_t major = std::max(dx, dy);
    const std::int64_t minor = std::min(dx, dy);
    const int majorStep = (xMajor ? a.x() < b.x() : a.y() < b.y()) ? 1 : -1;
    const int minorStep = (xMajor ? a.y() < b.y() : a.x() < b.x()) ? 1 : -1;
    const std::int64_t majorStart = xMajor ? a.x() : a.y();
    const std::int64_t minorStart = xMajor ? a.y() : a.x();
    // Steps 0 .. last are drawn; phase counts each of them, on or off the device.
    const std::int64_t last = includeEnd ? major : major - 1;

    const QRect bounds = clip.Bounds();
    std::int64_t first = 0;
    std::int64_t stop = last;
    // With empty bounds nothing is drawn, but the phase still advances below.
    if (bounds.isEmpty()) {
        stop = -1;
    } else {
        const std::int64_t low = xMajor ? bounds.left() : bounds.top();
        const std::int64_t high = xMajor ? bounds.right() : bounds.bottom();
        // The first and last steps at which the major coordinate lies within the bounds. Example:
        // a start of -10 stepping up into bounds 0 to 99 enters at t = 10 and leaves at t = 109.
        const std::int64_t enter = majorStep > 0 ? low - majorStart : majorStart - high;
        const std::int64_t leave = majorStep > 0 ? high - majorStart : majorStart - low;
        first = std::max<std::int64_t>(first, enter);
        stop = std::min(stop, leave);
    }
    for (std::int64_t t = first; t <= stop; ++t) {
        // 2 * minor * t can reach about 2^65, so the product is formed in 128 bits. Example: for
        // (0,0) to (5,2), t = 0 to 4 give minor steps 0, 0, 1, 1, 2.
        const std::int64_t minorSteps =
            major ? static_cast<std::int64_t>((__int128{2} * minor * t + major) / (__int128{2} * major)) : 0;
        const std::int64_t u = majorStart + majorStep * t;
        const std::int64_t v = minorStart + minorStep * minorSteps;
        const int x = static_cast<int>(xMajor ? u : v);
        const int y = static_cast<int>(xMajor ? v : u);
        // A clipped pixel still counts towards the dash position, because that position comes from
        // t.
        if (!clip(x, y))
            continue;
        const bool on = !period || DashOn(dashes, static_cast<int>((phase + t) % period));
        if (on)
            PutPixel(raster, x, y, pen.color);
        else if (pen.backOpaque)
            PutPixel(raster, x, y, pen.back);
    }
    // The phase advances by all last + 1 steps, drawn or clipped, so dashes line up whether or not
    // the line was cut. Example: a dot pen (period 6) over 10 steps leaves phase 4.
    if (period)
        phase = static_cast<int>((phase + last + 1) % period);
}

// Draws a solid line with round caps and joins and no antialiasing; the dash pattern and the
// background colour are not used here.
void WideStroke(DeviceContext& dc, const QPolygonF& points, bool closed, const PenInfo& pen)
{
    DevicePainter device(dc, false);
    QPainter& p = device.Painter();
    QPen qpen(QColor(pen.color[2], pen.color[1], pen.color[0]));
    qpen.setWidthF(pen.width);
    qpen.setCapStyle(Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);
    p.setPen(qpen);
    p.setBrush(Qt::NoBrush);
    // Pixel centres: device point (x, y) means the pixel whose centre is
    // (x + 0.5, y + 0.5).
    const QPolygonF centred = points.translated(0.5, 0.5);
    if (closed)
        p.drawPolygon(centred);
    else
        p.drawPolyline(centred);
}

// Strokes device points with the pen: an open polyline leaves its last
// point out, a closed one draws every vertex once.
void Stroke(DeviceContext& dc, const std::vector<QPoint>& points, bool closed, const PenInfo& pen)
{
    // A null pen or an empty point list draws nothing.
    if (pen.null || points.empty())
        return;
    Raster& raster = *dc.Surface();
    if (pen.width > 1) {
        QPolygonF polygon;
        for (const QPoint& p : points)
            polygon << QPointF(p);
        WideStroke(dc, polygon, closed, pen);
        return;
    }
    // The region is kept in a local because ClipTest holds only a reference to it.
    const QRegion region = dc.DrawableRegion();
    const ClipTest clip(region);
    // The phase starts at 0 on each call, so dashes restart with every LineTo or Polyline.
    int phase = 0;
    // Each segment omits its end, which the next segment draws as its start. With three points,
    // two segments are drawn and the last point is left out.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        ThinLine(raster, clip, points[i], points[i + 1], pen, false, phase);
    // The closing segment ends at the first point, which the first segment already drew, so each
    // vertex is drawn once.
    if (closed && points.size() > 1)
        ThinLine(raster, clip, points.back(), points.front(), pen, false, phase);
}

// Callers have already bounded count, so the reserve cannot be given a negative size.
std::vector<QPoint> MapPoints(const DeviceContext& dc, const POINT* points, int count)
{
    const QTransform t = dc.LogicalToDevice();
    std::vector<QPoint> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back(MapPoint(t, points[i].x, points[i].y));
    return out;
}

// 0xF0 is the PATCOPY raster operation: the brush pattern replaces the pixels.
bool FillWithBrush(DeviceContext& dc, const BrushObject& brush, const QRegion& area)
{
    Pattern pattern;
    if (!ResolveBrush(dc, brush, pattern)) {
        SetLastError(ERROR_INVALID_TRANSFORM);
        return false;
    }
    // The area is cut to the clip and the surface before filling.
    FillRegion(*dc.Surface(), area.intersected(dc.DrawableRegion()), pattern, 0xF0);
    return true;
}

// LookupDC sets the error for a bad handle. An information-only DC has no surface and fails with
// ERROR_INVALID_HANDLE before f runs.
template <class F>
BOOL Drawing(HDC hdc, F&& f)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (!dc->Surface()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return f(*dc) ? TRUE : FALSE;
}

// The device's pixels; Drawing has made sure there is a surface.
QRect SurfaceRect(const DeviceContext& dc)
{
    const Raster& surface = *dc.Surface();
    return QRect(0, 0, surface.Width(), surface.Height());
}

bool DrawPolygon(DeviceContext& dc, const std::vector<QPoint>& points)
{
    PenInfo pen;
    if (!ResolvePen(dc, pen)) {
        SetLastError(ERROR_INVALID_TRANSFORM);
        return false;
    }
    // Only the fill uses the clipped copy; the outline below keeps the original device points.
    QPolygon polygon;
    for (const QPoint& p : points)
        polygon << p;
    // Only what the surface can show is filled: a region of the whole of a
    // polygon billions of pixels tall would take gigabytes.
    polygon = ClipPolygon(polygon, PolygonBounds(SurfaceRect(dc)));
    // WINDING fills by nonzero winding; any other mode fills even-odd.
    const Qt::FillRule rule = dc.State().polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    // Two points skip the fill, but the closed outline is still drawn as a line there and back.
    if (points.size() >= 3 && !FillWithBrush(dc, *dc.State().brush, QRegion(polygon, rule)))
        return false;
    Stroke(dc, points, true, pen);
    return true;
}

} // namespace
} // namespace gdi

using namespace gdi;

// Stores a logical position without drawing, so no surface is needed.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->State().position;
    dc->State().position = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* position)
{
    auto dc = LookupDC(hdc);
    // A null output pointer fails without setting a last error.
    if (!dc || !position)
        return FALSE;
    *position = dc->State().position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    return Drawing(hdc, [&](DeviceContext& dc) {
        PenInfo pen;
        if (!ResolvePen(dc, pen)) {
            SetLastError(ERROR_INVALID_TRANSFORM);
            return false;
        }
        // The position is kept in logical coordinates and mapped now, so a transform change made
        // after MoveToEx applies to this line.
        const POINT from = dc.State().position;
        const POINT line[2] = {from, POINT{x, y}};
        Stroke(dc, MapPoints(dc, line, 2), false, pen);
        // The position moves only after a successful draw; if the pen fails, it stays where it
        // was.
        dc.State().position = POINT{x, y};
        return true;
    });
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    return Drawing(hdc, [&](DeviceContext& dc) {
        // A single point is rejected rather than drawn as nothing.
        if (!points || count < 2 || count > kMaxPoints) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        PenInfo pen;
        if (!ResolvePen(dc, pen)) {
            SetLastError(ERROR_INVALID_TRANSFORM);
            return false;
        }
        Stroke(dc, MapPoints(dc, points, count), false, pen);
        return true;
    });
}

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
    return Drawing(hdc, [&](DeviceContext& dc) {
        if (!points || count < 2 || count > kMaxPoints) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        return DrawPolygon(dc, MapPoints(dc, points, count));
    });
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    return Drawing(hdc, [&](DeviceContext& dc) {
        const QTransform t = dc.LogicalToDevice();
        const RECT logical{left, top, right, bottom};
        // A rotated or sheared transform turns the rectangle into a four-corner polygon, drawn
        // under the polygon rules.
        if (!IsAxisAligned(t)) {
            const QPolygonF corners = MapCorners(t, logical);
            std::vector<QPoint> points;
            for (const QPointF& p : corners)
                points.push_back(QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))));
            return DrawPolygon(dc, points);
        }
        PenInfo pen;
        if (!ResolvePen(dc, pen)) {
            SetLastError(ERROR_INVALID_TRANSFORM);
            return false;
        }
        const QRegion mapped = MapRect(t, logical, SurfaceRect(dc));
        if (mapped.isEmpty())
            return true;
        const QRect r = mapped.boundingRect();
        // With a null pen the fill loses its right column and bottom row. Example: a 10 x 10
        // rectangle fills 9 x 9.
        if (pen.null)
            return FillWithBrush(dc, *dc.State().brush, QRegion(r.adjusted(0, 0, -1, -1)));
        if (pen.width == 1) {
            // The fill stops one pixel inside, and the one-pixel ring drawn next covers the
            // border. Example: a bounding rectangle from (0,0) to (9,9) fills (1,1) to (8,8).
            if (!FillWithBrush(dc, *dc.State().brush, QRegion(r.adjusted(1, 1, -1, -1))))
                return false;
            // The ring joins the inclusive corner pixels, and the closed stroke draws each corner
            // once.
            const std::vector<QPoint> ring{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
            Stroke(dc, ring, true, pen);
            return true;
        }
        // A wide pen fills the whole rectangle first, then strokes over its edge.
        if (!FillWithBrush(dc, *dc.State().brush, QRegion(r)))
            return false;
        // A wide pen straddles the edge pixels, or lies inside them for
        // PS_INSIDEFRAME.
        const double inset = pen.insideFrame ? (pen.width - 1) / 2.0 : 0.0;
        // The edge runs through the centres of the first and last columns and rows. Example: width
        // 5 with PS_INSIDEFRAME gives an inset of 2, so the stroke covers pixels 0 to 4 in from
        // each edge.
        const QRectF edge = QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1)
                                .adjusted(inset, inset, -inset, -inset);
        QPolygonF ring;
        ring << edge.topLeft() << edge.topRight() << edge.bottomRight() << edge.bottomLeft();
        WideStroke(dc, ring, true, pen);
        return true;
    });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return Drawing(hdc, [&](DeviceContext& dc) {
        PenInfo pen;
        if (!ResolvePen(dc, pen)) {
            SetLastError(ERROR_INVALID_TRANSFORM);
            return false;
        }
        const QTransform t = dc.LogicalToDevice();
        const RECT logical{left, top, right, bottom};
        QPainterPath path;
        // The ellipse is fitted to the inclusive pixels of the mapped rectangle.
        if (IsAxisAligned(t)) {
            const QRect r = MapRect(t, logical, SurfaceRect(dc)).boundingRect();
            if (r.isEmpty())
                return true;
            path.addEllipse(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1));
        } else {
            QPainterPath unit;
            // The ellipse is built in logical coordinates and mapped as a path, so rotation and
            // shear carry through.
            unit.addEllipse(QRectF(left, top, right - left, bottom - top));
            path = t.map(unit);
        }
        Pattern pattern;
        if (!ResolveBrush(dc, *dc.State().brush, pattern)) {
            SetLastError(ERROR_INVALID_TRANSFORM);
            return false;
        }
        // The half-pixel shift puts the outline on pixel centres. It is flattened and clipped to
        // the surface before a region is built, so a huge ellipse does not make a huge region.
        const QPolygon outline = path.translated(0.5, 0.5).toFillPolygon().toPolygon();
        const QRegion inside(ClipPolygon(outline, PolygonBounds(SurfaceRect(dc))), Qt::WindingFill);
        FillRegion(*dc.Surface(), inside.intersected(dc.DrawableRegion()), pattern, 0xF0);
        // The outline is drawn after the fill and without antialiasing; the pen's dash style is
        // not applied, so it draws solid.
        if (!pen.null) {
            DevicePainter device(dc, false);
            QPainter& p = device.Painter();
            QPen qpen(QColor(pen.color[2], pen.color[1], pen.color[0]));
            qpen.setWidthF(pen.width);
            p.setPen(qpen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(path.translated(0.5, 0.5));
        }
        return true;
    });
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH handle)
{
    // A null brush or rectangle returns 0 before the DC is looked up.
    auto brush = LookupAs<BrushObject>(handle);
    if (!brush || !rect)
        return 0;
    return Drawing(hdc, [&](DeviceContext& dc) {
        // No pen is involved; FillWithBrush cuts the area to the drawable region.
        return FillWithBrush(dc, *brush, MapRect(dc.LogicalToDevice(), *rect, SurfaceRect(dc)));
    });
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH handle)
{
    auto brush = LookupAs<BrushObject>(handle);
    if (!brush || !rect)
        return 0;
    return Drawing(hdc, [&](DeviceContext& dc) {
        const QRegion mapped = MapRect(dc.LogicalToDevice(), *rect, SurfaceRect(dc));
        if (mapped.isEmpty())
            return true;
        const QRect r = mapped.boundingRect();
        // The bounding rectangle minus its one-pixel inset. Example: a rectangle 2 pixels wide has
        // an empty inset, so all of it is filled.
        const QRegion frame = QRegion(r).subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
        return FillWithBrush(dc, *brush, frame);
    });
}

BOOL InvertRect(HDC hdc, const RECT* rect)
{
    if (!rect)
        return FALSE;
    return Drawing(hdc, [&](DeviceContext& dc) {
        const QRegion mapped = MapRect(dc.LogicalToDevice(), *rect, SurfaceRect(dc));
        // 0x55 is the DSTINVERT raster operation: it inverts the destination, so the default
        // Pattern passed here is not used.
        FillRegion(*dc.Surface(), mapped.intersected(dc.DrawableRegion()), Pattern(), 0x55);
        return true;
    });
}
