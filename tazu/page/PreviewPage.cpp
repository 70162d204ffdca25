/*
 * Draws a page's preview into a control. Its sizes are quarters of the dialog font's average
 * width. The view is fitted into the control less a margin, and the page is mapped into the view.
 * A white sheet is painted, the bitmap is drawn clipped to the sheet, and a grey outline goes
 * around it. KeptSquare saves the background of the sheet's top-right square before the fill, so a
 * folded corner can show that background through the fold's cut.
 */
#include "tazu/page/PreviewPage.h"

#include <cmath>

#include "oztImage/Mapping.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/clip.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dialog_base_units.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/rect.h"
#include "platform/gdi/region.h"
#include "platform/com/com_error.h"
#include "tazu/render/DisplayDevice.h"

using oztImage::Geometry;
using oztImage::ParentFrame;
using oztImage::Units;

namespace {

// COLORREF stores red in the low byte. These three have equal channels, so the byte order does not
// change them.
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kSheet = 0xFFFFFF;
constexpr COLORREF kFold = 0xFAFAFA;

// Rejects zero, negative, infinite and NaN lengths in either direction.
bool Usable(const ParentFrame& frame)
{
    const auto usable = [](double length) { return std::isfinite(length) && length > 0; };
    return usable(frame.width) && usable(frame.height);
}

// The pixels of a square of the DC, kept while the sheet is painted over it.
class KeptSquare {
public:
    // The square is copied when the object is built. When the size is 0 or less, or the memory DC
    // or bitmap cannot be made, nothing is kept and PutBack draws nothing.
    KeptSquare(HDC dc, int left, int top, int size) : dc_(dc), left_(left), top_(top), size_(size)
    {
        if (size <= 0)
            return;
        copy_.reset(CreateCompatibleDC(dc));
        bitmap_.reset(CreateCompatibleBitmap(dc, size, size));
        if (copy_ && bitmap_) {
            previous_ = SelectObject(copy_.get(), bitmap_.get());
            BitBlt(copy_.get(), 0, 0, size, size, dc, left, top, SRCCOPY);
        }
    }
    ~KeptSquare()
    {
        // The bitmap is selected out before the handle members release the DC and the bitmap,
        // since GDI does not delete a bitmap that is still selected into a DC.
        if (copy_ && bitmap_)
            SelectObject(copy_.get(), previous_);
    }
    KeptSquare(const KeptSquare&) = delete;
    KeptSquare& operator=(const KeptSquare&) = delete;

    void PutBack() const
    {
        if (copy_ && bitmap_)
            BitBlt(dc_, left_, top_, size_, size_, copy_.get(), 0, 0, SRCCOPY);
    }

private:
    HDC dc_;
    int left_, top_, size_;
    gdi::DcHandle copy_;
    gdi::BitmapHandle bitmap_;
    HGDIOBJ previous_ = nullptr;
};

// Draws a closed polyline from points[0] through the others and back to the first, with the pen
// selected through gdi::Selection; count must be at least 1.
void Outline(HDC dc, const POINT* points, int count, HPEN pen)
{
    const gdi::Selection selection(dc, pen);
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    for (int i = 1; i < count; ++i)
        LineTo(dc, points[i].x, points[i].y);
    LineTo(dc, points[0].x, points[0].y);
}

// The folded corner: a light triangle with a grey edge below the corner.
void DrawFold(HDC dc, const RECT& sheet, int corner, HPEN pen)
{
    // The lower-left half of the corner square: a vertical edge at corner + 1 pixels from the
    // right, then across to the last column. The upper-right half keeps the background put back by
    // KeptSquare.
    const POINT triangle[] = {{sheet.right - corner - 1, sheet.top},
                              {sheet.right - corner - 1, sheet.top + corner},
                              {sheet.right - 1, sheet.top + corner}};
    const gdi::RegionHandle region(CreatePolygonRgn(triangle, 3, WINDING));
    const gdi::BrushHandle brush(CreateSolidBrush(kFold));
    if (region && brush)
        FillRgn(dc, region.get(), brush.get());
    Outline(dc, triangle, 3, pen);
}

} // namespace

