/*
 * Implements the grid placeholder: its two 16-bit counts are saved, loaded through a deferred
 * commit and exposed through IGridImage, and in drawing become a hatched, outlined rectangle split
 * by evenly spaced vertical and horizontal lines.
 */
#include "vylimage/src/GridImage.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/handles.h"
#include "vylimage/src/ComErrorMapping.h"
#include "vylimage/src/KindDrawing.h"
#include "vylimage/src/OztArchive.h"

namespace vylimage {

namespace {

constexpr COLORREF kHatchColour = RGB(192, 192, 192);
constexpr COLORREF kLineColour = RGB(128, 128, 128);

// The position of the i-th of `count` divisions between two edges, in 64
// bits: the product of an index and a page-wide extent passes 32 bits.
LONG Division(LONG from, LONG to, int i, int count)
{
    // Example: left 10, right 310 and three columns give 110 for i = 1 and 210 for i = 2; the
    // division truncates toward zero.
    return static_cast<LONG>(from + static_cast<LONGLONG>(i) * (static_cast<LONGLONG>(to) - from) / count);
}

} // namespace

// custom_ is not in the list, so it takes its default initializer and is bound to this copy, not
// to the source.
COztGridImage::COztGridImage(const COztGridImage& source)
    : COztImageBase(source), columns_(source.columns_), rows_(source.rows_)
{
}

void* COztGridImage::QueryKindInterface(REFIID riid)
{
    return riid == IGridImage::iid ? static_cast<IGridImage*>(&custom_) : nullptr;
}

void COztGridImage::SaveContent(COztArchive& out) const
{
    // A short is written as its 16 bits, so a negative count survives: -1 goes out as 0xFFFF and
    // LoadContent's cast reads it back as -1.
    out.WriteWord(static_cast<WORD>(columns_));
    out.WriteWord(static_cast<WORD>(rows_));
}

std::function<void()> COztGridImage::LoadContent(COztArchive& in)
{
    const auto columns = static_cast<short>(in.ReadWord());
    const auto rows = static_cast<short>(in.ReadWord());
    // Until this action runs the counts stay as they were; it captures this, so it must run while
    // the image lives.
    return [this, columns, rows] {
        columns_ = columns;
        rows_ = rows;
    };
}

void COztGridImage::DrawContent(COztRenderDC& surface, const ImageDrawContext& context,
                                const oztImage::Geometry& geometry, const ImageClipFrame& clip, int drawFlags)
{
    DrawPlaceholder(surface, context, geometry, clip, PaintsInDesignView(drawFlags),
                    [this](HDC dc, const RECT& area) { PaintGrid(dc, area); });
}

void COztGridImage::PaintGrid(HDC dc, const RECT& area) const
{
    POINT brushOrigin{};
    // The brush origin is set to 0, 0 so the hatch lines up with the DC origin; the old origin is
    // put back at the end.
    SetBrushOrgEx(dc, 0, 0, &brushOrigin);
    const gdi::BrushHandle hatch(CreateHatchBrush(HS_DIAGCROSS, kHatchColour));
    FillRect(dc, &area, hatch.get());
    const gdi::PenHandle pen(CreatePen(PS_SOLID, 1, kLineColour));
    {
        // The selection is confined to this block, so it ends before the pen, declared outside it,
        // is destroyed.
        const gdi::Selection penSelection(dc, pen.get());
        DrawOutline(dc, area);
        // A count of 1 or less, negative ones included, draws no inner lines, only the outline.
        for (int i = 1; i < columns_; ++i) {
            const LONG x = Division(area.left, area.right, i, columns_);
            MoveToEx(dc, x, area.top, nullptr);
            LineTo(dc, x, area.bottom);
        }
        for (int i = 1; i < rows_; ++i) {
            const LONG y = Division(area.top, area.bottom, i, rows_);
            MoveToEx(dc, area.left, y, nullptr);
            LineTo(dc, area.right, y);
        }
    }
    SetBrushOrgEx(dc, brushOrigin.x, brushOrigin.y, nullptr);
}

HRESULT COztGridImage::XCustom::GetColumns(short* columns)
{
    if (!columns)
        return ClearErrorInfo(E_POINTER);
    *columns = Image().columns_;
    return S_OK;
}

HRESULT COztGridImage::XCustom::SetColumns(short columns)
{
    Image().columns_ = columns;
    return S_OK;
}

HRESULT COztGridImage::XCustom::GetRows(short* rows)
{
    if (!rows)
        return ClearErrorInfo(E_POINTER);
    *rows = Image().rows_;
    return S_OK;
}

HRESULT COztGridImage::XCustom::SetRows(short rows)
{
    Image().rows_ = rows;
    return S_OK;
}

} // namespace vylimage
