#include "tazu/page/IndexLineDrawing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "oztImage/DeviceMapping.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/text.h"
#include "platform/win32/mul_div.h"
#include "tazu/page/IndexLine.h"
#include "tazu/page/PagePlacement.h"

namespace {

using oztImage::Geometry;
using oztImage::Point;

constexpr int kUpwards = 900; // tenths of a degree

// The caption's font: Arial of that height, turned by the escapement.
gdi::FontHandle CaptionFont(int height, int escapement)
{
    return gdi::FontHandle(CreateFontW(height, 0, escapement, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                       u"ARIAL"));
}

// The four corners of a device geometry, turned as it is.
struct Corners {
    explicit Corners(const Geometry& g)
        : topLeft(g.GetTopLeft()), bottomLeft(g.GetBottomLeft()), bottomRight(g.GetBottomRight())
    {
    }
    Point topLeft;
    Point bottomLeft;
    Point bottomRight;
};

// Toward zero, kept inside the int range (a geometry from a job file may be
// of any size; one that is not a number gives 0).
int Trunc(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Where the caption goes: the start of its baseline and the run it may fill.
struct Placement {
    bool turned = false;
    int x = 0;
    int y = 0;
    int length = 0;
    bool centred = false;
};

Placement Place(int side, const Geometry& area, const Geometry& image, int gap, int textHeight, int textWidth)
{
    const Corners a(area), i(image);
    Placement p;
    switch (side) {
    case IndexLineSide::BELOW:
    case IndexLineSide::ABOVE: {
        p.y = side == IndexLineSide::BELOW ? Trunc(i.bottomRight.y + gap + textHeight) : Trunc(i.topLeft.y - gap);
        const bool fits = image.width >= textWidth;
        p.x = Trunc(fits ? i.topLeft.x : a.topLeft.x);
        p.length = Trunc(fits ? image.width : area.width);
        p.centred = !fits;
        break;
    }
    default: { // right or left, reading upwards
        p.turned = true;
        const bool right = side == IndexLineSide::RIGHT;
        p.x = right ? Trunc(gap + i.bottomRight.x + textHeight) : Trunc(i.topLeft.x - gap);
        const bool fits = image.height >= textWidth;
        const Corners& from = fits ? i : a;
        p.y = Trunc(right ? from.bottomRight.y : from.bottomLeft.y);
        p.length = Trunc(fits ? image.height : area.height);
        p.centred = !fits;
        break;
    }
    }
    return p;
}

// The side for an automatic position, by the image's placement code: the
// caption goes where the image leaves room on the paper.
int ChooseByPlacement(int placement, const IndexLineSide& below, const IndexLineSide& right,
                      const IndexLineSide& above, const IndexLineSide& left, SIZE extent)
{
    switch (placement) {
    case PLACE_BOTTOM_LEFT: return ChooseIndexLineSide(above, right, extent);
    case PLACE_TOP_RIGHT:
    case PLACE_MIDDLE_RIGHT:
    case PLACE_TOP_CENTRE: return ChooseIndexLineSide(below, left, extent);
    case PLACE_BOTTOM_RIGHT:
    case PLACE_BOTTOM_CENTRE: return ChooseIndexLineSide(above, left, extent);
    default: return ChooseIndexLineSide(below, right, extent); // top left, middle left and the rest
    }
}

} // namespace

int ChooseIndexLineSide(const IndexLineSide& first, const IndexLineSide& second, SIZE textExtent)
{
    const bool firstPreferred = first.space * 1.05 >= static_cast<double>(second.space);
    const IndexLineSide& preferred = firstPreferred ? first : second;
    const IndexLineSide& other = firstPreferred ? second : first;
    if (preferred.areaExtent > textExtent.cx)
        return preferred.code;
    if (other.space <= textExtent.cy)
        return preferred.code;
    if (other.areaExtent > textExtent.cx)
        return other.code;
    return preferred.code;
}

void DrawIndexLine(HDC dc, const ImageDrawContext& mapping, const Geometry& area, const Geometry& image,
                   bool jobPage, int position, const CString& caption)
{
    const CIndexLine& record = GetIndexLine(jobPage);
    const Geometry a = oztImage::MapToDevice(mapping, area);
    const Geometry i = oztImage::MapToDevice(mapping, image);

    // A negative height asks for the character height.
    const int firstHeight = -MulDiv(record.height, GetDeviceCaps(dc, LOGPIXELSY), 72);
    gdi::FontHandle font = CaptionFont(firstHeight, 0);
    int textHeight = 0;
    SIZE extent{0, 0};
    {
        const gdi::Selection measuring(dc, font.get());
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        textHeight = metrics.tmHeight - metrics.tmInternalLeading;
        GetTextExtentPoint32W(dc, caption, caption.GetLength(), &extent);
    }
    const int gap = record.gap * textHeight / 100;

    const Corners ac(a), ic(i);
    const IndexLineSide below{IndexLineSide::BELOW, Trunc(ac.bottomRight.y - ic.bottomRight.y), Trunc(i.width),
                              Trunc(a.width)};
    const IndexLineSide right{IndexLineSide::RIGHT, Trunc(ac.bottomRight.x - ic.bottomRight.x), Trunc(i.height),
                              Trunc(a.height)};
    const IndexLineSide above{IndexLineSide::ABOVE, Trunc(ic.topLeft.y - ac.topLeft.y), Trunc(i.width),
                              Trunc(a.width)};
    const IndexLineSide left{IndexLineSide::LEFT, Trunc(ic.topLeft.x - ac.topLeft.x), Trunc(i.height),
                             Trunc(a.height)};
    int side = 0;
    switch (record.position) {
    case CIndexLine::POSITION_BESIDE: side = ChooseIndexLineSide(right, left, extent); break;
    case CIndexLine::POSITION_ACROSS: side = ChooseIndexLineSide(below, above, extent); break;
    default: side = ChooseByPlacement(position, below, right, above, left, extent); break;
    }

    const Placement p = Place(side, a, i, gap, textHeight, extent.cx);
    const int escapement = p.turned ? kUpwards : 0;
    if (extent.cx > p.length && extent.cx > 0) {
        // Shrunk in proportion to fit the run; never to nothing, which a
        // font would read as its default size.
        const std::int64_t shrunk = static_cast<std::int64_t>(firstHeight) * p.length / extent.cx;
        font = CaptionFont(static_cast<int>(std::min<std::int64_t>(shrunk, -1)), escapement);
    } else if (p.turned) {
        font = CaptionFont(firstHeight, escapement);
    }

    // The reference point moves along the run: rightwards, or upwards for
    // a turned text.
    int x = p.x;
    int y = p.y;
    const auto moveAlong = [&](int distance) {
        int& along = p.turned ? y : x;
        along = Trunc(static_cast<double>(along) + (p.turned ? -1.0 : 1.0) * distance);
    };
    UINT textAlign = TA_LEFT | TA_BASELINE;
    switch (p.centred ? CIndexLine::ALIGN_CENTRE : record.align) {
    case CIndexLine::ALIGN_END:
        textAlign = TA_RIGHT | TA_BASELINE;
        moveAlong(p.length);
        break;
    case CIndexLine::ALIGN_CENTRE:
        textAlign = TA_CENTER | TA_BASELINE;
        moveAlong(p.length / 2);
        break;
    default: break;
    }

    const gdi::Selection drawing(dc, font.get());
    const UINT previousAlign = SetTextAlign(dc, textAlign);
    const COLORREF previousColour = SetTextColor(dc, RGB(0, 0, 0));
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, x, y, caption, caption.GetLength());
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousColour);
    SetTextAlign(dc, previousAlign);
}
