// Fonts, metrics, extents and text drawing: what is measured is what is drawn.
#include <memory>
#include <set>

#include "platform/gdi/font.h"
#include "platform/gdi/text.h"
#include "platform/gdi/transform.h"
#include "surface_fixture.h"

using namespace gdi_test;

namespace {

// A negative height is the character height and a positive one the cell height. The escapement, in
// tenths of a degree, is also used as the orientation, so glyphs turn with the line. The face is
// asked for in capitals, and the metrics test checks that the face reported back is spelled Arial.
HFONT Arial(int height, int escapement = 0, BYTE quality = ANTIALIASED_QUALITY, int weight = FW_NORMAL)
{
    return CreateFontW(height, 0, escapement, escapement, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH, u"ARIAL");
}

} // namespace

TEST(Font, ArialMetricsFollowItsWindowsHeights)
{
    // The stand-in has the same design metrics: ascent 1854 and descent 434
    // of a 2048-unit em, a line gap of 67.
    struct Case {
        // Metrics scale the design units and round to nearest: at -16, 1854 * 16 / 2048 = 14.5
        // gives 14 and 434 * 16 / 2048 = 3.4 gives 3, with leading 17 - 16 = 1; at -2048 they are
        // the design values, with leading 2288 - 2048 = 240.
        int height, ascent, descent, internalLeading;
    } cases[] = {{-16, 14, 3, 1}, {-2048, 1854, 434, 240}, {-100, 91, 21, 12}};
    for (const Case& c : cases) {
        Surface s(8, 8);
        Selected font(s.dc(), Arial(c.height));
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(s.dc(), &tm));
        EXPECT_EQ(tm.tmAscent, c.ascent) << c.height;
        EXPECT_EQ(tm.tmDescent, c.descent) << c.height;
        EXPECT_EQ(tm.tmHeight, c.ascent + c.descent) << c.height;
        EXPECT_EQ(tm.tmInternalLeading, c.internalLeading) << c.height;
        EXPECT_EQ(tm.tmWeight, FW_NORMAL);
        // In TEXTMETRIC the TMPF_FIXED_PITCH bit being set means a variable-pitch font, so both
        // bits are expected for Arial.
        EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_FIXED_PITCH), TMPF_TRUETYPE | TMPF_FIXED_PITCH);
    }
    Surface s(8, 8);
    Selected font(s.dc(), Arial(64));
    OUTLINETEXTMETRICW otm{};
    // On success the call returns the number of bytes it filled, here the whole structure.
    ASSERT_EQ(GetOutlineTextMetricsW(s.dc(), sizeof otm, &otm), sizeof otm);
    EXPECT_EQ(otm.otmEMSquare, 2048u);
    TEXTMETRICW tm{};
    GetTextMetricsW(s.dc(), &tm);
    EXPECT_EQ(tm.tmHeight, 64); // a positive height is the cell
    WCHAR face[LF_FACESIZE]{};
    GetTextFaceW(s.dc(), LF_FACESIZE, face);
    EXPECT_EQ(std::u16string(face), u"Arial");
}

TEST(Font, EnumerationGivesTheDesignSize)
{
    Surface s(4, 4);
    LOGFONTW want{};
    want.lfCharSet = ANSI_CHARSET;
    std::copy_n(u"Arial", 6, want.lfFaceName);
    struct Seen {
        int count = 0;
        UINT em = 0;
        bool regular = false;
    } seen;
    // With a face name and a charset, the enumeration lists that face's styles. Seen travels
    // through the LPARAM, the TrueType metrics arrive as NEWTEXTMETRICEXW, and returning 1 keeps
    // the enumeration going.
    EnumFontFamiliesExW(
        s.dc(), &want,
        [](const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM data) -> int {
            auto* seen = reinterpret_cast<Seen*>(data);
            const auto* ntm = reinterpret_cast<const NEWTEXTMETRICEXW*>(tm);
            ++seen->count;
            seen->em = ntm->ntmTm.ntmSizeEM;
            seen->regular = seen->regular || (lf->lfWeight == FW_NORMAL && !lf->lfItalic);
            EXPECT_EQ(type, TRUETYPE_FONTTYPE);
            EXPECT_EQ(std::u16string(lf->lfFaceName), u"Arial");
            return 1;
        },
        reinterpret_cast<LPARAM>(&seen), 0);
    EXPECT_GE(seen.count, 4); // regular, bold, italic, bold italic
    EXPECT_EQ(seen.em, 2048u);
    EXPECT_TRUE(seen.regular);

    // 13 copies the 12 characters and the terminator, as 6 did for Arial.
    std::copy_n(u"No Such Face", 13, want.lfFaceName);
    // The counter is reset so only callbacks for the unknown face are counted.
    seen = Seen{};
    EnumFontFamiliesExW(
        s.dc(), &want, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
            ++reinterpret_cast<Seen*>(data)->count;
            return 1;
        },
        reinterpret_cast<LPARAM>(&seen), 0);
    EXPECT_EQ(seen.count, 0);
}

