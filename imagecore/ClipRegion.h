// Clipping a device context to a clip frame.
#pragma once

#include "oztImage/ImageRecords.h"
#include "platform/gdi/types.h"

namespace imagecore {

// Narrows the DC's clip region to the clip frame mapped through the
// context: each geometry of the frame becomes the polygon of its turned
// corners, and the DC's clip becomes its intersection with all of them
// (a frame that clips nothing leaves the clip as it is). The caller keeps
// the DC's state to restore it. Answers false when nothing stays visible.
bool IntersectClipFrame(HDC dc, const ImageDrawContext& context, const ImageClipFrame& clip);

} // namespace imagecore
