/*
 * Works in the 7200-units-per-inch point space: rounding to hundredths with int saturation,
 * saturating addition, rotation about a centre in tenths of a degree, and switching a DC's mapping
 * into that space and back. SetPointMapping returns the old mapping in a PointMappingState.
 * RestorePointMapping needs that state to undo the change, so the two are called as a pair around
 * drawing.
 */
#include "vylimage/src/PointSpace.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "platform/gdi/transform.h"

namespace vylimage {

namespace {

// Extents are whole numbers: the window's is 7200 x kExtentScale per inch and
// the viewport's the resolution x kExtentScale, so that a resolution given
// to a hundredth of a pixel per inch maps exactly.
constexpr double kExtentScale = 100;

int ClampToInt(double value)
{
    // NaN gives 0; infinities and values beyond the int range saturate at INT_MIN or INT_MAX.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::fmin(std::fmax(value, double(INT_MIN)), double(INT_MAX)));
}

int RoundHalfAway(double value)
{
    // std::round takes halves away from zero: 2.5 gives 3, -2.5 gives -3.
    return ClampToInt(std::round(value));
}

} // namespace

int ToHundredths(double x)
{
    // Far beyond the int range in hundredths, and inside a float's.
    constexpr double kLimit = 1e12;
    if (std::isnan(x))
        return 0;
    // Clamping first keeps the float product finite; the int saturation still happens below.
    x = std::clamp(x, -kLimit, kLimit);
    const float scaled = static_cast<float>(x) * 100.0f;
    // Adding 0.5 and truncating rounds halves upward: 0.125 gives 12.5 + 0.5 = 13, but -0.125
    // gives -12.5 + 0.5 = -12.
    return ClampToInt(std::trunc(static_cast<double>(scaled) + 0.5));
}

int AddHundredths(int value, int offset)
{
    const long long sum = static_cast<long long>(value) + offset;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

POINT RotatePointTenths(POINT c, int x, int y, int angle)
{
    // In 64 bits, kept inside the int range on the way out.
    const long long cx = c.x, cy = c.y, px = x, py = y;
    const auto point = [](long long a, long long b) {
        return POINT{static_cast<LONG>(std::clamp<long long>(a, INT_MIN, INT_MAX)),
                     static_cast<LONG>(std::clamp<long long>(b, INT_MIN, INT_MAX))};
    };
    switch (angle) {
    // Quarter turns use integer formulas, so they are exact; centre (10,10) and point (20,10) at
    // 900 give (10,0).
    case 0: return POINT{x, y};
    case 900: return point(cx - cy + py, cx + cy - px);
    case 1800: return point(2 * cx - px, 2 * cy - py);
    case 2700: return point(cx + cy - py, cy - cx + px);
    default: break;
    }
    // Every other angle, including negative and out-of-range ones, takes this floating path, with
    // theta in radians.
    const double theta = angle * std::numbers::pi / 1800.0;
    const double cosine = std::cos(theta);
    const double sine = std::sin(theta);
    const double dx = static_cast<double>(px - cx);
    const double dy = static_cast<double>(py - cy);
    return POINT{RoundHalfAway(dx * cosine + c.x + dy * sine), RoundHalfAway(dy * cosine + c.y - dx * sine)};
}

PointMappingState SetPointMapping(HDC dc, Resolution resolution, RECT& rect)
{
    PointMappingState state;
    GetWindowOrgEx(dc, &state.windowOrigin);
    GetWindowExtEx(dc, &state.windowExtent);
    GetViewportExtEx(dc, &state.viewportExtent);
    state.mapMode = SetMapMode(dc, MM_ANISOTROPIC);
    // 7200 × 100 gives 720000 for both window extents.
    const int window = ClampToInt(kPointUnitsPerInch * kExtentScale);
    SetWindowExtEx(dc, window, window, nullptr);
    // At 96 DPI the viewport extent is 9600, so 720000 logical units span 96 pixels, one inch.
    SetViewportExtEx(dc, RoundHalfAway(resolution.x * kExtentScale), RoundHalfAway(resolution.y * kExtentScale),
                     nullptr);
    // Old logical units to new ones, each way.
    const auto nonZero = [](LONG extent) { return extent != 0 ? static_cast<double>(extent) : 1.0; };
    // Old logical units per pixel divided by new ones; with 1:1 extents at 96 DPI this gives 75. A
    // zero extent counts as 1, so the division stays defined.
    const double toX = nonZero(state.viewportExtent.cx) * kPointUnitsPerInch /
                       (resolution.x * nonZero(state.windowExtent.cx));
    const double toY = nonZero(state.viewportExtent.cy) * kPointUnitsPerInch /
                       (resolution.y * nonZero(state.windowExtent.cy));
    // The origin is scaled by the same factor so device pixels stay put; an old origin of 10
    // becomes 750 at that 96 DPI scale.
    SetWindowOrgEx(dc, RoundHalfAway(state.windowOrigin.x * toX), RoundHalfAway(state.windowOrigin.y * toY), nullptr);
    rect.left = RoundHalfAway(rect.left * toX);
    rect.right = RoundHalfAway(rect.right * toX);
    rect.top = RoundHalfAway(rect.top * toY);
    rect.bottom = RoundHalfAway(rect.bottom * toY);
    return state;
}

void RestorePointMapping(HDC dc, const PointMappingState& state)
{
    // The mode comes back before the extents, since a change of map mode can reset them.
    SetMapMode(dc, state.mapMode);
    SetViewportExtEx(dc, state.viewportExtent.cx, state.viewportExtent.cy, nullptr);
    SetWindowExtEx(dc, state.windowExtent.cx, state.windowExtent.cy, nullptr);
    SetWindowOrgEx(dc, state.windowOrigin.x, state.windowOrigin.y, nullptr);
}

} // namespace vylimage
