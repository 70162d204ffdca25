// Cutting polygons down to the part of the plane a device can show, before a
// region is made from them: a region holds rectangles for every scan line it
// spans, so a polygon billions of pixels tall would take gigabytes.
#pragma once

#include <QPolygon>
#include <QRect>

namespace gdi {

// The polygon cut to `bounds` (Sutherland-Hodgman, in double precision).
// Each point inside `bounds` keeps its winding number, so a region made from
// the result has the pixels the polygon's own region has there, except that
// the vertices made on the edges of `bounds` are rounded to whole pixels.
// A polygon already inside `bounds` is returned as it is.
QPolygon ClipPolygon(const QPolygon& polygon, const QRect& bounds);

// The rectangle to cut a polygon to when its region is meant for the device
// pixels `device`: `device` grown on each side by its larger extent (at least
// 64 pixels), so that rounding the new vertices there moves the polygon's
// edges across the device by well under a pixel.
QRect PolygonBounds(const QRect& device);

} // namespace gdi
