// Keeps a DC's world transform aside for the time of a measurement: text is
// measured in the DC's own units, untouched by a transform the caller set.
#pragma once

#include "platform/gdi/types.h"

namespace vylimage {

class WorldTransformSaver {
public:
    // Notes the graphics mode; in advanced mode also the world transform,
    // which is then reset to identity and the mode set to compatible.
    explicit WorldTransformSaver(HDC dc);
    // Restore() when it was not called.
    ~WorldTransformSaver();
    WorldTransformSaver(const WorldTransformSaver&) = delete;
    WorldTransformSaver& operator=(const WorldTransformSaver&) = delete;

    // Nothing when the mode found was not advanced; otherwise the mode, then
    // the transform, set back. Answers whether that succeeded.
    bool Restore();

private:
    HDC dc_;
    int mode_;
    XFORM transform_{1, 0, 0, 1, 0, 0};
    bool restored_ = false;
};

} // namespace vylimage
