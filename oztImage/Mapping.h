// The linear mapping between an unrotated geometry and a device rectangle.
#pragma once

#include "platform/win32/types.h"
#include "oztImage/Geometry.h"

namespace oztImage {

struct Mapping {
    // The geometry's centre, in its units.
    Point source;
    // The device rectangle's centre, in device pixels.
    Point device;
    // Geometry units per device pixel, per axis.
    double scaleX = 1.0;
    double scaleY = 1.0;

    // Raises IllegalMappingParameter for a rotated geometry.
    Mapping(const Geometry& geometry, const RECT& rect);
};

} // namespace oztImage
