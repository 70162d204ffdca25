/*
 * Draws the spacer through DrawPlaceholder, which is told from the draw flags whether to paint and
 * calls back with a DC and area; the callback strokes two one-pixel outlines, and only
 * ISpacerImage is answered from the kind's own interface part.
 */
#include "vylimage/src/SpacerImage.h"

#include "platform/gdi/handles.h"
#include "platform/gdi/rect.h"
#include "vylimage/src/KindDrawing.h"

namespace vylimage {

namespace {

constexpr COLORREF kOuterColour = RGB(224, 224, 224);
constexpr COLORREF kInnerColour = RGB(32, 32, 32);

void OutlineWith(HDC dc, const RECT& rect, COLORREF colour)
{
    const gdi::PenHandle pen(CreatePen(PS_SOLID, 1, colour));
    // Declared after the pen, so the selection ends first and the pen is deselected before it is
    // deleted.
    const gdi::Selection selection(dc, pen.get());
    DrawOutline(dc, rect);
}

} // namespace

void* COztSpacerImage::QueryKindInterface(REFIID riid)
{
    return riid == ISpacerImage::iid ? static_cast<IUnknown*>(&custom_) : nullptr;
}

void COztSpacerImage::DrawContent(COztRenderDC& surface, const ImageDrawContext& context,
                                  const oztImage::Geometry& geometry, const ImageClipFrame& clip, int drawFlags)
{
    DrawPlaceholder(surface, context, geometry, clip, PaintsInDesignView(drawFlags), [](HDC dc, RECT area) {
        OutlineWith(dc, area, kOuterColour);
        // Shrinking by one pixel on each side puts the dark outline just inside the light one.
        InflateRect(&area, -1, -1);
        OutlineWith(dc, area, kInnerColour);
    });
}

} // namespace vylimage
