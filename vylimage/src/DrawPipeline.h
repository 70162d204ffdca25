// The pieces of the draw pipeline that a kind may need beyond the
// surface: the rotation the pipeline applies for kinds that cannot turn
// themselves, and the effects check.
#pragma once

#include "oztImage/ImageRecords.h"

namespace vylimage {

class COztImageBase;

// Whether the pipeline turns the DC for a kind with the given rotation
// capabilities: a quarter or half turn the kind cannot draw itself, or any
// other angle it cannot.
bool PipelineRotates(double rotation, int rotationCaps);

// The effects check of a draw: yes with flag 0x0200, no with 0x0100,
// otherwise whether an image of what the image renders into a display list
// has effects.
bool EffectsCheck(COztImageBase& image, const ImageDrawContext& context, const oztImage::Geometry& geometry,
                  int drawFlags);

} // namespace vylimage