TEST(Text, ExtentsAreTheSumOfTheCharacterWidths)
{
    Surface s(8, 8);
    Selected font(s.dc(), Arial(-40));
    const std::u16string text = u"Wavy Text";
    SIZE whole{};
    ASSERT_TRUE(GetTextExtentPoint32W(s.dc(), text.c_str(), static_cast<int>(text.size()), &whole));
    int sum = 0;
    for (char16_t c : text) {
        INT w = 0;
        GetCharWidth32W(s.dc(), c, c, &w);
        sum += w;
    }
    // The whole extent equals the plain sum of the widths, so no kerning or spacing is added
    // between characters.
    EXPECT_EQ(whole.cx, sum);
    TEXTMETRICW tm{};
    GetTextMetricsW(s.dc(), &tm);
    EXPECT_EQ(whole.cy, tm.tmHeight);

    // With a maximum extent of 60, fit counts the leading characters whose cumulative width stays
    // within it, and partial[i] holds the width of the first i + 1 characters.
    std::vector<INT> partial(text.size());
    INT fit = 0;
    ASSERT_TRUE(GetTextExtentExPointW(s.dc(), text.c_str(), static_cast<int>(text.size()), 60, &fit, partial.data(),
                                      &whole));
    EXPECT_EQ(partial.back(), whole.cx);
    for (size_t i = 1; i < partial.size(); ++i)
        EXPECT_GE(partial[i], partial[i - 1]);
    ASSERT_GT(fit, 0);
    // fit lies on the boundary: the last fitting prefix is at most 60 and the next is wider.
    // Indexing partial[fit] relies on the whole text being wider than 60.
    EXPECT_LE(partial[static_cast<size_t>(fit) - 1], 60);
    EXPECT_GT(partial[static_cast<size_t>(fit)], 60);
}

TEST(Text, DrawnInkStaysWithinTheMeasuredCell)
{
    Surface s(300, 80);
    Selected font(s.dc(), Arial(-40, 0, NONANTIALIASED_QUALITY));
    const std::u16string text = u"HIH";
    SIZE size{};
    GetTextExtentPoint32W(s.dc(), text.c_str(), 3, &size);
    // The background mode is left opaque, so the whole cell is filled with the white background
    // colour and the glyphs with the default black text colour.
    ASSERT_TRUE(TextOutW(s.dc(), 10, 20, text.c_str(), 3));
    const RECT ink = s.InkBounds();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + size.cx);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 20 + size.cy);
    // Opaque background: the whole cell is painted.
    EXPECT_EQ(s.Count(kWhite, 10, 20, 10 + size.cx, 20 + size.cy) + s.Count(kBlack, 10, 20, 10 + size.cx, 20 + size.cy),
              size.cx * size.cy);
    // Non-antialiased quality draws with the text colour alone.
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 300; ++x)
            colours.insert({s.At(x, y).r, s.At(x, y).g, s.At(x, y).b});
    // Two colours, white and black; any shade in between would come from smoothing.
    EXPECT_EQ(colours.size(), 2u);
}

TEST(Text, AlignmentMovesTheReferencePoint)
{
    struct Case {
        UINT align;
        int expectLeft;  // relative to x, in units of the text width (0, -1 or -1/2)
        bool baseline;
    } cases[] = {{TA_LEFT | TA_TOP, 0, false}, {TA_RIGHT | TA_TOP, -2, false}, {TA_CENTER | TA_BASELINE, -1, true}};
    for (const Case& c : cases) {
        Surface s(300, 120);
        Selected font(s.dc(), Arial(-40, 0, NONANTIALIASED_QUALITY));
        // Transparent, so the cell is not painted and the ink bounds are those of the glyph alone.
        SetBkMode(s.dc(), TRANSPARENT);
        SetTextAlign(s.dc(), c.align);
        SIZE size{};
        GetTextExtentPoint32W(s.dc(), u"H", 1, &size);
        TEXTMETRICW tm{};
        GetTextMetricsW(s.dc(), &tm);
        TextOutW(s.dc(), 150, 60, u"H", 1);
        const RECT ink = s.InkBounds();
        // expectLeft counts half widths: TA_RIGHT's -2 gives 150 - size.cx, and TA_CENTER's -1
        // gives 150 - size.cx / 2.
        const int cellLeft = 150 + c.expectLeft * size.cx / 2;
        EXPECT_GE(ink.left, cellLeft) << c.align;
        EXPECT_LE(ink.right, cellLeft + size.cx) << c.align;
        // TA_BASELINE puts y = 60 on the baseline, and the H has no descender, so its exclusive
        // ink bottom is 60.
        if (c.baseline)
            EXPECT_EQ(ink.bottom, 60) << "the H stands on the baseline";
        else
            EXPECT_GE(ink.top, 60) << c.align;
    }
}

