// Cutting polygons down to the part of the plane a device can show, before a
// region is made from them: a region holds rectangles for every scan line it
// spans, so a polygon billions of pixels tall would take gigabytes.
#pragma once

#include <QPolygon>
#include <QPolygonF>
#include <QRect>

namespace gdi {

// The polygon cut to `bounds` (Sutherland-Hodgman, in double precision).
// Each point inside `bounds` keeps its winding number, so a region made from
// the result has the pixels the polygon's own region has there, except that
// the vertices made on the edges of `bounds` are rounded to whole pixels.
// A polygon already inside `bounds` is returned as it is.
QPolygon ClipPolygon(const QPolygon& polygon, const QRect& bounds);

// The same for a polygon mapped in double precision, cut before it is
// rounded to whole pixels: corners billions of pixels away keep the
// direction of the edges between them, which rounding them to int first
// would not. A polygon whose points all round into `bounds` is only rounded,
// as the int form of it would be; one with a point that is not finite is
// refused (an empty polygon).
QPolygon ClipPolygon(const QPolygonF& polygon, const QRect& bounds);

// The rectangle to cut a polygon to when its region is meant for the device
// pixels `device`: `device` grown on each side by its larger extent (at least
// 64 pixels), so that rounding the new vertices there moves the polygon's
// edges across the device by well under a pixel.
QRect PolygonBounds(const QRect& device);

// What a region may hold, whatever device it is meant for: x and y from
// -32768 up to 65536. Polygons given to the region functions are cut to it,
// so that no region holds more scan lines than this; Qt makes no region at
// all (an empty one) of a polygon more than 100,000 scan lines tall, so no
// region could reach further. A page of 65536 pixels fits in it, one of
// 32768 with as much again on every side.
QRect RegionBounds();

} // namespace gdi
