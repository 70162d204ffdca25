/*
 * Creates, combines, queries and paints regions, each kept as a QRegion inside a RegionObject
 * registered under an HRGN. Polygon and ellipse shapes are cut to RegionBounds before a QRegion is
 * built from them, which keeps the number of scan lines bounded. The set, combine and offset calls
 * change the object in place and answer with the RegionType of the result. The fill calls
 * intersect the region with the DC's drawable region and hand it to FillRegion, together with a
 * brush pattern and a ROP3 code.
 */
#include "platform/gdi/region.h"

#include <limits>
#include <utility>

#include <QPainterPath>

#include "platform/gdi/geometry.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/polygon_clip.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace gdi {
namespace {

// Polygons with more points than this are refused: more than any caller
// draws, and it bounds the work a bad count can ask for.
constexpr int kMaxPolygonPoints = 1 << 20;

// Takes the region by value and moves it into the new object; the handle returned is the one
// RegisterObject gives.
HRGN MakeRegion(QRegion region)
{
    auto object = std::make_shared<RegionObject>();
    object->region = std::move(region);
    return static_cast<HRGN>(RegisterObject(object));
}

// count must not be negative and points must hold that many entries; the callers check both.
QPolygon ToPolygon(const POINT* points, int count)
{
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    return polygon;
}

// Any mode other than WINDING maps to even-odd; the callers have already refused every mode except
// ALTERNATE and WINDING.
Qt::FillRule Rule(int fillMode) { return fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill; }

// A region holds rectangles for every scan line it spans: whatever a caller
// passes, a polygon is cut to what some device could show first, so that
// corners billions of pixels away do not ask for gigabytes.
QRegion PolygonRegion(const QPolygon& polygon, Qt::FillRule rule)
{
    return QRegion(ClipPolygon(polygon, RegionBounds()), rule);
}

} // namespace
} // namespace gdi

using namespace gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    const QRect r = NormalRect(left, top, right, bottom);
    return MakeRegion(r.isEmpty() ? QRegion() : QRegion(r));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // A null points pointer is refused even for a count of 0, and count is capped before any
    // memory is reserved.
    if (!points || count < 0 || count > kMaxPolygonPoints || (fillMode != ALTERNATE && fillMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Fewer than three points enclose no area, so the answer is an empty region, not an error.
    if (count < 3)
        return MakeRegion(QRegion());
    return MakeRegion(PolygonRegion(ToPolygon(points, count), Rule(fillMode)));
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode)
{
    if (!points || !counts || polygons < 0 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Counts are summed in long long so that many large counts cannot overflow before the cap
    // check. A negative count fails the whole call.
    long long total = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        total += counts[i];
    }
    if (total > kMaxPolygonPoints) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // All polygons are filled together, so that the fill rule sees every
    // edge (holes come out right): they are joined through their first
    // points, and the joining segments cancel out.
    QPolygon all;
    const POINT* p = points;
    QPoint start;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] == 0)
            continue;
        // Each non-empty polygon is appended, closed back to its own first point, and then stepped
        // back to the first point of the first polygon. For triangles A and B the result is A0 A1
        // A2 A0 A0 B0 B1 B2 B0 A0: the step from A0 to B0 and the return from B0 to A0 run over
        // the same segment in opposite directions, so they add nothing to the fill.
        QPolygon one = ToPolygon(p, counts[i]);
        p += counts[i];
        if (all.isEmpty())
            start = one.first();
        all += one;
        all << one.first();
        all << start;
    }
    // Fewer than three points in total, as when every count is 0, give an empty region.
    if (all.size() < 3)
        return MakeRegion(QRegion());
    return MakeRegion(PolygonRegion(all, Rule(fillMode)));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    // Corners given in either order are swapped into left <= right and top <= bottom; a zero width
    // or height gives an empty region.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left == right || top == bottom)
        return MakeRegion(QRegion());
    // The ellipse's outline as an elliptic QRegion flattens it, with the
    // extent taken in double (two billion pixels do not fit an int width),
    // and cut as every polygon region is.
    QPainterPath path;
    path.addEllipse(left, top, static_cast<double>(right) - left, static_cast<double>(bottom) - top);
    // The path holds one closed subpath, the ellipse, which at(0) takes; even-odd filling is
    // enough for that convex outline.
    return MakeRegion(QRegion(ClipPolygon(path.toSubpathPolygons().at(0), RegionBounds()), Qt::OddEvenFill));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom)
{
    auto region = LookupAs<RegionObject>(handle);
    if (!region)
        return FALSE;
    const QRect r = NormalRect(left, top, right, bottom);
    region->region = r.isEmpty() ? QRegion() : QRegion(r);
    return TRUE;
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode)
{
    auto dst = LookupAs<RegionObject>(destination);
    auto a = LookupAs<RegionObject>(first);
    if (!dst || !a)
        return RGN_ERROR;
    // For RGN_COPY the second handle is never looked up, so it may be null or unknown.
    if (mode == RGN_COPY) {
        dst->region = QRegion(a->region);
        return RegionType(dst->region);
    }
    auto b = LookupAs<RegionObject>(second);
    if (!b)
        return RGN_ERROR;
    switch (mode) {
    case RGN_AND: dst->region = a->region.intersected(b->region); break;
    case RGN_OR: dst->region = a->region.united(b->region); break;
    case RGN_XOR: dst->region = a->region.xored(b->region); break;
    case RGN_DIFF: dst->region = a->region.subtracted(b->region); break;
    // An unknown mode sets ERROR_INVALID_PARAMETER and leaves the destination region as it was.
    default: SetLastError(ERROR_INVALID_PARAMETER); return RGN_ERROR;
    }
    return RegionType(dst->region);
}

