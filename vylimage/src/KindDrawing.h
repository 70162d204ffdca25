// Pieces the kinds' own drawing shares: its first steps, the frame of a
// placeholder's drawing, and the placeholders' outline.
#pragma once

#include "oztImage/ImageRecords.h"
#include "vylimage/src/ClipRegion.h"
#include "vylimage/src/RenderDC.h"
#include "vylimage/src/Visibility.h"
#include "vylimage/src/WorldTransform.h"

namespace vylimage {

// The first steps of a kind's drawing: false when the geometry misses the
// context's device rectangle (nothing is drawn). A visible geometry in
// fractions of a parent cannot be drawn: oztImage::IllegalParentFrameUnits.
bool BeginKindDrawing(const ImageDrawContext& context, const oztImage::Geometry& geometry);

// Turns the DC by the geometry's rotation about the centre of its
// unturned device rectangle, for the time of a drawing (nothing for
// rotation 0, which is what a kind without rotation capabilities is
// handed).
WorldRotation TurnAboutGeometry(HDC dc, const ImageDrawContext& context, const oztImage::Geometry& geometry);

// Whether the grid and the spacer paint under these draw flags: in a
// design view, unless outline-only.
bool PaintsInDesignView(int drawFlags);

// A placeholder's drawing: the first steps and the turn about its geometry;
// then, when it `paints`, paint(dc, area) on the surface's drawing DC with
// the device rectangle of the geometry's bounds and the clip frame's region
// selected. The DC is given back as it was.
template <class Paint>
void DrawPlaceholder(COztRenderDC& surface, const ImageDrawContext& context, const oztImage::Geometry& geometry,
                     const ImageClipFrame& clip, bool paints, Paint&& paint)
{
    if (!BeginKindDrawing(context, geometry))
        return;
    HDC dc = surface.GetDrawingDC();
    const WorldRotation turn = TurnAboutGeometry(dc, context, geometry);
    if (!paints)
        return;
    const RECT area = DeviceRect(context, geometry);
    const ClipSelection clipping(dc, context, clip);
    paint(dc, area);
}

// The outline of a rectangle with the DC's pen: from (left, top) to
// (right - 1, top) to (right - 1, bottom - 1) to (left, bottom - 1) and
// back, so that it lies inside the rectangle.
void DrawOutline(HDC dc, const RECT& rect);

} // namespace vylimage