TEST(Text, AdvancesPlaceEachCharacter)
{
    Surface s(300, 60);
    Selected font(s.dc(), Arial(-30, 0, NONANTIALIASED_QUALITY));
    SetBkMode(s.dc(), TRANSPARENT);
    // Each advance places the next character 100 pixels after the previous one, whatever its own
    // width.
    const INT dx[] = {100, 100, 100};
    ASSERT_TRUE(ExtTextOutW(s.dc(), 0, 10, 0, nullptr, u"III", 3, dx));
    // Three narrow stems, 100 pixels apart.
    std::vector<int> stems;
    // Row 30 cuts through the stems of the 30-pixel glyphs drawn from y = 10; a black pixel after
    // a non-black one starts a stem.
    for (int x = 0; x < 300; ++x)
        if (s.At(x, 30) == kBlack && (x == 0 || !(s.At(x - 1, 30) == kBlack)))
            stems.push_back(x);
    ASSERT_EQ(stems.size(), 3u);
    EXPECT_EQ(stems[1] - stems[0], 100);
    EXPECT_EQ(stems[2] - stems[1], 100);
}

TEST(Text, ClippedAndOpaqueRectangle)
{
    Surface s(200, 60);
    Selected font(s.dc(), Arial(-40, 0, NONANTIALIASED_QUALITY));
    SetBkColor(s.dc(), RGB(0, 0, 255));
    RECT r{10, 10, 30, 50};
    // ETO_OPAQUE fills r with the blue background and ETO_CLIPPED keeps the glyphs inside it, so
    // the left, right and bottom of the ink are the sides of r.
    ASSERT_TRUE(ExtTextOutW(s.dc(), 10, 10, ETO_CLIPPED | ETO_OPAQUE, &r, u"WWWW", 4, nullptr));
    const RECT ink = s.InkBounds();
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.right, 30);
    EXPECT_EQ(ink.bottom, 50);
}

TEST(Text, EscapementTurnsTheLineUpwards)
{
    Surface s(120, 300);
    // An escapement of 900 is a quarter turn anticlockwise, so the run climbs from its reference
    // point.
    Selected font(s.dc(), Arial(-30, 900, NONANTIALIASED_QUALITY));
    SetBkMode(s.dc(), TRANSPARENT);
    SetTextAlign(s.dc(), TA_LEFT | TA_BASELINE);
    SIZE size{};
    GetTextExtentPoint32W(s.dc(), u"HHHH", 4, &size);
    TextOutW(s.dc(), 60, 250, u"HHHH", 4);
    const RECT ink = s.InkBounds();
    // Reading upwards from (60, 250), letters standing to the left of x.
    EXPECT_LE(ink.bottom, 250);
    // The run's advance, size.cx, now runs upwards from the baseline point; one pixel is allowed
    // for rounding.
    EXPECT_GE(ink.top, 250 - size.cx - 1);
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
    EXPECT_LE(ink.right, 60);
}

TEST(Text, TurnedOpaqueCellPastTheRangeOfIntKeepsItsEdges)
{
    // A turned run whose advances take its far end past the range of int
    // fills the same strip of the device as one that ends a hundred million
    // pixels away: only the far end's cut vertices, hundreds of pixels off
    // the device, are rounded differently, moving an edge by under a pixel.
    const auto opaqueCell = [](const INT* dx) {
        // A unique_ptr is returned because Surface cannot be copied; 450 turns the run by 45
        // degrees, and spaces leave only the opaque cell on the device.
        auto s = std::make_unique<Surface>(200, 200);
        Selected font(s->dc(), Arial(-20, 450, NONANTIALIASED_QUALITY));
        SetBkMode(s->dc(), OPAQUE);
        SetBkColor(s->dc(), RGB(0, 0, 255));
        EXPECT_TRUE(ExtTextOutW(s->dc(), 100, 100, 0, nullptr, u"  ", 2, dx));
        return s;
    };
    // Two advances of 2e9 add up to 4e9, past the range of int; the reference pair adds up to 1e8.
    const INT far[] = {2000000000, 2000000000};
    const INT near[] = {50000000, 50000000};
    const auto huge = opaqueCell(far);
    const auto reference = opaqueCell(near);
    // Blue first, so this is RGB(0, 0, 255).
    const Bgr blue{255, 0, 0};
    EXPECT_GT(reference->Count(blue), 1000);
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            differing += !(huge->At(x, y) == reference->At(x, y));
    // At most two pixels for each of the 200 rows may differ.
    EXPECT_LE(differing, 2 * 200);
}

