// Drawing a name caption's layout: both fonts made at their fitted sizes in
// hundredths of a point and turned by the angle, the DC mapped to the point
// space over the frame's rectangle, and every text drawn with the advances
// the layout gave it, its position turned about the frame's centre.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/font.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/text.h"
#include "vylimage/src/NameCaptions.h"

namespace vylimage {

namespace {

bool IsUsableResolution(Resolution resolution)
{
    return std::isfinite(resolution.x) && std::isfinite(resolution.y) && resolution.x > 0 && resolution.y > 0;
}

// The text attributes and the font of a DC, given back when it goes.
class TextAttributes {
public:
    TextAttributes(HDC dc, UINT alignment)
        : dc_(dc),
          font_(GetCurrentObject(dc, OBJ_FONT)),
          colour_(GetTextColor(dc)),
          background_(SetBkMode(dc, TRANSPARENT)),
          alignment_(SetTextAlign(dc, alignment))
    {
    }
    ~TextAttributes()
    {
        SelectObject(dc_, font_);
        SetTextColor(dc_, colour_);
        SetBkMode(dc_, background_);
        SetTextAlign(dc_, alignment_);
    }
    TextAttributes(const TextAttributes&) = delete;
    TextAttributes& operator=(const TextAttributes&) = delete;

private:
    HDC dc_;
    HGDIOBJ font_;
    COLORREF colour_;
    int background_;
    UINT alignment_;
};

gdi::FontHandle MakeFont(const FontRecord& record, double size, int angle)
{
    LOGFONTW font{};
    FontDescToLogFont(record, font);
    // Negated in 64 bits: a size clamped to the least int has no int negation.
    font.lfHeight = static_cast<LONG>(std::min<std::int64_t>(-std::int64_t{ToHundredths(size)}, INT_MAX));
    font.lfEscapement = angle;
    font.lfOrientation = angle;
    return gdi::FontHandle(CreateFontIndirectW(&font));
}

void DrawTexts(HDC dc, HFONT font, COLORREF colour, const std::vector<NameCaptions::PlacedText>& texts,
               const RECT& rect, POINT centre, int angle)
{
    if (!font || !SelectObject(dc, font))
        return;
    SetTextColor(dc, colour);
    for (const NameCaptions::PlacedText& text : texts) {
        const POINT at =
            RotatePointTenths(centre, AddHundredths(rect.left, text.x), AddHundredths(rect.top, text.y), angle);
        ExtTextOutW(dc, at.x, at.y, 0, nullptr, text.text.c_str(), static_cast<UINT>(text.text.size()),
                    text.advances.data());
    }
}

} // namespace

void NameCaptions::DrawNames(HDC dc, double width, double height, const RECT& deviceRect, int angle,
                             Resolution resolution, bool sample)
{
    if (!IsUsableResolution(resolution))
        return;
    angle %= 3600;
    if (angle < 0)
        angle += 3600;
    if (!EnsureLayout(sample, dc, width, height))
        return;
    const gdi::FontHandle captionFont = MakeFont(settings_.captionFont, fittedCaption_, angle);
    const gdi::FontHandle namesFont = MakeFont(settings_.namesFont, fittedNames_, angle);
    RECT rect = deviceRect;
    const PointMappingState mapping = SetPointMapping(dc, resolution, rect);
    const auto middle = [](LONG low, LONG high) {
        return static_cast<LONG>((static_cast<long long>(high) - low) / 2 + low);
    };
    const POINT centre{middle(rect.left, rect.right), middle(rect.top, rect.bottom)};
    {
        const TextAttributes attributes(dc, TextAlignment());
        DrawTexts(dc, captionFont.get(), settings_.captionColor, captionTexts_, rect, centre, angle);
        DrawTexts(dc, namesFont.get(), settings_.namesColor, nameTexts_, rect, centre, angle);
    }
    RestorePointMapping(dc, mapping);
}

} // namespace vylimage
