// The composite placeholders' drawing: a darkened, outlined area with a
// centred label.
#include "vylimage/src/CompositeImage.h"

#include <array>
#include <cmath>

#include "oztImage/ImageFlags.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dialog_base_units.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/font.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/text.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/BitmapDC.h"
#include "vylimage/src/DeviceArea.h"
#include "vylimage/src/KindDrawing.h"

namespace vylimage {

namespace {

// The outline pen colour and the light ground behind the label.
constexpr COLORREF kOutlineColour = RGB(128, 128, 128);
constexpr COLORREF kLabelColour = RGB(240, 240, 240);

// Darkens a colour byte: 256 x (i / 256) to the power 1 / 0.7.
const std::array<BYTE, 256>& TintTable()
{
    static const std::array<BYTE, 256> table = [] {
        std::array<BYTE, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<BYTE>(256.0 * std::pow(i / 256.0, 1.0 / 0.7));
        return t;
    }();
    return table;
}

// Darkens what the DC shows under the rectangle (its part in the band).
void Tint(HDC dc, const ImageDrawContext& context, const RECT& rect, const char* source)
{
    const DeviceArea area(dc, context, rect);
    // A rectangle outside the band does nothing.
    if (area.Empty())
        return;
    CBitmapDC copy;
    // A bitmap that cannot be made throws, naming the kind's source.
    if (!copy.Create(dc, area.Width(), area.Height(), 1, 1))
        ThrowOleException(E_FAIL, source, __LINE__);
    area.Read(copy);
    const std::array<BYTE, 256>& tint = TintTable();
    // The first 3 x width bytes of each row are mapped, so every channel of each 3-byte pixel is
    // darkened alike.
    for (int y = 0; y < copy.Height(); ++y) {
        BYTE* row = copy.Row(y);
        for (int i = 0; i < 3 * copy.Width(); ++i)
            row[i] = tint[row[i]];
    }
    // The pixels are written back with colour management left as the DC has it.
    area.Write(copy, false);
}

// The label box centred in the area, on a light ground, outlined with the
// DC's pen; a text wider than the area is cut with an ellipsis.
void DrawLabel(HDC dc, const RECT& area, const char16_t* label)
{
    const LONG units = GetDialogBaseUnits();
    const int unitX = LOWORD(static_cast<DWORD>(units));
    const int unitY = HIWORD(static_cast<DWORD>(units));
    // The font height comes from the dialog base units. For example, unitY 16 gives 16 x 7.5 x
    // 0.125 = 15.
    const int fontHeight = static_cast<int>(unitY * 7.5 * 0.125);
    const gdi::FontHandle font(CreateFontW(fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, u"ARIAL"));
    const gdi::Selection fontSelection(dc, font.get());

    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, label, -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    const LONGLONG textWidth = measured.right - measured.left;
    const LONGLONG textHeight = measured.bottom - measured.top;
    const LONGLONG margin = static_cast<int>(unitX * 0.5);
    const LONGLONG areaWidth = static_cast<LONGLONG>(area.right) - area.left;
    const LONGLONG areaHeight = static_cast<LONGLONG>(area.bottom) - area.top;
    // The box is the text plus the margin, capped at the area width less the margin. For example,
    // area 100, text 120 and margin 4 give 96, so DT_END_ELLIPSIS shortens the label.
    const LONGLONG width = textWidth + margin < areaWidth - margin ? textWidth + margin : areaWidth - margin;
    const LONGLONG height = textHeight + static_cast<int>(unitY * 0.25);
    const LONGLONG left = area.left + (areaWidth - width) / 2;
    const LONGLONG top = area.top + (areaHeight - height) / 2;
    RECT box{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
             static_cast<LONG>(top + height)};

    const gdi::BrushHandle ground(CreateSolidBrush(kLabelColour));
    FillRect(dc, &box, ground.get());
    // A transparent background lets the text sit on the light fill; the old mode is put back
    // afterwards.
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, label, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(dc, mode);
    // The outline uses whatever pen the DC has selected; from DrawContent that is the grey pen.
    DrawOutline(dc, box);
}

} // namespace

void* COztCompositeImage::QueryKindInterface(REFIID riid)
{
    // Only the kind's own interface is answered, with custom_ as its IUnknown; every other IID
    // gets null.
    return riid == *kind_.kindInterface ? static_cast<IUnknown*>(&custom_) : nullptr;
}

void COztCompositeImage::DrawContent(COztRenderDC& surface, const ImageDrawContext& context,
                                     const oztImage::Geometry& geometry, const ImageClipFrame& clip, int drawFlags)
{
    const bool paints = drawFlags & (oztImage::kDrawDesignView | oztImage::kDrawOutlineOnly);
    DrawPlaceholder(surface, context, geometry, clip, paints, [&](HDC dc, const RECT& area) {
        // The tint comes first, so the outline and label are drawn over the darkened pixels
        // instead of being darkened themselves.
        Tint(dc, context, area, kind_.sourceName);
        // penSelection is declared after pen, so it is destroyed first and the pen is deselected
        // before it is deleted.
        const gdi::PenHandle pen(CreatePen(PS_SOLID, 1, kOutlineColour));
        const gdi::Selection penSelection(dc, pen.get());
        DrawOutline(dc, area);
        // Outline-only still tints and outlines but skips the label.
        if (!(drawFlags & oztImage::kDrawOutlineOnly))
            DrawLabel(dc, area, kind_.label);
    });
}

} // namespace vylimage
