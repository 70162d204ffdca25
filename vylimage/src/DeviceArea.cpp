/*
 * Maps a logical rectangle onto the DC's device pixel grid so a kind can read those pixels into a
 * bitmap, rework them and write them back. The constructor saves the DC and reads its world
 * transform. It takes the bounds of the transformed corners, cut to the context's visible part,
 * and finds which part of the original rectangle reaches them through the inverse transform. It
 * then resets the transform to identity and, when the transform rotates or shears, clips to the
 * transformed polygon. Read, Write and DrawLikeTheDC work on that state while the object lives,
 * and the destructor restores the saved DC.
 */
#include "vylimage/src/DeviceArea.h"

#include <array>
#include <cmath>
#include <limits>

#include "platform/gdi/blit.h"
#include "platform/gdi/clip.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/rect.h"
#include "platform/gdi/region.h"
#include "platform/gdi/transform.h"
#include "platform/icm/icm.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/BitmapDC.h"
#include "vylimage/src/ClipRegion.h"
#include "vylimage/src/OztException.h"
#include "vylimage/src/Visibility.h"

namespace vylimage {

namespace {

constexpr char kSource[] = "ImageArea";

struct Spot {
    double x;
    double y;
};

using Corners = std::array<Spot, 4>;

Spot Apply(const XFORM& t, double x, double y)
{
    return Spot{t.eM11 * x + t.eM21 * y + t.eDx, t.eM12 * x + t.eM22 * y + t.eDy};
}

// The rectangle's corners in order around it, through a transform.
Corners CornersThrough(const XFORM& t, const RECT& rect)
{
    return Corners{Apply(t, rect.left, rect.top), Apply(t, rect.right, rect.top), Apply(t, rect.right, rect.bottom),
                   Apply(t, rect.left, rect.bottom)};
}

LONG Coordinate(double value)
{
    // NaN becomes 0, and anything else is clamped to LONG's range so the cast is defined.
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<LONG>::min();
    constexpr double highest = std::numeric_limits<LONG>::max();
    return static_cast<LONG>(std::fmin(std::fmax(value, lowest), highest));
}

// The whole pixels the corners reach.
RECT Bounds(const Corners& corners)
{
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const Spot& s : corners) {
        left = std::fmin(left, s.x);
        right = std::fmax(right, s.x);
        top = std::fmin(top, s.y);
        bottom = std::fmax(bottom, s.y);
    }
    // Floor and ceil widen the bounds to whole pixels; for example, corners at x 2.3 and 7.6 give
    // left 2 and right 8.
    return RECT{Coordinate(std::floor(left)), Coordinate(std::floor(top)), Coordinate(std::ceil(right)),
                Coordinate(std::ceil(bottom))};
}

// False for a transform that flattens the plane (or holds no numbers).
bool Invert(const XFORM& t, XFORM& inverse)
{
    // The determinant is taken in double; a zero or non-finite one has no inverse.
    const double det = static_cast<double>(t.eM11) * t.eM22 - static_cast<double>(t.eM12) * t.eM21;
    if (det == 0.0 || !std::isfinite(det))
        return false;
    // The inverse's linear part is the adjugate over det, and its offset is minus that inverse
    // applied to (eDx, eDy).
    const double a = t.eM22 / det, b = -t.eM12 / det, c = -t.eM21 / det, d = t.eM11 / det;
    inverse = XFORM{static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), static_cast<float>(d),
                    static_cast<float>(-(a * t.eDx + c * t.eDy)), static_cast<float>(-(b * t.eDx + d * t.eDy))};
    return true;
}

bool IsIdentity(const XFORM& t)
{
    return t.eM11 == 1 && t.eM12 == 0 && t.eM21 == 0 && t.eM22 == 1 && t.eDx == 0 && t.eDy == 0;
}

