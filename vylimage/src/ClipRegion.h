// The clip region of a clip frame, for the kinds' drawing.
#pragma once

#include "oztImage/ImageRecords.h"
#include "platform/gdi/handles.h"

namespace vylimage {

// The region a clip frame clips to on a DC, in its device coordinates: the
// polygon of each geometry's turned corners mapped through the context
// (kind 1 one geometry; kind 2 the intersection of the first count, at
// most 8), moved from the DC's logical coordinates to its device ones.
// Null when the frame clips nothing (any other kind, or a count of 0 or
// less).
// The device pixels of a polygon in a DC's page coordinates (winding fill),
// cut first to what the device can show and a margin around it, so that a
// polygon far larger than the device makes a small region. Throws (with
// `source`) when no region can be made.
gdi::RegionHandle DevicePolygonRegion(HDC dc, const POINT* points, int count, const char* source);

gdi::RegionHandle MakeClipRegion(HDC dc, const ImageDrawContext& context, const ImageClipFrame& clip);

// Selects the clip region of a clip frame for the time of a drawing (a
// frame that clips nothing selects no region, which removes clipping), then
// selects none and deletes it.
class ClipSelection {
public:
    ClipSelection(HDC dc, const ImageDrawContext& context, const ImageClipFrame& clip);
    ~ClipSelection();
    ClipSelection(const ClipSelection&) = delete;
    ClipSelection& operator=(const ClipSelection&) = delete;

private:
    HDC dc_;
    gdi::RegionHandle region_;
};

} // namespace vylimage