TEST(Text, ScaledMappingMeasuresInLogicalUnits)
{
    // 7200 logical units an inch on a 96 dpi device: a 1200-unit font is a
    // 16-pixel font.
    Surface s(100, 100);
    // The window and viewport extents give 96 / 7200 = 1/75 of a pixel a logical unit, so the
    // -1200 font is a -16 device font.
    SetMapMode(s.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(s.dc(), 7200, 7200, nullptr);
    SetViewportExtEx(s.dc(), 96, 96, nullptr);
    Selected font(s.dc(), Arial(-1200));
    TEXTMETRICW tm{};
    GetTextMetricsW(s.dc(), &tm);
    // A 16-pixel Arial cell is 14 + 3 = 17 pixels, which is 1275 logical units; one pixel of
    // rounding is allowed.
    EXPECT_NEAR(tm.tmHeight, (14 + 3) * 75, 75);
    SIZE logical{};
    GetTextExtentPoint32W(s.dc(), u"Hello", 5, &logical);
    SetMapMode(s.dc(), MM_TEXT);
    // small holds the -1200 font that was selected; putting it back returns the -16 font to be
    // deleted, and Selected later deletes the -1200 one.
    HGDIOBJ small = SelectObject(s.dc(), Arial(-16));
    SIZE device{};
    GetTextExtentPoint32W(s.dc(), u"Hello", 5, &device);
    DeleteObject(SelectObject(s.dc(), small));
    EXPECT_EQ(logical.cx, device.cx * 75);
}

TEST(DrawText, SingleLineMeasuringAndPlacing)
{
    Surface s(200, 60);
    Selected font(s.dc(), Arial(-20, 0, NONANTIALIASED_QUALITY));
    RECT calc{0, 0, 0, 0};
    // DT_CALCRECT only sets calc's right and bottom and returns the height, drawing nothing; -1
    // means the text ends at its terminator.
    const int h = DrawTextW(s.dc(), u" Main Block ", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SIZE size{};
    GetTextExtentPoint32W(s.dc(), u" Main Block ", 12, &size);
    EXPECT_EQ(calc.right, size.cx);
    EXPECT_EQ(calc.bottom, size.cy);
    EXPECT_EQ(h, size.cy);
    EXPECT_EQ(s.Count(kWhite), 200 * 60); // measuring draws nothing

    SetBkMode(s.dc(), TRANSPARENT);
    RECT box{0, 0, 200, 60};
    DrawTextW(s.dc(), u"X", 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const RECT ink = s.InkBounds();
    // The ink of the X is centred in the box to within 2 pixels across and 4 down, since the
    // glyph's ink sits higher than its cell's centre.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 2);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 4);
}

TEST(DrawText, EllipsisAndClipping)
{
    Surface s(200, 40);
    Selected font(s.dc(), Arial(-20, 0, NONANTIALIASED_QUALITY));
    SetBkMode(s.dc(), TRANSPARENT);
    RECT box{10, 0, 60, 40};
    // DT_END_ELLIPSIS shortens the label and ends it with dots so it fits the 50-pixel box.
    DrawTextW(s.dc(), u"A much longer label", -1, &box, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    const RECT ink = s.InkBounds();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 60);
    // The dots of the ellipsis are near the right end.
    EXPECT_GE(ink.right, 40);
}

TEST(DrawText, WordBreakAndPrefix)
{
    Surface s(200, 200);
    Selected font(s.dc(), Arial(-20));
    TEXTMETRICW tm{};
    GetTextMetricsW(s.dc(), &tm);
    RECT box{0, 0, 80, 0};
    // Word breaking in an 80-pixel box spreads the words over more than one line, each a whole
    // line height, with no line wider than the box.
    const int h = DrawTextW(s.dc(), u"one two three four", -1, &box, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(h, tm.tmHeight);
    EXPECT_EQ(h % tm.tmHeight, 0);
    EXPECT_LE(box.right, 80);
    RECT single{0, 0, 0, 0};
    // Without DT_NOPREFIX the ampersand only marks the next letter, so the measured width is that
    // of File.
    DrawTextW(s.dc(), u"&File", -1, &single, DT_CALCRECT | DT_SINGLELINE);
    SIZE file{};
    GetTextExtentPoint32W(s.dc(), u"File", 4, &file);
    EXPECT_EQ(single.right, file.cx);
    RECT lines{0, 0, 0, 0};
    // Both a carriage return with a line feed and a lone line feed end a line, giving three lines.
    EXPECT_EQ(DrawTextW(s.dc(), u"a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
}
