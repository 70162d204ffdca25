// Mapping page geometry to device pixels through a draw context: one mapping
// for the image library and the image runtime, so that elements of either
// placed side by side meet on the device.
#pragma once

#include "oztImage/ImageRecords.h"

namespace oztImage {

// False when the context cannot map anything: a scale that is zero, or not
// a finite number.
bool IsUsableContext(const ImageDrawContext& context);

// The geometry in device pixels (units Mapped): centre and size converted
// into the context's units and divided by its scales. For exactly a quarter
// or three quarters of a turn the two scales are exchanged, since the width
// then lies along the device's vertical axis. The rotation is kept.
Geometry MapToDevice(const ImageDrawContext& context, const Geometry& geometry);

// A point in the given units, in device pixels.
Point MapPointToDevice(const ImageDrawContext& context, Units units, double x, double y);

// A device point in whole pixels, rounded to the nearest and kept inside the
// 32-bit range (a point that is not a number gives 0).
POINT DevicePixel(const Point& point);

// The whole-pixel rectangle around a device geometry, turned as it is.
RECT DeviceBounds(const Geometry& device);

// The whole-pixel rectangle of a device geometry before it is turned.
RECT UnturnedRect(const Geometry& device);

} // namespace oztImage
