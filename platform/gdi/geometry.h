// Mapping of logical shapes to device pixels, shared by the drawing calls.
#pragma once

#include <QPolygonF>
#include <QRect>
#include <QRegion>
#include <QTransform>

#include "platform/gdi/types.h"

namespace gdi {

class DeviceContext;

// True when the transform keeps rectangles axis-aligned.
inline bool IsAxisAligned(const QTransform& t) { return t.m12() == 0.0 && t.m21() == 0.0; }

// A logical point in device pixels, rounded to the nearest.
QPoint MapPoint(const QTransform& t, int x, int y);

// The device pixels of a logical rectangle (right and bottom outside): a
// rectangle when the transform keeps it axis-aligned, else the pixels whose
// centres lie inside the mapped quadrilateral, cut to the neighbourhood of
// `device` (the device's pixels) so that a huge turned rectangle does not
// make a huge region.
QRegion MapRect(const QTransform& t, const RECT& rect, const QRect& device);

// The four mapped corners of a logical rectangle, in device coordinates.
QPolygonF MapCorners(const QTransform& t, const RECT& rect);

// The type of a region: NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionType(const QRegion& region);

// A normalised rectangle: left <= right, top <= bottom.
QRect NormalRect(int left, int top, int right, int bottom);

} // namespace gdi
