// A QPainter over a DC's surface in device pixels, clipped to what the DC
// may draw on; bottom-up surfaces are drawn through a flip.
#pragma once

#include <QPainter>

#include "platform/gdi/device_context.h"

namespace gdi {

class DevicePainter {
public:
    DevicePainter(DeviceContext& dc, bool antialias);
    ~DevicePainter() { painter_.end(); }
    DevicePainter(const DevicePainter&) = delete;
    DevicePainter& operator=(const DevicePainter&) = delete;

    QPainter& Painter() { return painter_; }
    // Device coordinates to the painter's own (the flip of a bottom-up
    // surface); compose shape transforms with it.
    const QTransform& Base() const { return base_; }

private:
    QPainter painter_;
    QTransform base_;
};

} // namespace gdi
