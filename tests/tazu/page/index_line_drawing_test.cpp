// Captions beside a page image, drawn on the DCs the station draws on and
// compared pixel for pixel with the same text drawn where and how the
// caption rules say it goes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
#include "platform/win32/mul_div.h"
#include "support/dib_info.h"
#include "support/test_surface.h"
#include "tazu/page/IndexLine.h"
#include "tazu/page/IndexLineDrawing.h"

namespace {

using oztImage::Geometry;
using oztImage::Units;

constexpr double kPageWidth = 6;
constexpr double kPageHeight = 4;
// The drawing area is centred at (3, 2) and sized 6 x 4 inches, so it covers the whole page, as
// Edges reads a Geometry as a centre and a size.
const Geometry kArea(Units::Inch, 3, 2, 6, 4);

// A white surface of a page of 6 x 4 inches, made as one of the station's
// drawing targets.
class PageSurface {
public:
    enum Kind {
        kScreen,    // a memory DC like the screen with a compatible bitmap: the preview
        kImageFile, // a memory DC like the screen holding a DIB that states the image's resolution
    };

    // Pixel sizes truncate inches times dpi: 6 x 4 inches at 100 dpi are 600 x 400 pixels.
    PageSurface(Kind kind, int dpi) : dpi_(dpi), width_(Pixels(kPageWidth)), height_(Pixels(kPageHeight))
    {
        // The screen DC is needed only to make the memory DC and the compatible bitmap, and is
        // deleted once both exist.
        HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
        dc_ = CreateCompatibleDC(screen);
        if (kind == kScreen) {
            bitmap_ = CreateCompatibleBitmap(screen, width_, height_);
        } else {
            BITMAPINFO info = Rgb24Info(width_, height_);
            // The DIB states its resolution in pixels per metre: 100 dpi / 0.0254 gives 3937.
            info.bmiHeader.biXPelsPerMeter = info.bmiHeader.biYPelsPerMeter = static_cast<LONG>(dpi / 0.0254);
            void* bits = nullptr;
            bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        }
        DeleteDC(screen);
        // The DC's first bitmap is kept so the destructor can select it back before deleting ours,
        // since GDI does not delete a bitmap still selected into a DC.
        previous_ = SelectObject(dc_, bitmap_);
        // Everything starts white, so any pixel InkOf finds not white is exactly what was drawn.
        PatBlt(dc_, 0, 0, width_, height_, WHITENESS);
    }
    ~PageSurface()
    {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    PageSurface(const PageSurface&) = delete;
    PageSurface& operator=(const PageSurface&) = delete;

    HDC Dc() const { return dc_; }
    int Dpi() const { return dpi_; }
    // Truncates: 1.5 inches at 96 dpi are 144 pixels, and 0.255 inches at 100 dpi are 25.
    int Pixels(double inches) const { return static_cast<int>(inches * dpi_); }
    ImageDrawContext Mapping() const { return PageContext(kPageWidth, kPageHeight, dpi_); }

private:
    int dpi_;
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// What was drawn: the box around every pixel that is not white, and those
// pixels, row by row.
struct Ink {
    RECT box{0, 0, 0, 0};
    std::vector<BYTE> pixels;

    bool Empty() const { return box.right <= box.left; }
    int Width() const { return box.right - box.left; }
    int Height() const { return box.bottom - box.top; }
};

// The box is the smallest rectangle holding every non-white pixel; a pixel counts as inked when
// any of its first three bytes is below 255, whatever the bytes per pixel.
Ink InkOf(HDC dc)
{
    gdi::PixelView view;
    Ink ink;
    // A DC whose pixels cannot be read gives empty ink, which ExpectSameInk then reports.
    if (!gdi::GetPixelView(dc, view))
        return ink;
    const int step = view.bitsPerPixel / 8;
    const auto pixel = [&](int x, int y) { return view.Row(y) + static_cast<ptrdiff_t>(x) * step; };
    const auto inked = [&](int x, int y) {
        const BYTE* p = pixel(x, y);
        return p[0] != 255 || p[1] != 255 || p[2] != 255;
    };
    // The box starts inverted, with left at the full width and right at 0, so the first inked
    // pixel sets it and no ink leaves right <= left.
    RECT box{view.width, view.height, 0, 0};
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            if (inked(x, y))
                box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                           std::max<LONG>(box.bottom, y + 1)};
    if (box.right <= box.left)
        return ink;
    ink.box = box;
    // Three bytes a pixel, row after row inside the box, so drawings with matching boxes compare
    // glyph by glyph whatever the row padding.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            ink.pixels.insert(ink.pixels.end(), pixel(x, y), pixel(x, y) + 3);
    return ink;
}

std::string Describe(const RECT& r)
{
    // Boxes are compared as this text, so a failure prints both rectangles.
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

gdi::FontHandle Arial(int height, int escapement)
{
    // A negative height asks for the character height without internal leading; escapement is in
    // tenths of a degree, so 900 turns the text to read upwards.
    return gdi::FontHandle(CreateFontW(height, 0, escapement, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                       u"ARIAL"));
}

// The character height and the extent of a text in unturned Arial.
struct TextSize {
    int height = 0;
    SIZE extent{0, 0};
};

TextSize Measure(HDC dc, int fontHeight, const CString& text)
{
    gdi::FontHandle font = Arial(fontHeight, 0);
    const gdi::Selection selection(dc, font.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    TextSize size;
    // The character height without internal leading, from which the tests derive gaps and
    // baselines.
    size.height = metrics.tmHeight - metrics.tmInternalLeading;
    GetTextExtentPoint32W(dc, text, text.GetLength(), &size.extent);
    return size;
}

// The text drawn plainly, in black, at a reference point.
Ink Reference(PageSurface::Kind kind, int dpi, int fontHeight, int escapement, UINT align, int x, int y,
              const CString& text)
{
    // A fresh surface of the same kind and resolution, so its pixels share the format of those
    // DrawIndexLine drew.
    PageSurface surface(kind, dpi);
    gdi::FontHandle font = Arial(fontHeight, escapement);
    const gdi::Selection selection(surface.Dc(), font.get());
    SetTextAlign(surface.Dc(), align);
    // A transparent background makes only glyph pixels count as ink, as on the caption's surface.
    SetBkMode(surface.Dc(), TRANSPARENT);
    TextOutW(surface.Dc(), x, y, text, text.GetLength());
    return InkOf(surface.Dc());
}

void ExpectSameInk(const Ink& drawn, const Ink& expected)
{
    // An empty reference would match an empty drawing, so it fails first; the ASSERT returns from
    // this helper only.
    ASSERT_FALSE(expected.Empty()) << "the reference drew nothing";
    EXPECT_EQ(Describe(drawn.box), Describe(expected.box));
    // The boxes are compared first, so a shift shows as coordinates; then the pixel runs, which
    // catch a different size or font.
    EXPECT_TRUE(drawn.pixels == expected.pixels) << "the glyphs differ";
}

class IndexLineDrawingTest : public ::testing::Test {
protected:
    // The index-line settings are shared by all tests, and these tests change height, position and
    // align, so the copies taken at construction are put back.
    void TearDown() override
    {
        GetIndexLine(false) = savedBitmaps_;
        GetIndexLine(true) = savedScripts_;
    }

    // The image's edges in device pixels.
    static RECT Edges(const PageSurface& surface, const Geometry& image)
    {
        // Centre minus and plus half the size: the default image at 100 dpi spans (100, 50)-(500,
        // 250) on the 600 x 400 page.
        return RECT{surface.Pixels(image.cx - image.width / 2), surface.Pixels(image.cy - image.height / 2),
                    surface.Pixels(image.cx + image.width / 2), surface.Pixels(image.cy + image.height / 2)};
    }

    CIndexLine savedBitmaps_ = GetIndexLine(false);
    CIndexLine savedScripts_ = GetIndexLine(true);
    const CString caption{u"Holiday 2024"};
    // 4 x 2 inches with 1.5 inches below and 1 inch on the right.
    const Geometry image{Units::Inch, 3, 1.5, 4, 2};
};

// The record's height in points is measured at the resolution of the DC:
// the screen's for the preview, the image's for an image file.
TEST_F(IndexLineDrawingTest, CaptionIsDrawnBelowAtTheRecordsSize)
{
    const struct {
        const char* what;
        PageSurface::Kind kind;
        int dpi;
        bool jobPage;
        LONG points;
    } cases[] = {
        {"preview on the screen", PageSurface::kScreen, 96, false, 12},
        {"image file at 300 dpi", PageSurface::kImageFile, 300, false, 12},
        {"image file at 150 dpi, job page", PageSurface::kImageFile, 150, true, 20},
    };
    // Job pages read GetIndexLine(true): only the third case uses these 20 points, the others the
    // bitmap settings' 12.
    GetIndexLine(true).height = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageSurface surface(c.kind, c.dpi);
        DrawIndexLine(surface.Dc(), surface.Mapping(), kArea, image, c.jobPage, 1, caption);

        // Points become pixels at the DC's resolution, negated to give a character height: 12 pt
        // at 96 dpi is -16, at 300 dpi -50, and 20 pt at 150 dpi is -42, as MulDiv rounds 41.67.
        const int fontHeight = -MulDiv(c.points, c.dpi, 72);
        const TextSize size = Measure(surface.Dc(), fontHeight, caption);
        const RECT edges = Edges(surface, image);
        // Below the image comes a gap of half the character height, then the baseline one
        // character height lower.
        const int baseline = edges.bottom + 50 * size.height / 100 + size.height;
        ExpectSameInk(InkOf(surface.Dc()),
                      Reference(c.kind, c.dpi, fontHeight, 0, TA_LEFT | TA_BASELINE, edges.left, baseline, caption));
    }
}

TEST_F(IndexLineDrawingTest, TheSideFollowsThePositionAndThePlacement)
{
    const struct {
        const char* what;
        LONG position;
        int placement;
        Geometry image;
        int side;
    } cases[] = {
        {"centred, more room below", 0, 1, {Units::Inch, 3, 1.5, 4, 2}, IndexLineSide::BELOW},
        {"centred, far more room on the right", 0, 1, {Units::Inch, 2, 2, 3, 3.5}, IndexLineSide::RIGHT},
        {"equal room below and on the right", 0, 1, {Units::Inch, 2.5, 1.5, 5, 3}, IndexLineSide::BELOW},
        {"no placement is taken as centred", 0, 0, {Units::Inch, 2, 2, 3, 3.5}, IndexLineSide::RIGHT},
        {"top left: below or right", 0, 2, {Units::Inch, 2, 1.5, 4, 3}, IndexLineSide::RIGHT},
        {"bottom left: above or right", 0, 3, {Units::Inch, 2.5, 2.5, 5, 3}, IndexLineSide::ABOVE},
        {"top right: below or left", 0, 4, {Units::Inch, 3.5, 1.5, 5, 3}, IndexLineSide::BELOW},
        {"middle right: below or left", 0, 7, {Units::Inch, 4.5, 2, 3, 3.5}, IndexLineSide::LEFT},
        {"bottom right: above or left", 0, 5, {Units::Inch, 4.5, 2.75, 3, 2.5}, IndexLineSide::LEFT},
        {"bottom centre: above or left", 0, 9, {Units::Inch, 3, 3, 5, 2}, IndexLineSide::ABOVE},
        {"beside: the left has the room", 1, 1, {Units::Inch, 4, 2, 4, 2}, IndexLineSide::LEFT},
        {"beside: the right has the room", 1, 1, {Units::Inch, 2, 2, 4, 2}, IndexLineSide::RIGHT},
        {"across: the top has the room", 2, 1, {Units::Inch, 3, 3, 4, 2}, IndexLineSide::ABOVE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GetIndexLine(false).position = c.position;
        // At 100 dpi the page is 600 x 400 pixels; the first case leaves 150 pixels below the
        // image and 100 on the right.
        PageSurface surface(PageSurface::kImageFile, 100);
        DrawIndexLine(surface.Dc(), surface.Mapping(), kArea, c.image, false, c.placement, caption);
        const Ink ink = InkOf(surface.Dc());
        ASSERT_FALSE(ink.Empty());
        const RECT edges = Edges(surface, c.image);
        const RECT& box = ink.box;
        // A box taller than wide is the turned caption drawn beside the image; captions above and
        // below stay level.
        const bool turned = box.bottom - box.top > box.right - box.left;
        switch (c.side) {
        case IndexLineSide::BELOW: EXPECT_TRUE(box.top >= edges.bottom && !turned) << Describe(box); break;
        case IndexLineSide::ABOVE: EXPECT_TRUE(box.bottom <= edges.top && !turned) << Describe(box); break;
        case IndexLineSide::RIGHT: EXPECT_TRUE(box.left >= edges.right && turned) << Describe(box); break;
        case IndexLineSide::LEFT: EXPECT_TRUE(box.right <= edges.left && turned) << Describe(box); break;
        }
    }
}

// On the left and right the caption reads upwards, from the image's bottom
// edge (or its top edge, aligned to the end).
TEST_F(IndexLineDrawingTest, CaptionsBesideTheImageReadUpwards)
{
    // 3 x 3.5 inches at (2, 2) leaves 250 pixels on the right and 25 below at 100 dpi, so the
    // caption goes on the right.
    const Geometry tall(Units::Inch, 2, 2, 3, 3.5);
    const struct {
        const char* what;
        LONG align;
        UINT textAlign;
    } cases[] = {
        {"start", CIndexLine::ALIGN_START, TA_LEFT | TA_BASELINE},
        {"end", CIndexLine::ALIGN_END, TA_RIGHT | TA_BASELINE},
        {"centre", CIndexLine::ALIGN_CENTRE, TA_CENTER | TA_BASELINE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GetIndexLine(false).align = c.align;
        PageSurface surface(PageSurface::kImageFile, 100);
        DrawIndexLine(surface.Dc(), surface.Mapping(), kArea, tall, false, 1, caption);

        // 12 pt at 100 dpi: MulDiv(12, 100, 72) rounds 16.67 to 17.
        const int fontHeight = -MulDiv(12, 100, 72);
        const TextSize size = Measure(surface.Dc(), fontHeight, caption);
        const RECT edges = Edges(surface, tall);
        const int length = edges.bottom - edges.top;
        // Half a character height past the right edge, then one more height to the baseline of the
        // upward text.
        const int x = 50 * size.height / 100 + edges.right + size.height;
        // Start begins at the bottom edge, end finishes at the top edge (bottom minus the length),
        // and centre is centred at mid-height: with edges at 25 and 375, y is 375, 25 or 200.
        const int y = edges.bottom - (c.align == CIndexLine::ALIGN_END      ? length
                                      : c.align == CIndexLine::ALIGN_CENTRE ? length / 2
                                                                            : 0);
        ExpectSameInk(InkOf(surface.Dc()),
                      Reference(PageSurface::kImageFile, 100, fontHeight, 900, c.textAlign, x, y, caption));
    }
}

// A caption longer than the image is centred under the whole page; one
// longer than the page is made smaller in proportion.
TEST_F(IndexLineDrawingTest, LongCaptionsUseThePageWidth)
{
    // As much room below as on the right: the caption goes below.
    const Geometry narrow(Units::Inch, 3, 1, 1, 1);
    const CString longer(u"Holiday 2024 by the sea, second week");
    const CString longest(u"Holiday 2024 by the sea, second week, with the whole family and the dog, at dusk");
    for (const CString* text : {&longer, &longest}) {
        SCOPED_TRACE(text->ToUtf8());
        PageSurface surface(PageSurface::kImageFile, 100);
        DrawIndexLine(surface.Dc(), surface.Mapping(), kArea, narrow, false, 1, *text);

        const int first = -MulDiv(12, 100, 72);
        const TextSize size = Measure(surface.Dc(), first, *text);
        const int pageWidth = surface.Pixels(kPageWidth);
        // The case tests long captions only if the text is wider than the 100-pixel image.
        ASSERT_GT(size.extent.cx, surface.Pixels(narrow.width));
        // A caption wider than the page shrinks by the page width over its extent: -17 with an
        // extent of 900 pixels gives -17 * 600 / 900, which integer division makes -11.
        const int height = size.extent.cx > pageWidth ? first * pageWidth / size.extent.cx : first;
        if (text == &longest) {
            // Without this, the longest text would not test the shrinking.
            ASSERT_NE(height, first) << "the caption is longer than the page";
        }
        // The baseline uses the unshrunk character height, measured at the first font size.
        const int baseline = Edges(surface, narrow).bottom + 50 * size.height / 100 + size.height;
        const Ink ink = InkOf(surface.Dc());
        ExpectSameInk(ink, Reference(PageSurface::kImageFile, 100, height, 0, TA_CENTER | TA_BASELINE,
                                     pageWidth / 2, baseline, *text));
        // Even after shrinking, the ink fits within the page width.
        EXPECT_LE(ink.Width(), pageWidth);
    }
}

TEST_F(IndexLineDrawingTest, DrawingLeavesTheDcAsItWas)
{
    PageSurface surface(PageSurface::kImageFile, 100);
    HDC dc = surface.Dc();
    gdi::FontHandle font = Arial(-30, 0);
    const gdi::Selection selection(dc, font.get());
    SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, OPAQUE);
    // An empty caption and a real one must both leave the DC's align, colour, background mode and
    // font as set here.
    for (const CString& text : {CString(), caption}) {
        DrawIndexLine(dc, surface.Mapping(), kArea, image, false, 1, text);
        EXPECT_EQ(GetTextAlign(dc), TA_RIGHT | TA_BOTTOM);
        EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
        EXPECT_EQ(GetBkMode(dc), OPAQUE);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font.get());
        EXPECT_EQ(InkOf(dc).Empty(), text.IsEmpty()) << "an empty caption shows nothing";
    }
}

// The image's geometry comes from a job file: sizes no page has must not
// upset the arithmetic of the placement.
TEST_F(IndexLineDrawingTest, AbsurdImageGeometriesAreSurvived)
{
    const double nan = std::nan("");
    // Sizes of 1e300, a centre of -1e300 with a huge y, a NaN centre and size, and zero sizes.
    const Geometry cases[] = {
        {Units::Inch, 3, 2, 1e300, 1e300},
        {Units::Inch, -1e300, 1e300, 4, 2},
        {Units::Inch, nan, 2, 4, nan},
        {Units::Inch, 3, 2, 0, 0},
    };
    // Every alignment meets every absurd geometry, both as the image and as the drawing area.
    for (const LONG align : {CIndexLine::ALIGN_START, CIndexLine::ALIGN_END, CIndexLine::ALIGN_CENTRE}) {
        for (const Geometry& absurd : cases) {
            GetIndexLine(false).align = align;
            PageSurface surface(PageSurface::kImageFile, 100);
            DrawIndexLine(surface.Dc(), surface.Mapping(), kArea, absurd, false, 1, caption);
            // The absurd geometry is also given as the drawing area; the test passes when neither
            // call crashes or hangs.
            DrawIndexLine(surface.Dc(), surface.Mapping(), absurd, image, false, 1, caption);
        }
    }
}

// Each side is four numbers, the first being the side code returned; the cases show the second as
// the room compared, where the second side wins only above 1.05 times the first (106 against 100,
// not 105), and the fourth as a length checked against the text width of 200.
TEST(ChooseIndexLineSide, Table)
{
    const SIZE text{200, 20};
    const struct {
        const char* what;
        IndexLineSide first;
        IndexLineSide second;
        int side;
    } cases[] = {
        {"equal room: the first", {3, 100, 300, 600}, {4, 100, 300, 600}, 3},
        {"the second within 1.05 times: the first", {3, 100, 300, 600}, {4, 105, 300, 600}, 3},
        {"the second above 1.05 times", {3, 100, 300, 600}, {4, 106, 300, 600}, 4},
        {"preferred too short, other without room for the text height", {3, 100, 300, 150}, {4, 20, 300, 600}, 3},
        {"preferred too short, other long enough", {3, 100, 300, 150}, {4, 21, 300, 600}, 4},
        {"both too short", {3, 100, 300, 150}, {4, 50, 300, 200}, 3},
        {"the second preferred and too short, the first without room", {5, 10, 300, 600}, {6, 100, 300, 150}, 6},
        {"the second preferred and too short, the first long enough", {5, 30, 300, 600}, {6, 100, 300, 150}, 5},
    };
    // When the side with more room is shorter than the 200-pixel text, the other is taken only if
    // its room exceeds the text height of 20 (21 yes, 20 no); when both are too short the first
    // stays.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseIndexLineSide(c.first, c.second, text), c.side) << c.what;
}

} // namespace
