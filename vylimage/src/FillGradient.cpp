/*
 * Builds and paints the fill's linear gradient. The constructor uses GradientQuarter to pick one
 * of four directions. It turns the two reversed directions into left-to-right or top-to-bottom
 * with the colours swapped, and it fixes the band count. Paint binary-searches for the first band
 * that reaches the needed part and fills bands until it is past that part, taking each edge and
 * colour from MulDiv64.
 */
#include "vylimage/src/FillGradient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/draw.h"
#include "platform/gdi/handles.h"

namespace vylimage {

namespace {

// a * b / c (c > 0) rounded half away from zero, as MulDiv rounds, over
// the 64-bit extents a page may have.
LONGLONG MulDiv64(LONGLONG a, LONGLONG b, LONGLONG c)
{
    const __int128 product = static_cast<__int128>(a) * b;
    const __int128 half = c / 2;
    // For example, 3 x 1 / 2 gives 2 and -3 x 1 / 2 gives -2. The 128-bit product cannot overflow
    // for 64-bit operands.
    return static_cast<LONGLONG>(product >= 0 ? (product + half) / c : (product - half) / c);
}

int Red(COLORREF c)
{
    return c & 0xFF;
}

int Green(COLORREF c)
{
    return (c >> 8) & 0xFF;
}

int Blue(COLORREF c)
{
    return (c >> 16) & 0xFF;
}

} // namespace

int GradientQuarter(double turns)
{
    const double part = std::isfinite(turns) ? turns - std::floor(turns) : 0.0;
    // The product in single precision and the sum in double, so that the
    // exact eighths fall where they always have.
    const float a = static_cast<float>(part);
    // For example, 0.125 gives 4 x 0.125 + 0.5 = 1.0, so 1, and 0.75 gives 3.5, so 3. A part close
    // to 1 gives 4, which points the same way as 0.
    return static_cast<int>(std::trunc(static_cast<double>(4.0f * a) + 0.5));
}

FillGradient::FillGradient(const RECT& rect, double turns, COLORREF first, COLORREF second)
{
    const int quarter = GradientQuarter(turns);
    // Quarter 1 is painted top to bottom and quarter 2 left to right, each with the colours
    // swapped.
    const bool reversed = quarter == 1 || quarter == 2;
    start_ = reversed ? second : first;
    end_ = reversed ? first : second;
    vertical_ = quarter % 2 == 1;
    origin_ = vertical_ ? rect.top : rect.left;
    length_ = vertical_ ? static_cast<LONGLONG>(rect.bottom) - rect.top : static_cast<LONGLONG>(rect.right) - rect.left;
    // For example, 100 pixels from black to white gives 255 bands, with edges at origin + 100 x i
    // / 255 rounded. Many of these bands therefore have no width.
    steps_ = std::max({length_, static_cast<LONGLONG>(std::abs(Red(end_) - Red(start_))),
                       static_cast<LONGLONG>(std::abs(Green(end_) - Green(start_))),
                       static_cast<LONGLONG>(std::abs(Blue(end_) - Blue(start_)))});
}

LONGLONG FillGradient::Boundary(LONGLONG i) const
{
    return origin_ + MulDiv64(length_, i, steps_);
}

COLORREF FillGradient::ColourOf(LONGLONG i) const
{
    const auto channel = [&](int (*of)(COLORREF)) {
        // The value stays between the two channel values and reaches the end value at i = steps_.
        return static_cast<BYTE>(of(start_) + MulDiv64(of(end_) - of(start_), i, steps_));
    };
    return RGB(channel(Red), channel(Green), channel(Blue));
}

void FillGradient::Paint(HDC dc, const RECT& needed) const
{
    // This check also keeps MulDiv64 from dividing by zero.
    if (steps_ <= 0)
        return;
    const LONGLONG low = vertical_ ? needed.top : needed.left;
    const LONGLONG high = vertical_ ? needed.bottom : needed.right;
    // The first band that ends past the needed part's start: boundaries
    // never decrease.
    LONGLONG first = 1, last = steps_;
    while (first < last) {
        const LONGLONG middle = first + (last - first) / 2;
        if (Boundary(middle) > low)
            last = middle;
        else
            first = middle + 1;
    }
    LONGLONG previous = Boundary(first - 1);
    for (LONGLONG i = first; i <= steps_ && previous < high; ++i) {
        const LONGLONG next = Boundary(i);
        const LONG from = static_cast<LONG>(std::max(previous, low));
        const LONG to = static_cast<LONG>(std::min(next, high));
        previous = next;
        // Bands with no width, and the parts of bands outside the needed area, paint nothing.
        if (from >= to)
            continue;
        const RECT band = vertical_ ? RECT{needed.left, from, needed.right, to} : RECT{from, needed.top, to, needed.bottom};
        const gdi::BrushHandle brush(CreateSolidBrush(ColourOf(i)));
        FillRect(dc, &band, brush.get());
    }
}

} // namespace vylimage