int OffsetRgn(HRGN handle, int dx, int dy)
{
    auto region = LookupAs<RegionObject>(handle);
    if (!region)
        return RGN_ERROR;
    // Every rectangle is moved by (dx, dy); the result is not cut to RegionBounds again.
    region->region.translate(dx, dy);
    return RegionType(region->region);
}

int GetRgnBox(HRGN handle, RECT* box)
{
    auto region = LookupAs<RegionObject>(handle);
    if (!region || !box)
        return RGN_ERROR;
    // QRect's right and bottom are its last pixels, so one is added to each to give the exclusive
    // RECT edges: a single pixel at (3,4) gives {3,4,4,5}. An empty region reports the zero box.
    const QRect r = region->region.boundingRect();
    *box = region->region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return RegionType(region->region);
}

BOOL PtInRegion(HRGN handle, int x, int y)
{
    auto region = LookupAs<RegionObject>(handle);
    return region && region->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN handle, const RECT* rect)
{
    auto region = LookupAs<RegionObject>(handle);
    if (!region || !rect)
        return FALSE;
    const QRect r = NormalRect(rect->left, rect->top, rect->right, rect->bottom);
    // An empty rect never counts as intersecting, even when it lies inside the region.
    return !r.isEmpty() && region->region.intersects(r) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN first, HRGN second)
{
    auto a = LookupAs<RegionObject>(first);
    auto b = LookupAs<RegionObject>(second);
    // Compares the two regions' contents; if either handle is unknown the answer is FALSE.
    return a && b && a->region == b->region ? TRUE : FALSE;
}

namespace {

// A null brushOrNull means the DC's current brush is used. The brush is resolved only for codes
// that read the pattern, and a brush that colour management cannot convert, or a DC without a
// surface, gives FALSE.
BOOL FillWith(HDC hdc, HRGN handle, const std::shared_ptr<BrushObject>& brushOrNull, BYTE code)
{
    auto dc = LookupDC(hdc);
    auto region = LookupAs<RegionObject>(handle);
    if (!dc || !region)
        return FALSE;
    Raster* raster = dc->Surface();
    if (!raster)
        return FALSE;
    Pattern pattern;
    if (RopUsesPattern(code)) {
        const auto& brush = brushOrNull ? brushOrNull : dc->State().brush;
        if (!ResolveBrush(*dc, *brush, pattern))
            return FALSE;
    }
    // The region is cut to the DC's drawable region here because FillRegion expects a region that
    // is already clipped.
    FillRegion(*raster, region->region.intersected(dc->DrawableRegion()), pattern, code);
    return TRUE;
}

} // namespace

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH handle)
{
    auto brush = LookupAs<BrushObject>(handle);
    if (!brush)
        return FALSE;
    // 0xF0 is PATCOPY: the brush pattern is copied to the destination.
    return FillWith(hdc, region, brush, 0xF0);
}

BOOL PaintRgn(HDC hdc, HRGN region)
{
    return FillWith(hdc, region, nullptr, 0xF0);
}

BOOL InvertRgn(HDC hdc, HRGN region)
{
    // 0x55 is DSTINVERT: it reads only the destination, so no brush is resolved.
    return FillWith(hdc, region, nullptr, 0x55);
}
