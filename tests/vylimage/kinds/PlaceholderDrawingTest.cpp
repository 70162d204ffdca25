// The placeholders' drawing: the composite placeholders, the grid and the
// spacer, which paint only in a design view (the composites also with
// outline only) and never on printed output.
#include <algorithm>
#include <cmath>

#include "KindsFixture.h"
#include "oztImage/ImageFlags.h"
#include "platform/gdi/dialog_base_units.h"
#include "platform/gdi/font.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/text.h"
#include "vylimage/src/GridImageInterfaces.h"
#include "vylimage/src/ImageClassIds.h"

namespace {

using oztImage::kDrawDesignView;
using oztImage::kDrawOutlineOnly;

// These colours are compared for exact equality, so a drawing that is off by one in any channel
// fails.
const Bgr kOutline = Colour(128, 128, 128);
const Bgr kHatch = Colour(192, 192, 192);
const Bgr kLabelGround = Colour(240, 240, 240);

// Where a row of the surface holds a colour.
std::vector<int> XsOf(const TestSurface& surface, int y, const Bgr& colour)
{
    // Collects the x of every pixel in the row that matches exactly, in ascending order; the tests
    // compare the whole list, so any stray pixel of that colour fails them.
    std::vector<int> xs;
    for (int x = 0; x < surface.Width(); ++x) {
        if (surface.At(x, y) == colour)
            xs.push_back(x);
    }
    return xs;
}

// Where a column of the surface holds a colour.
std::vector<int> YsOf(const TestSurface& surface, int x, const Bgr& colour)
{
    std::vector<int> ys;
    for (int y = 0; y < surface.Height(); ++y) {
        if (surface.At(x, y) == colour)
            ys.push_back(y);
    }
    return ys;
}

struct Composite {
    const char* name;
    const CLSID* clsid;
    const char16_t* label;
};

// Each label has a space on either side, so the measured box includes that padding.
const Composite kComposites[] = {
    {"blocks area", &vylimage::CLSID_CompositeBlocksAreaImage, u" Blocks Area "},
    {"featured", &vylimage::CLSID_CompositeFeaturedImage, u" Featured "},
    {"main block", &vylimage::CLSID_CompositeMainBlockImage, u" Main Block "},
    {"unfeatured", &vylimage::CLSID_CompositeUnfeaturedImage, u" Unfeatured "},
};

// Where a placeholder's label box lies in its device rectangle: the text
// measured in a 7.5-unit Arial plus half a unit across, a quarter unit
// more than the text down, centred; never wider than the area less the
// half unit.
RECT LabelBox(const RECT& area, const char16_t* label)
{
    // The box is built from the dialog base units, so its size follows the system font; that is
    // why it is measured here rather than fixed in pixels.
    const DWORD units = static_cast<DWORD>(GetDialogBaseUnits());
    const int unitX = LOWORD(units), unitY = HIWORD(units);
    TestSurface scratch(4, 4, 100);
    // The height is 7.5 eighths of the vertical unit: with a vertical unit of 16 pixels the font
    // is 15 pixels high, and the cast drops any fraction.
    HFONT font = CreateFontW(static_cast<int>(unitY * 7.5 * 0.125), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, u"ARIAL");
    HGDIOBJ previous = SelectObject(scratch.Dc(), font);
    RECT text{0, 0, 0, 0};
    // DT_CALCRECT measures without drawing; starting from a rectangle at the origin, right and
    // bottom become the text's width and height.
    DrawTextW(scratch.Dc(), label, -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The previous font is put back into the DC before DeleteObject, because GDI objects should
    // not be deleted while still selected.
    SelectObject(scratch.Dc(), previous);
    DeleteObject(font);
    const int margin = static_cast<int>(unitX * 0.5);
    const int areaWidth = area.right - area.left;
    // For example, with a horizontal unit of 8 the margin is 4: a 60-pixel text in a 100-pixel
    // area gets a width of 64, while a 120-pixel text gets 96.
    const int width = std::min<int>(text.right + margin, areaWidth - margin);
    const int height = text.bottom + static_cast<int>(unitY * 0.25);
    const int left = area.left + (areaWidth - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    return RECT{left, top, left + width, top + height};
}

using PlaceholderDrawingTest = KindsTest;

TEST_F(PlaceholderDrawingTest, PlaceholdersPaintNothingOutsideADesignView)
{
    struct Case {
        const CLSID* clsid;
        int flags;
    } cases[] = {
        {&vylimage::CLSID_CompositeBlocksAreaImage, 0},
        {&vylimage::CLSID_CompositeFeaturedImage, oztImage::kDrawNoEffects},
        {&vylimage::CLSID_CompositeMainBlockImage, 0x1000},
        {&vylimage::CLSID_CompositeUnfeaturedImage, oztImage::kDrawEffectsPresent},
        {&vylimage::CLSID_GridImage, 0},
        {&vylimage::CLSID_SpacerImage, oztImage::kDrawNoBanding},
        // The grid and the spacer paint nothing when only outlines are asked.
        {&vylimage::CLSID_GridImage, kDrawOutlineOnly},
        {&vylimage::CLSID_GridImage, kDrawDesignView | kDrawOutlineOnly},
        {&vylimage::CLSID_SpacerImage, kDrawOutlineOnly},
        {&vylimage::CLSID_SpacerImage, kDrawDesignView | kDrawOutlineOnly},
    };
    // A fresh surface's picture is the reference, so a single drawn pixel fails the comparison.
    const std::vector<BYTE> white = TestSurface(200, 150, kDpi).Picture();
    for (const Case& c : cases) {
        ComPtr<IImage> image = NewImage(*c.clsid);
        TestSurface surface(200, 150, kDpi);
        ASSERT_EQ(Draw(image, surface, Inches(), c.flags), S_OK);
        EXPECT_EQ(surface.Picture(), white) << "flags " << c.flags;
    }
}

TEST_F(PlaceholderDrawingTest, ANewGridDrawsTwoByTwoCellsOnAHatchedOutlinedArea)
{
    ComPtr<IImage> grid = NewImage(vylimage::CLSID_GridImage);
    TestSurface surface(200, 150, kDpi);
    // The default geometry covers x 50 to 149 and y 25 to 124, so the middle lines fall at 100 and
    // 75 and the last outline pixels at 149 and 124.
    ASSERT_EQ(Draw(grid, surface, Inches(), kDrawDesignView), S_OK);
    // The outline on the area's edges, one line down and one across the
    // middle.
    EXPECT_EQ(XsOf(surface, 30, kOutline), (std::vector<int>{50, 100, 149}));
    EXPECT_EQ(YsOf(surface, 55, kOutline), (std::vector<int>{25, 75, 124}));
    // The hatch covers the cells and nothing outside the area.
    const std::vector<int> hatched = XsOf(surface, 40, kHatch);
    ASSERT_FALSE(hatched.empty());
    // The hatch lies strictly inside the outline, so its first and last pixels fall between 50 and
    // 149.
    EXPECT_GT(hatched.front(), 50);
    EXPECT_LT(hatched.back(), 149);
    EXPECT_EQ(surface.At(49, 75), kWhite);
    EXPECT_EQ(surface.At(150, 75), kWhite);
}

TEST_F(PlaceholderDrawingTest, GridLinesFollowTheCountsAndACountBelowTwoDrawsNone)
{
    struct Case {
        short columns, rows;
        std::vector<int> xs, ys;
    } cases[] = {
        {1, 5, {50, 149}, {25, 45, 65, 85, 105, 124}},
        {3, 1, {50, 83, 116, 149}, {25, 124}},
        {0, 0, {50, 149}, {25, 124}},
        {-3, -1, {50, 149}, {25, 124}},
    };
    // Lines fall at the area's start plus each index times the extent divided by the count,
    // truncated. Three columns over 100 pixels give 50 + 33.3 = 83 and 50 + 66.7 = 116, and five
    // rows give steps of 20. Counts of 1, 0 or below leave only the outline.
    for (const Case& c : cases) {
        ComPtr<IGridImage> grid = New<IGridImage>(vylimage::CLSID_GridImage);
        grid->SetColumns(c.columns);
        grid->SetRows(c.rows);
        TestSurface surface(200, 150, kDpi);
        ASSERT_EQ(Draw(ComQIPtr<IImage>(grid), surface, Inches(), kDrawDesignView), S_OK);
        EXPECT_EQ(XsOf(surface, 30, kOutline), c.xs) << c.columns << " x " << c.rows;
        EXPECT_EQ(YsOf(surface, 55, kOutline), c.ys) << c.columns << " x " << c.rows;
    }
}

TEST_F(PlaceholderDrawingTest, GridLinesLieRightWhereIndexTimesExtentPassesThirtyTwoBits)
{
    // 20,000 columns over 200,000 pixels, starting 150,000 pixels left of
    // the page: the lines on the page are those from the 15,000th, whose
    // index times the extent is 3e9.
    ComPtr<IGridImage> grid = New<IGridImage>(vylimage::CLSID_GridImage);
    grid->SetColumns(20000);
    grid->SetRows(1);
    TestSurface surface(200, 150, kDpi);
    // At 100 dpi, 2000 inches is 200,000 pixels; centred at -500 inches, the area starts at
    // -150,000 and each column is 10 pixels wide. Line k lies at -150,000 + 10k and reaches x = 0
    // at k = 15,000, where k times 200,000 is 3e9, beyond a signed 32-bit int's 2,147,483,647.
    ASSERT_EQ(Draw(ComQIPtr<IImage>(grid), surface, Inches(-500, 0.75, 2000, 1), kDrawDesignView), S_OK);
    std::vector<int> every10;
    for (int x = 0; x < 200; x += 10)
        every10.push_back(x);
    // Every tenth pixel from 0 to 190 must be a line, with nothing in between.
    EXPECT_EQ(XsOf(surface, 30, kOutline), every10);
}

TEST_F(PlaceholderDrawingTest, TheSpacerDrawsALightOutlineWithADarkOneInside)
{
    ComPtr<IImage> spacer = NewImage(vylimage::CLSID_SpacerImage);
    TestSurface surface(200, 150, kDpi);
    ASSERT_EQ(Draw(spacer, surface, Inches(), kDrawDesignView), S_OK);
    const Bgr light = Colour(224, 224, 224), dark = Colour(32, 32, 32);
    // The light outline sits on the area's edge pixels and the dark one a pixel inside each edge,
    // at 51 and 148 across and 26 and 123 down; the middle stays white.
    EXPECT_EQ(XsOf(surface, 75, light), (std::vector<int>{50, 149}));
    EXPECT_EQ(XsOf(surface, 75, dark), (std::vector<int>{51, 148}));
    EXPECT_EQ(YsOf(surface, 100, light), (std::vector<int>{25, 124}));
    EXPECT_EQ(YsOf(surface, 100, dark), (std::vector<int>{26, 123}));
    EXPECT_EQ(surface.At(100, 75), kWhite);
}

TEST_F(PlaceholderDrawingTest, CompositesDarkenTheirAreaOutlineItAndLabelIt)
{
    // The tint of 128, 64 and 192.
    const Bgr tinted = Colour(95, 35, 169);
    for (const Composite& c : kComposites) {
        ComPtr<IImage> image = NewImage(*c.clsid);
        TestSurface surface(200, 150, kDpi);
        // The surface is painted first so the darkening can be read against a known colour; the
        // pixels just outside the area, at 49 and 150, must keep that colour.
        Paint(surface, RGB(128, 64, 192));
        ASSERT_EQ(Draw(image, surface, Inches(), kDrawDesignView), S_OK);
        EXPECT_EQ(surface.At(55, 30), tinted) << c.name;
        EXPECT_EQ(surface.At(145, 120), tinted) << c.name;
        EXPECT_EQ(surface.At(49, 75), Colour(128, 64, 192)) << c.name;
        EXPECT_EQ(surface.At(150, 75), Colour(128, 64, 192)) << c.name;
        EXPECT_EQ(YsOf(surface, 55, kOutline), (std::vector<int>{25, 124})) << c.name;

        // LabelBox gives where the label should sit in the default device rectangle. The box's
        // edge pixels are outline, the pixels just outside it are still tinted, and those just
        // inside show the light ground.
        const RECT box = LabelBox(RECT{50, 25, 150, 125}, c.label);
        const int middle = (box.top + box.bottom) / 2;
        EXPECT_EQ(surface.At(box.left, middle), kOutline) << c.name;
        EXPECT_EQ(surface.At(box.right - 1, middle), kOutline) << c.name;
        EXPECT_EQ(surface.At(box.left - 1, middle), tinted) << c.name;
        EXPECT_EQ(surface.At(box.right, middle), tinted) << c.name;
        EXPECT_EQ(surface.At(box.left + 1, box.top + 1), kLabelGround) << c.name;
        EXPECT_EQ(surface.At(box.left + 1, box.bottom - 2), kLabelGround) << c.name;
        // The text is drawn inside the box, dark on its light ground.
        int dark = 0;
        for (int y = box.top + 1; y < box.bottom - 1; ++y) {
            for (int x = box.left + 1; x < box.right - 1; ++x)
                dark += surface.At(x, y)[1] < 100;
        }
        // Counts the pixels inside the box whose second channel is below 100; more than ten shows
        // that text was drawn on the 240 ground.
        EXPECT_GT(dark, 10) << c.name;
    }
}

TEST_F(PlaceholderDrawingTest, OutlineOnlyDarkensAndOutlinesWithoutALabel)
{
    for (const Composite& c : kComposites) {
        for (int flags : {kDrawOutlineOnly, kDrawOutlineOnly | kDrawDesignView}) {
            ComPtr<IImage> image = NewImage(*c.clsid);
            TestSurface surface(200, 150, kDpi);
            ASSERT_EQ(Draw(image, surface, Inches(), flags), S_OK);
            EXPECT_EQ(XsOf(surface, 75, kOutline), (std::vector<int>{50, 149})) << c.name;
            // Row 75 crosses the middle of the area, where a label would sit. Its 98 interior
            // pixels, 51 to 148, must all be white darkened to 254, so no label box breaks the
            // row.
            EXPECT_EQ(XsOf(surface, 75, Colour(254, 254, 254)).size(), 98u) << c.name;
        }
    }
}

TEST_F(PlaceholderDrawingTest, ALabelWiderThanItsPlaceholderGetsTheWidthLessTheMargin)
{
    ComPtr<IImage> image = NewImage(vylimage::CLSID_CompositeBlocksAreaImage);
    TestSurface surface(200, 150, kDpi);
    // 30 pixels across: (85, 60)-(115, 90).
    ASSERT_EQ(Draw(image, surface, Inches(1, 0.75, 0.3, 0.3), kDrawDesignView), S_OK);
    const int margin = static_cast<int>(LOWORD(static_cast<DWORD>(GetDialogBaseUnits())) * 0.5);
    const int width = 30 - margin;
    const int left = 85 + (30 - width) / 2;
    const RECT box = LabelBox(RECT{85, 60, 115, 90}, u" Blocks Area ");
    // Fails unless the measured text plus the margin is wider than 30 pixels, so the width limit
    // really applies.
    ASSERT_EQ(box.left, left) << "the text is wider than the placeholder";
    const int middle = (box.top + box.bottom) / 2;
    EXPECT_EQ(surface.At(left, middle), kOutline);
    EXPECT_EQ(surface.At(left + width - 1, middle), kOutline);
    // The cut text stays inside its box.
    for (int y = box.top; y < box.bottom; ++y) {
        // On every row of the box, the columns just outside it stay darkened white, so the clipped
        // text does not spread past the box.
        EXPECT_EQ(surface.At(left - 1, y), Colour(254, 254, 254)) << y;
        EXPECT_EQ(surface.At(left + width, y), Colour(254, 254, 254)) << y;
    }
}

TEST_F(PlaceholderDrawingTest, ATurnedPlaceholderDarkensOnlyWhatLiesUnderIt)
{
    // A square turned an eighth is a diamond in its bounds; the bounds'
    // corners keep what lies below.
    for (const Composite& c : {kComposites[0], kComposites[2]}) {
        ComPtr<IImage> image = NewImage(*c.clsid);
        TestSurface surface(200, 150, kDpi);
        Paint(surface, RGB(128, 64, 192));
        // An 80-pixel square turned an eighth spans about 113 pixels from corner to corner, so its
        // bounds run roughly 43 to 157 across and 18 to 132 down. (100, 45) and (65, 75) lie
        // inside the diamond; (48, 23) and (150, 125) lie in the corners of the bounds, outside
        // it.
        ASSERT_EQ(Draw(image, surface, Inches(1, 0.75, 0.8, 0.8, 0.125), kDrawOutlineOnly), S_OK);
        EXPECT_EQ(surface.At(100, 45), Colour(95, 35, 169)) << c.name;
        EXPECT_EQ(surface.At(65, 75), Colour(95, 35, 169)) << c.name;
        EXPECT_EQ(surface.At(48, 23), Colour(128, 64, 192)) << c.name;
        EXPECT_EQ(surface.At(150, 125), Colour(128, 64, 192)) << c.name;
        const std::vector<BYTE> picture = surface.Picture();
        // No byte in the picture may be zero, so no channel of any pixel was driven to zero.
        EXPECT_EQ(std::count(picture.begin(), picture.end(), 0), 0) << c.name << ": nothing goes black";
    }
}

TEST_F(PlaceholderDrawingTest, PlaceholdersKeepToTheirClipFrame)
{
    ImageClipFrame clip;
    clip.kind = oztImage::kClipGeometry;
    // 0.5 inch centred at 0.75 inch is 50 pixels wide, 50 to 100, and covers the whole 150-pixel
    // height.
    clip.geometry = Inches(0.75, 0.75, 0.5, 1.5); // the columns 50 to 100
    for (const CLSID* clsid : {&vylimage::CLSID_GridImage, &vylimage::CLSID_CompositeFeaturedImage,
                               &vylimage::CLSID_SpacerImage}) {
        ComPtr<IImage> image = NewImage(*clsid);
        TestSurface surface(200, 150, kDpi);
        ASSERT_EQ(Draw(image, surface, Inches(), kDrawDesignView, &clip), S_OK);
        EXPECT_NE(surface.At(50, 75), kWhite);
        // Row 26 lies inside each placeholder's area, so from x 100 on it must stay white; the
        // ASSERT stops at the first pixel drawn past the clip.
        for (int x = 100; x < 200; ++x)
            ASSERT_EQ(surface.At(x, 26), kWhite) << x;
    }
}

TEST_F(PlaceholderDrawingTest, APlaceholderOutsideTheDeviceRectanglePaintsNothing)
{
    const std::vector<BYTE> white = TestSurface(200, 150, kDpi).Picture();
    for (const KindCase& c : KindCases()) {
        ComPtr<IImage> image = NewImage(*c.clsid);
        TestSurface surface(200, 150, kDpi);
        // Centred at 5 inches, the area runs from 450 to 550 pixels across, wholly to the right of
        // the 200-pixel surface; every kind, the fill included, still returns S_OK.
        ASSERT_EQ(Draw(image, surface, Inches(5, 0.75), kDrawDesignView), S_OK) << c.name;
        EXPECT_EQ(surface.Picture(), white) << c.name;
    }
}

TEST_F(PlaceholderDrawingTest, AGeometryInFractionsOfAParentCannotBeDrawn)
{
    const oztImage::Geometry relative(oztImage::Units::Parent, 0.5, 0.5, 1, 1);
    for (const KindCase& c : KindCases()) {
        ComPtr<IImage> image = NewImage(*c.clsid);
        TestSurface surface(200, 150, kDpi);
        // Every kind, the fill included, returns E_UNEXPECTED for a geometry in Parent units, even
        // with the design view flag set.
        EXPECT_EQ(Draw(image, surface, relative, kDrawDesignView | oztImage::kDrawEffectsAbsent), E_UNEXPECTED)
            << c.name;
    }
}

} // namespace
