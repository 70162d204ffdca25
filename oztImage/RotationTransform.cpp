/*
 * Builds the GDI world transform that rotates drawing about a rectangle's centre. Quarter, half
 * and three-quarter turns get exact integer matrices, and any other value goes through cos and
 * sin.
 */
#include "oztImage/RotationTransform.h"

#include <cmath>
#include <numbers>

namespace oztImage {

XFORM RotationAbout(double turns, const RECT& rect)
{
    const double x = rect.left + (static_cast<double>(rect.right) - rect.left) / 2;
    const double y = rect.top + (static_cast<double>(rect.bottom) - rect.top) / 2;
    const auto f = [](double v) { return static_cast<FLOAT>(v); };
    if (turns == 0.25)
        return XFORM{0, -1, 1, 0, f(x - y), f(x + y)};
    if (turns == 0.5)
        return XFORM{-1, 0, 0, -1, f(2 * x), f(2 * y)};
    if (turns == 0.75)
        return XFORM{0, 1, -1, 0, f(x + y), f(y - x)};
    // Only the fractional part counts, so 1.25 turns gives 0.25·2π, but only through this rounded
    // path. A negative value keeps its negative fraction: -0.25 gives -π/2. With c=0 and s=1 the
    // general formula matches the exact quarter-turn matrix.
    const double angle = 2 * std::numbers::pi * (turns - std::trunc(turns));
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return XFORM{f(c), f(-s), f(s), f(c), f(x - c * x - s * y), f(s * x + y - c * y)};
}

} // namespace oztImage
