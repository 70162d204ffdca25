// The page drawing helpers: page-to-device mapping, where the placement
// code puts an image, and images and parts drawn on a sheet at 300 dpi.
#include "PageDrawFixture.h"
#include "oztImage/ImageExceptions.h"
#include "tazu/page/PageDrawing.h"
#include "tazu/page/PageMapping.h"
#include "tazu/page/PagePlacement.h"
#include "tools/jobwriter/PageImageContent.h"

using jobwriter::ElementContent;
using oztImage::Geometry;
using oztImage::ParentFrame;
using oztImage::Units;

namespace {

TEST(PageMapping, MapsTheAreaOntoTheDevice)
{
    ImageDrawContext context;
    MakePageMapping(context, Geometry(Units::Inch, 4, 5, 8, 10), Geometry(Units::Mapped, 1200, 750, 2400, 1500));
    EXPECT_EQ(context.units, Units::Inch);
    EXPECT_DOUBLE_EQ(context.unitsPerPixelX, 8.0 / 2400);
    EXPECT_DOUBLE_EQ(context.unitsPerPixelY, 10.0 / 1500);

    // 2 inches wide and 1 high, placed with its centre at (1, 1) inches.
    const Geometry straight = MapGeometry(context, Geometry(Units::Inch, 1, 1, 2, 1));
    EXPECT_DOUBLE_EQ(straight.cx, 300);
    EXPECT_DOUBLE_EQ(straight.cy, 150);
    EXPECT_DOUBLE_EQ(straight.width, 600);
    EXPECT_DOUBLE_EQ(straight.height, 150);
    // A quarter turn lays the width along the device's vertical axis.
    const Geometry turned = MapSize(context, Geometry(Units::Inch, 1, 1, 2, 1, 0.25));
    EXPECT_DOUBLE_EQ(turned.width, 2 / (10.0 / 1500));
    EXPECT_DOUBLE_EQ(turned.height, 1 / (8.0 / 2400));
    EXPECT_EQ(turned.rotation, 0.25);
    // Millimetres are converted into the mapping's inches.
    EXPECT_DOUBLE_EQ(MapSize(context, Geometry(Units::Millimetre, 0, 0, 25.4, 50.8)).width, 300);

    EXPECT_THROW(MakePageMapping(context, Geometry(Units::Inch, 4, 5, 8, 10, 0.25), straight),
                 oztImage::IllegalMappingParameter);
    EXPECT_THROW(MakePageMapping(context, Geometry(Units::Inch, 4, 5, 8, 10), Geometry(Units::Mapped, 0, 0, 1, 1, 0.5)),
                 oztImage::IllegalMappingParameter);
}

TEST(PagePlacement, EveryCodeMovesTheImageToItsPlace)
{
    // A 4 x 6 image on an 8 x 10 page: 2 inches to spare each way.
    const struct {
        int code;
        double x, y;
    } cases[] = {{0, 4, 5}, {1, 4, 5}, {2, 2, 3}, {3, 2, 7}, {4, 6, 3}, {5, 6, 7}, {6, 2, 5},
                 {7, 6, 5}, {8, 4, 3}, {9, 4, 7}, {10, 4, 5}, {-1, 4, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Geometry g = PlaceInArea(Units::Inch, 4, 5, 8, 10, 4, 6, c.code);
        EXPECT_DOUBLE_EQ(g.cx, c.x);
        EXPECT_DOUBLE_EQ(g.cy, c.y);
        EXPECT_DOUBLE_EQ(g.width, 4);
        EXPECT_DOUBLE_EQ(g.height, 6);
    }
}

// Drawing and paper sizing go by one code: the settings' code for the
// page's kind first, then the page's own, anything outside 1..9 centred.
TEST(PagePlacement, TheEffectiveCodeIsTheSameForDrawingAndSizing)
{
    const struct {
        bool jobPage;
        LONG bitmapSetting, jobSetting;
        int pageCode;
        int expected;
    } cases[] = {
        {false, 1, 0, 0, 1},  {false, 5, 0, 0, 5},  {false, 0, 0, 0, 1}, {false, 12, 0, 0, 1},
        {false, -3, 0, 0, 1}, {false, 0, 7, 0, 1},  {true, 0, 0, 7, 7},  {true, 3, 0, 7, 7},
        {true, 9, 3, 7, 3},   {true, 0, 0, 0, 1},   {true, 0, 0, 10, 1}, {true, 0, 11, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.jobPage << " " << c.bitmapSetting << " " << c.jobSetting << " "
                                          << c.pageCode);
        OutputSettingsRecord settings;
        settings.bitmapPlacement = c.bitmapSetting;
        settings.jobPlacement = c.jobSetting;
        EXPECT_EQ(GetPlacementCode(c.jobPage, c.pageCode, settings), c.expected);
    }
}

class PageDrawing : public PageDrawTest {
protected:
    // A page image of the frame given, filled with one colour.
    ComPtr<IImage> FlatImage(const ParentFrame& frame, Bgr colour)
    {
        const std::u16string file = Put("flat.png", MakePng(TestPicture::Flat(8, 8, colour[0], colour[1], colour[2])));
        ElementContent bitmap;
        bitmap.kind = ElementContent::Kind::Bitmap;
        bitmap.bitmapFile = file;
        ElementContent root;
        root.kind = ElementContent::Kind::Layout;
        root.frame = frame;
        root.children = {bitmap};
        ComPtr<IImage> image;
        EXPECT_EQ(jobwriter::BuildPageImage(root, image), S_OK);
        return image;
    }

    sRgbSourceSpace srgb_;
};

TEST_F(PageDrawing, ImagesArePlacedByTheirCodeAndSize)
{
    const Bgr red = Rgb(200, 0, 0);
    // On a 3 x 2 inch sheet.
    const struct {
        const char* what;
        ParentFrame frame;
        int code;
        RECT expected;
    } cases[] = {
        {"1 x 0.5 inch, centred", {Units::Inch, 1, 0.5}, 1, {300, 225, 600, 375}},
        {"top left", {Units::Inch, 1, 0.5}, 2, {0, 0, 300, 150}},
        {"bottom right", {Units::Inch, 1, 0.5}, 5, {600, 450, 900, 600}},
        {"middle left", {Units::Inch, 1, 0.5}, 6, {0, 225, 300, 375}},
        {"bottom centre", {Units::Inch, 1, 0.5}, 9, {300, 450, 600, 600}},
        {"code 0 is the centre", {Units::Inch, 1, 0.5}, 0, {300, 225, 600, 375}},
        {"code 10 is the centre", {Units::Inch, 1, 0.5}, 10, {300, 225, 600, 375}},
        {"millimetres", {Units::Millimetre, 25.4, 12.7}, 2, {0, 0, 300, 150}},
        {"twips", {Units::Twip, 2880, 720}, 4, {300, 0, 900, 150}},
        // As large as the page: the same for every code.
        {"the whole page", {Units::Inch, 3, 2}, 3, {0, 0, 900, 600}},
        // Made in pixels: fitted to the page, centred, whatever the code.
        {"pixels", {Units::Pixels, 200, 200}, 2, {150, 0, 750, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Paper paper(3, 2);
        PrinterDevice device(paper.Dc());
        ASSERT_EQ(DrawImageInArea(device, srgb_, paper.Rect(), FlatImage(c.frame, red).Get(), paper.Frame(), false,
                                  c.code, CString()),
                  S_OK);
        EXPECT_EQ(Text(paper.InkBox()), Text(c.expected));
        const RECT& e = c.expected;
        EXPECT_EQ(ToString(paper.AtPixel((e.left + e.right) / 2, (e.top + e.bottom) / 2)), ToString(red));
    }
}

TEST_F(PageDrawing, NoImageIsAFailureNotABlankPage)
{
    Paper paper(1, 1);
    PrinterDevice device(paper.Dc());
    EXPECT_EQ(DrawImageInArea(device, srgb_, paper.Rect(), nullptr, paper.Frame(), true, 1, CString(u"x")), E_POINTER);
    EXPECT_EQ(DrawPartInArea(device, srgb_, paper.Rect(), nullptr, paper.Frame(), Geometry(Units::Inch, 0.5, 0.5, 1, 1),
                             1),
              E_POINTER);
}

TEST_F(PageDrawing, TheCaptionFollowsTheSettingsForThePageKind)
{
    const struct {
        const char* what;
        bool jobPage;
        BYTE bitmapLine, jobLine;
        bool drawn;
    } cases[] = {
        {"bitmap page, switched on", false, 1, 0, true},
        {"bitmap page, switched off", false, 0, 1, false},
        {"job page, switched on", true, 0, 1, true},
        {"job page, switched off", true, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings([&](OutputSettings& s) {
            s.bitmapIndexLine = c.bitmapLine;
            s.jobIndexLine = c.jobLine;
        });
        Paper paper(3, 2);
        PrinterDevice device(paper.Dc());
        ASSERT_EQ(DrawImageInArea(device, srgb_, paper.Rect(), FlatImage({Units::Inch, 2, 1}, Rgb(0, 0, 200)).Get(),
                                  paper.Frame(), c.jobPage, 8, CString(u"Caption text")),
                  S_OK);
        // Placed at the top, the caption goes below the image.
        EXPECT_EQ(paper.HasDarkPixels(RECT{0, 300, 900, 600}), c.drawn);
    }
}

// A part is the piece of the page image between two cut positions, placed
// on the paper as a page of the part's size would be.
TEST_F(PageDrawing, APartShowsItsPieceOfThePageWhereThePartGoes)
{
    // A 3 x 1 inch page image in three columns: red, green, blue.
    const std::u16string files[] = {
        Put("r.png", MakePng(TestPicture::Flat(8, 8, 0, 0, 200))),
        Put("g.png", MakePng(TestPicture::Flat(8, 8, 0, 200, 0))),
        Put("b.png", MakePng(TestPicture::Flat(8, 8, 200, 0, 0))),
    };
    ElementContent root;
    root.kind = ElementContent::Kind::Layout;
    root.frame = ParentFrame(Units::Inch, 3, 1);
    for (int i = 0; i < 3; ++i) {
        ElementContent column;
        column.kind = ElementContent::Kind::Bitmap;
        column.bitmapFile = files[i];
        column.geometry = Geometry(Units::Inch, 0.5 + i, 0.5, 1, 1);
        root.children.push_back(column);
    }
    ComPtr<IImage> page;
    ASSERT_EQ(jobwriter::BuildPageImage(root, page), S_OK);

    // The middle inch, on a 2 x 2 inch sheet.
    const Geometry middle(Units::Inch, 1.5, 0.5, 1, 1);
    const struct {
        int code;
        RECT expected;
    } cases[] = {{1, {150, 150, 450, 450}}, {2, {0, 0, 300, 300}}, {5, {300, 300, 600, 600}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Paper paper(2, 2);
        PrinterDevice device(paper.Dc());
        ASSERT_EQ(DrawPartInArea(device, srgb_, paper.Rect(), page.Get(), paper.Frame(), middle, c.code), S_OK);
        EXPECT_EQ(Text(paper.InkBox()), Text(c.expected)) << "only the part, at its place";
        const RECT& e = c.expected;
        EXPECT_EQ(ToString(paper.AtPixel((e.left + e.right) / 2, (e.top + e.bottom) / 2)),
                  ToString(Rgb(0, 200, 0)));
    }
}

} // namespace