HRESULT DrawPreviewPage(DisplayDevice& device, IcmSourceSpace& source, const RECT& control, IBitmap* bitmap,
                        const ParentFrame& pageSize, const ParentFrame& view, bool foldedCorner)
{
    HDC dc = device.GetDC();
    if (!dc || !Usable(view) || !Usable(pageSize))
        return S_FALSE;

    // With a base width of 8, edge is 30, corner 12 and margin 4 pixels.
    const int unit = LOWORD(GetDialogBaseUnits());
    const int edge = static_cast<int>(unit * 15 * 0.25);
    // Unless both sides of the control exceed edge, corner is 0, so no square is kept and no fold
    // is drawn.
    const bool roomy = control.right - control.left > edge && control.bottom - control.top > edge;
    const int corner = roomy ? static_cast<int>(unit * 6 * 0.25) : 0;
    const int margin = static_cast<int>(unit * 2 * 0.25);

    // The view, fitted into the control less twice the margin.
    RECT inner = control;
    // A control 200 pixels wide with margin 4 leaves an inner room 184 wide.
    InflateRect(&inner, -2 * margin, -2 * margin);
    if (inner.right <= inner.left || inner.bottom <= inner.top)
        return S_FALSE;
    const Geometry viewGeometry(view.units, view.width / 2, view.height / 2, view.width, view.height, 0);
    const Geometry room(Units::Pixels, (inner.left + inner.right) / 2.0, (inner.top + inner.bottom) / 2.0,
                        static_cast<double>(inner.right) - inner.left, static_cast<double>(inner.bottom) - inner.top);
    const RECT viewRect = room.Fit(view).GetBounds().GetRect();
    if (viewRect.right <= viewRect.left || viewRect.bottom <= viewRect.top)
        return S_FALSE;
    // Maps the view, centred at half its size in its own units, onto the fitted rectangle.
    const oztImage::Mapping mapping(viewGeometry, viewRect);

    // The page, centred in the view.
    const double pageWidth = ConvertUnits(pageSize.width, pageSize.units, view.units);
    const double pageHeight = ConvertUnits(pageSize.height, pageSize.units, view.units);
    // The picture is centred on the mapping's device point, and its size is the page size divided
    // by the mapping's scales.
    const Geometry picture(Units::Pixels, mapping.device.x, mapping.device.y, pageWidth / mapping.scaleX,
                           pageHeight / mapping.scaleY);
    const RECT pictureRect = picture.GetBounds().GetRect();
    RECT sheet = pictureRect;
    // The sheet reaches one margin beyond the picture on every side.
    InflateRect(&sheet, margin, margin);

    // Taken before the white fill, while the square still shows the control's background.
    const KeptSquare kept(dc, sheet.right - corner, sheet.top, corner);
    const gdi::BrushHandle white(CreateSolidBrush(kSheet));
    FillRect(dc, &sheet, white.get());

    HRESULT hr = S_OK;
    if (bitmap) {
        LONG width = 0, height = 0;
        com::Check(bitmap->GetWidth(&width));
        com::Check(bitmap->GetHeight(&height));
        // The whole source bitmap is drawn into the picture's rectangle.
        const RECT whole{0, 0, width, height};
        // SaveDC and RestoreDC limit the clip to the bitmap's drawing, so the DC's clip is as
        // before for the outline and after the return.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, sheet.left, sheet.top, sheet.right, sheet.bottom);
        hr = device.DrawBitmap(source, bitmap, &pictureRect, &whole, SRCCOPY);
        RestoreDC(dc, saved);
    }

    const gdi::PenHandle grey(CreatePen(PS_SOLID, 1, kGrey));
    // RECT right and bottom edges are exclusive, so the outline is drawn on the sheet's last
    // column and row.
    const POINT outline[] = {{sheet.left, sheet.top},
                             {sheet.right - 1, sheet.top},
                             {sheet.right - 1, sheet.bottom - 1},
                             {sheet.left, sheet.bottom - 1}};
    Outline(dc, outline, 4, grey.get());
    if (foldedCorner && corner > 0) {
        // Put back after the outline, so the cut corner loses the outline's corner before the fold
        // is drawn over it.
        kept.PutBack();
        DrawFold(dc, sheet, corner, grey.get());
    }
    // S_OK when no bitmap is given; otherwise the bitmap drawing's result.
    return hr;
}
