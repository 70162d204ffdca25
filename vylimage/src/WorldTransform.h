// Turning what is drawn next on a DC about a rectangle's centre, for the
// time of a drawing.
#pragma once

#include "platform/gdi/types.h"

namespace vylimage {

// Keeps the DC's graphics mode and world transform; for a rotation other
// than 0, puts the DC in advanced mode and turns it by `turns` about the
// rectangle's centre (before any transform the DC already had). Gives back
// the transform, then the mode, when it goes.
class WorldRotation {
public:
    WorldRotation(HDC dc, double turns, const RECT& rect);
    ~WorldRotation();
    WorldRotation(const WorldRotation&) = delete;
    WorldRotation& operator=(const WorldRotation&) = delete;

private:
    HDC dc_;
    int mode_;
    XFORM transform_{1, 0, 0, 1, 0, 0};
    bool turned_ = false;
};

} // namespace vylimage
