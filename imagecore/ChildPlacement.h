// Where the elements placed in a container land: geometries and clip frames
// given in the container's frame are turned into the units of the geometry
// the container itself is drawn in, so that each child can be drawn (or
// rendered) like any other element.
#pragma once

#include <vector>

#include "oztImage/ClipFrames.h"
#include "oztImage/ImageRecords.h"

namespace imagecore {

using oztImage::ClipGeometries;
using oztImage::NoClip;

// A rotation in turns brought into [0, 1).
double NormalizeTurns(double turns);

// A child geometry given in a container's frame, in the units of the
// container's geometry. In units of a parent the child's values are
// fractions of the container's size from its top-left corner; in lengths
// (or pixels) they are measured from the top-left corner of the container's
// parent frame, which is stretched over the container's geometry (a
// container whose parent frame has no size of its own takes them as they
// are). The child turns with its container.
oztImage::Geometry PlaceInFrame(const oztImage::Geometry& container, const oztImage::ParentFrame& frame,
                                const oztImage::Geometry& child);

// The same for every geometry of a clip frame.
ImageClipFrame PlaceClipInFrame(const oztImage::Geometry& container, const oztImage::ParentFrame& frame,
                                const ImageClipFrame& clip);

// The geometry of an image with the given parent frame that covers the
// whole area, keeping the frame's aspect ratio: centred on the area and
// turned as it. An image without a size of its own takes the area.
oztImage::Geometry CoverArea(const oztImage::Geometry& area, const oztImage::ParentFrame& imageFrame);

// A clip frame that clips to every geometry of both (kind 2), or no clip
// when neither clips. When there are more than the record holds, the
// inner frame's geometries are kept first.
ImageClipFrame IntersectClips(const ImageClipFrame& outer, const ImageClipFrame& inner);

// A clip frame of kind 1 around the geometry.
ImageClipFrame ClipTo(const oztImage::Geometry& geometry);

} // namespace imagecore
