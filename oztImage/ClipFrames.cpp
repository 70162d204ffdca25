/*
 * Expands a clip frame into its geometries and builds the frame that clips nothing.
 */
#include "oztImage/ClipFrames.h"

#include <algorithm>

namespace oztImage {

std::vector<Geometry> ClipGeometries(const ImageClipFrame& clip)
{
    if (clip.kind == kClipGeometry)
        return {clip.geometry};
    if (clip.kind == kClipIntersection) {
        // Clamping keeps the copy within the record's fixed array; a negative count gives an empty
        // list.
        const int count = std::clamp<int>(clip.count, 0, kClipFrameMaxGeometries);
        return std::vector<Geometry>(clip.geometries, clip.geometries + count);
    }
    return {};
}

ImageClipFrame NoClip()
{
    ImageClipFrame clip;
    clip.kind = kClipNone;
    clip.geometry = Geometry(Units::Parent, 0.0, 0.0, 1.0, 1.0, 0.0);
    return clip;
}

} // namespace oztImage
