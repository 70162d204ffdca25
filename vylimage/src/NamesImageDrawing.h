// The drawing of the column-names and row-names kinds: a frame measured in
// inches and points, its own rectangle on the device, the angle of its
// rotation, the device's resolution, and the name caption drawn there inside
// the clip frame.
#pragma once

#include "oztImage/ImageRecords.h"
#include "vylimage/src/NameCaptions.h"

namespace vylimage {

class COztRenderDC;

// The kind's DrawContent: nothing for a geometry in pixels or fractions of
// a parent, or one that misses the context's device rectangle; design view
// (draw flag 0x0002) draws the sample groups.
void DrawNameCaption(NameCaptions& captions, COztRenderDC& surface, const ImageDrawContext& context,
                     const oztImage::Geometry& geometry, const ImageClipFrame& clip, int drawFlags);

// The device's pixels per inch for a frame in inches: from the context's
// scales when its units have a physical size, else from the frame's size on
// the device.
Resolution DeviceResolution(const ImageDrawContext& context, const oztImage::Geometry& inches);

// The rotation's fraction of a turn in tenths of a degree, truncated.
int RotationTenths(double turns);

} // namespace vylimage
