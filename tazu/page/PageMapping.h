// Mapping page geometry onto a device rectangle: the mapping fields of the
// draw context that the render device and the image objects receive.
#pragma once

#include "oztImage/Geometry.h"
#include "oztImage/ImageRecords.h"

// Sets the context's mapping so that the area geometry (in any length unit)
// lands on the device geometry (in device pixels): the context takes the
// area's units, the area's centre maps to the device centre, and each axis
// is scaled by area size over device size. Raises
// oztImage::IllegalMappingParameter when either geometry is turned.
void MakePageMapping(ImageDrawContext& context, const oztImage::Geometry& area, const oztImage::Geometry& device);

// A draw context for the device rectangle, mapped from the area.
ImageDrawContext MakePageContext(const RECT& rect, const oztImage::Geometry& area);

// The device geometry of a rectangle: its centre and size in pixels.
oztImage::Geometry DeviceGeometry(const RECT& rect);

// The size of a geometry (its centre left out) in device pixels, the two
// scales exchanged for a quarter or three-quarter turn; rotation kept.
oztImage::Geometry MapSize(const ImageDrawContext& context, const oztImage::Geometry& size);
// A geometry in device pixels, rotation kept.
oztImage::Geometry MapGeometry(const ImageDrawContext& context, const oztImage::Geometry& geometry);
