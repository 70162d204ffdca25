// The logical space the name captions draw in: 7200 units per inch
// (hundredths of a point), with text positions turned about a centre in
// tenths of a degree.
#pragma once

#include "platform/gdi/types.h"

namespace vylimage {

inline constexpr int kPointUnitsPerInch = 7200;

// Hundredths of x, rounded half up: x x 100 in single precision, plus 0.5,
// truncated toward zero. Kept inside the int range; not a number gives 0.
int ToHundredths(double x);

// value + offset, kept inside the int range.
int AddHundredths(int value, int offset);

// (x, y) turned about the centre by the angle in tenths of a degree,
// anticlockwise on a device whose y axis points down; quarter turns exact,
// other angles rounded half away from zero.
POINT RotatePointTenths(POINT centre, int x, int y, int angle);

// The device resolution in pixels per inch, each way.
struct Resolution {
    double x = 0;
    double y = 0;
};

// What SetPointMapping changed, to be given back.
struct PointMappingState {
    int mapMode = 0;
    POINT windowOrigin{};
    SIZE windowExtent{};
    SIZE viewportExtent{};
};

// Puts the DC into MM_ANISOTROPIC with 7200 logical units per inch at the
// resolution, the window origin moved so that every device pixel stays
// where it was, and the rectangle (in the DC's logical units) mapped into
// the new ones, so that it covers the same pixels. Answers what was there.
// The resolution must be finite and positive.
PointMappingState SetPointMapping(HDC dc, Resolution resolution, RECT& rect);

// Gives the map mode, viewport extent, window extent and window origin back.
void RestorePointMapping(HDC dc, const PointMappingState& state);

} // namespace vylimage
