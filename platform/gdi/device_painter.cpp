/*
 * Sets up a QPainter on the DC's surface with a vertical flip for bottom-up rasters, the DC's
 * drawable region as clip, and the requested antialiasing.
 */
#include "platform/gdi/device_painter.h"

namespace gdi {

DevicePainter::DevicePainter(DeviceContext& dc, bool antialias)
{
    Raster* raster = dc.Surface();
    painter_.begin(&raster->Image());
    if (raster->BottomUp())
        base_ = QTransform(1, 0, 0, -1, 0, raster->Height());
    painter_.setTransform(base_);
    painter_.setClipRegion(dc.DrawableRegion());
    painter_.setRenderHint(QPainter::Antialiasing, antialias);
    painter_.setRenderHint(QPainter::TextAntialiasing, antialias);
}

} // namespace gdi
