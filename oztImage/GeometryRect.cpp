// Whole-pixel rectangles of geometries in device units.
#include "oztImage/Geometry.h"

#include <cmath>
#include <limits>

namespace oztImage {

namespace {

// Rounds half away from zero into a RECT coordinate. Values outside the
// 32-bit range are clamped and NaN becomes 0, so that a nonsense geometry
// gives a nonsense rectangle rather than undefined behaviour.
LONG RoundToLong(double value)
{
    constexpr double lowest = std::numeric_limits<LONG>::min();
    constexpr double highest = std::numeric_limits<LONG>::max();
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    if (rounded <= lowest)
        return std::numeric_limits<LONG>::min();
    if (rounded >= highest)
        return std::numeric_limits<LONG>::max();
    return static_cast<LONG>(rounded);
}

// A size that rounds to nothing keeps at least its sign, so that a thin
// geometry still covers a pixel.
LONG RoundSize(double size)
{
    const LONG rounded = RoundToLong(size);
    if (rounded != 0)
        return rounded;
    return size > 0 ? 1 : (size < 0 ? -1 : 0);
}

// The edge differences in double: the edges are clamped 32-bit values, so
// their difference may not fit in 32 bits.
double Span(LONG low, LONG high)
{
    return static_cast<double>(high) - static_cast<double>(low);
}

// Moves an edge by one pixel, staying inside the 32-bit range.
void Increment(LONG& edge)
{
    if (edge < std::numeric_limits<LONG>::max())
        ++edge;
}

void Decrement(LONG& edge)
{
    if (edge > std::numeric_limits<LONG>::min())
        --edge;
}

} // namespace

RECT Geometry::GetRect() const
{
    const double left = cx - width / 2;
    const double top = cy - height / 2;
    const double right = left + width;
    const double bottom = top + height;

    RECT r{RoundToLong(left), RoundToLong(top), RoundToLong(right), RoundToLong(bottom)};
    const double w = RoundSize(width);
    const double h = RoundSize(height);

    // On a tie the right edge moves when the rectangle is too wide and the
    // left edge when it is too narrow.
    if (Span(r.left, r.right) > w) {
        if (left - r.left > r.right - right)
            Increment(r.left);
        else
            Decrement(r.right);
    } else if (Span(r.left, r.right) < w) {
        if (r.left - left >= right - r.right)
            Decrement(r.left);
        else
            Increment(r.right);
    }

    // On a tie the top edge moves when the rectangle is too tall and the
    // bottom edge when it is too short.
    if (Span(r.top, r.bottom) > h) {
        if (top - r.top >= r.bottom - bottom)
            Increment(r.top);
        else
            Decrement(r.bottom);
    } else if (Span(r.top, r.bottom) < h) {
        if (r.top - top > bottom - r.bottom)
            Decrement(r.top);
        else
            Increment(r.bottom);
    }
    return r;
}

} // namespace oztImage