// Narrows the DC's clip to the polygon of the corners (page coordinates).
void ClipToCorners(HDC dc, const Corners& corners)
{
    POINT points[4];
    for (size_t i = 0; i < corners.size(); ++i)
        points[i] = POINT{Coordinate(std::round(corners[i].x)), Coordinate(std::round(corners[i].y))};
    const gdi::RegionHandle region = DevicePolygonRegion(dc, points, 4, kSource);
    // RGN_AND narrows the DC's existing clip instead of replacing it.
    if (ExtSelectClipRgn(dc, region.get(), RGN_AND) == RGN_ERROR)
        ThrowOleException(E_FAIL, kSource, __LINE__);
}

} // namespace

DeviceArea::DeviceArea(HDC dc, const ImageDrawContext& context, const RECT& rect) : dc_(dc), saved_(SaveDC(dc))
{
    // SaveDC answers 0 on failure; nothing has been changed yet, so it only throws.
    if (!saved_)
        ThrowOleException(E_FAIL, kSource, __LINE__);
    try {
        const bool advanced = GetGraphicsMode(dc_) == GM_ADVANCED;
        // Outside advanced mode there is no world transform, and turn_ stays identity.
        if (advanced)
            GetWorldTransform(dc_, &turn_);
        // Only rotation or shear sets turned_. Scaling and shifting keep the rectangle
        // axis-aligned, so its bounds match it and no polygon clip is needed.
        turned_ = turn_.eM12 != 0 || turn_.eM21 != 0;
        const Corners corners = CornersThrough(turn_, rect);
        area_ = VisiblePart(context, Bounds(corners));
        const LONGLONG width = static_cast<LONGLONG>(area_.right) - area_.left;
        const LONGLONG height = static_cast<LONGLONG>(area_.bottom) - area_.top;
        // An empty area, or one too large for int sizes, returns with width_ and height_ at 0, so
        // Empty() is true; the destructor still restores the DC.
        if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() ||
            height > std::numeric_limits<int>::max())
            return;
        width_ = static_cast<int>(width);
        height_ = static_cast<int>(height);
        needed_ = rect;
        XFORM back{};
        // The area is mapped back into logical coordinates to find how much of rect is needed; a
        // transform with no inverse keeps the whole rect.
        if (Invert(turn_, back)) {
            const RECT reached = Bounds(CornersThrough(back, area_));
            IntersectRect(&needed_, &rect, &reached);
        }
        // From here on the DC draws untransformed, so BitBlt can use area_ directly.
        if (advanced && !ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY))
            ThrowOleException(E_FAIL, kSource, __LINE__);
        if (turned_)
            ClipToCorners(dc_, corners);
    } catch (...) {
        // A constructor that throws never runs the destructor, so the saved state is restored here
        // before rethrowing.
        RestoreDC(dc_, saved_);
        throw;
    }
}

DeviceArea::~DeviceArea()
{
    RestoreDC(dc_, saved_);
}

void DeviceArea::Read(CBitmapDC& into) const
{
    SetICMMode(into, ICM_OFF);
    BitBlt(into, 0, 0, width_, height_, dc_, area_.left, area_.top, SRCCOPY);
}

void DeviceArea::Write(CBitmapDC& from, bool colourOff) const
{
    // ICM_QUERY reads the mode without changing it, so it can be put back after the copy.
    const int mode = SetICMMode(dc_, ICM_QUERY);
    if (colourOff)
        SetICMMode(dc_, ICM_OFF);
    BitBlt(dc_, area_.left, area_.top, width_, height_, from, 0, 0, SRCCOPY);
    if (colourOff)
        SetICMMode(dc_, mode);
}

void DeviceArea::DrawLikeTheDC(CBitmapDC& bitmap) const
{
    // With the window origin at the area's corner, the page point (area_.left, area_.top) lands on
    // bitmap pixel (0, 0).
    SetWindowOrgEx(bitmap, area_.left, area_.top, nullptr);
    // The bitmap is switched to advanced mode only when there is a transform to copy.
    if (!IsIdentity(turn_)) {
        SetGraphicsMode(bitmap, GM_ADVANCED);
        SetWorldTransform(bitmap, &turn_);
    }
}

} // namespace vylimage
