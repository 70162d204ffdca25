// Bitmap pages drawn as the output draws them: the file's bitmap through
// its pack, cropped and scaled, corrected, colour-managed and captioned, on
// a sheet at 300 dpi.
#include <filesystem>

#include "Almek/Archive.h"
#include "Almek/General.h"
#include "Almek/ObjectID.h"
#include "Almek/colour/colour_fixture.h"
#include "PageDrawFixture.h"
#include "tazu/page/PageBitmap.h"
#include "tazu/rip/ImageFileBitmap.h"

namespace {

const Bgr kRed = Rgb(200, 0, 0);
const Bgr kGreen = Rgb(0, 200, 0);
const Bgr kBlue = Rgb(0, 0, 200);

// A picture in vertical stripes of the colours given, left to right.
TestPicture Stripes(int width, int height, const std::vector<std::pair<int, Bgr>>& stripes)
{
    TestPicture picture = TestPicture::Flat(width, height, 255, 255, 255);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        for (const auto& [stripeWidth, colour] : stripes)
            for (int end = x + stripeWidth; x < end && x < width; ++x)
                std::copy(colour.begin(), colour.end(), picture.bgr.begin() + 3 * (static_cast<size_t>(y) * width + x));
    }
    return picture;
}

class BitmapPage : public PageDrawTest {
protected:
    // The page of a PNG file written into the folder; 72 dpi in the file
    // unless said otherwise.
    std::unique_ptr<CPageBitmap> PageOf(const std::string& name, const TestPicture& picture, int dpi = 72)
    {
        const std::u16string path = Put(name, MakePng(picture, dpi));
        const BitmapFileItem item = OpenBitmapFile(CString(path));
        EXPECT_NE(item.item, nullptr);
        return item.item ? std::make_unique<CPageBitmap>(item.item, CString()) : nullptr;
    }
};

TEST_F(BitmapPage, WithoutAPackOneBitmapPixelIsOneDevicePixel)
{
    Settings([](OutputSettings& s) { s.bitmapPlacement = 2; });
    auto page = PageOf("halves.png", Stripes(600, 300, {{300, kRed}, {300, kBlue}}));
    Paper paper(4, 3);
    ASSERT_TRUE(Render(*page, paper)) << page->GetErrorText().ToUtf8();
    EXPECT_TRUE(page->GetErrorText().IsEmpty());
    EXPECT_EQ(Text(paper.InkBox()), Text(RECT{0, 0, 600, 300}));
    EXPECT_EQ(ToString(paper.AtPixel(299, 150)), ToString(kRed));
    EXPECT_EQ(ToString(paper.AtPixel(300, 150)), ToString(kBlue));
}

// A sheet 320 pixels wide has a frame of 320 / 300 inches in single
// precision, and 320 over that is just under 300: truncated, the bitmap was
// printed at 299 dpi, enlarged and its last column cut off.
TEST_F(BitmapPage, TheDeviceResolutionIsRoundedNotTruncated)
{
    Settings([](OutputSettings& s) { s.bitmapPlacement = 2; });
    auto page = PageOf("edge.png", Stripes(320, 100, {{319, kRed}, {1, kGreen}}));
    Paper paper(320.0 / kDpi, 1);
    ASSERT_LT(static_cast<int>(paper.Width() / paper.Frame().width), kDpi) << "the case that truncation gets wrong";
    ASSERT_TRUE(Render(*page, paper)) << page->GetErrorText().ToUtf8();
    EXPECT_EQ(Text(paper.InkBox()), Text(RECT{0, 0, 320, 100}));
    EXPECT_EQ(ToString(paper.AtPixel(318, 50)), ToString(kRed));
    EXPECT_EQ(ToString(paper.AtPixel(319, 50)), ToString(kGreen));
}

TEST_F(BitmapPage, SizesFromTheFileWhenTheOptionsSaySo)
{
    SizeFromFile(true);
    Settings([](OutputSettings& s) { s.bitmapPlacement = 2; });
    // 150 x 75 pixels at 150 dpi: 1 x 0.5 inch.
    auto page = PageOf("small.png", Stripes(150, 75, {{150, kGreen}}), 150);
    Paper paper(2, 1);
    ASSERT_TRUE(Render(*page, paper)) << page->GetErrorText().ToUtf8();
    EXPECT_EQ(Text(paper.InkBox()), Text(RECT{0, 0, 300, 150}));
}

TEST_F(BitmapPage, CropAndScaleMoveAndEnlargeTheBitmapInsideItsPrint)
{
    Settings([](OutputSettings& s) { s.bitmapPlacement = 2; });
    const struct {
        const char* what;
        double x, scale;
        // Columns of the print, in device pixels: colour at each.
        std::vector<std::pair<int, Bgr>> expected;
    } cases[] = {
        {"as it is", 0, 1, {{10, kRed}, {190, kRed}, {210, kGreen}, {390, kGreen}, {410, kBlue}, {590, kBlue}}},
        {"moved right by a quarter", 0.25, 1, {{10, kWhite}, {140, kWhite}, {160, kRed}, {340, kRed}, {360, kGreen}}},
        // Twice as large: the middle half of the bitmap fills the print.
        {"scaled twice", 0, 2, {{10, kRed}, {90, kRed}, {110, kGreen}, {490, kGreen}, {510, kBlue}, {590, kBlue}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = PageOf("stripes.png", Stripes(600, 300, {{200, kRed}, {200, kGreen}, {200, kBlue}}));
        CropScale crop;
        crop.x = c.x;
        crop.scale = c.scale;
        page->SetCropScale(crop);
        Paper paper(2, 1);
        ASSERT_TRUE(Render(*page, paper)) << page->GetErrorText().ToUtf8();
        for (const auto& [x, colour] : c.expected)
            EXPECT_EQ(ToString(paper.AtPixel(x, 150)), ToString(colour)) << "at x " << x;
        EXPECT_EQ(ToString(paper.AtPixel(300, 299)), ToString(c.x == 0 ? kGreen : kRed)) << "clipped to the print";
    }
}

TEST_F(BitmapPage, CorrectionsGoIntoThePixels)
{
    const Bgr grey = Rgb(128, 128, 128);
    const struct {
        const char* what;
        int red, green, blue, intensity, contrast;
    } cases[] = {
        {"none", 0, 0, 0, 0, 0},
        {"more red", 40, 0, 0, 0, 0},
        {"brighter", 0, 0, 0, 30, 0},
        {"more contrast, less blue", 0, 0, -20, 0, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        General corrections;
        ASSERT_TRUE(corrections.Set(c.red, c.green, c.blue, c.intensity, c.contrast, 0));
        auto page = PageOf("grey.png", TestPicture::Flat(60, 30, grey[0], grey[1], grey[2]));
        page->SetCorrections(corrections);
        Paper paper(1, 1);
        ASSERT_TRUE(Render(*page, paper)) << page->GetErrorText().ToUtf8();
        const Bgr expected = corrections.IsZero() ? grey : Corrected(corrections, grey);
        EXPECT_EQ(ToString(paper.At(0.5, 0.5)), ToString(expected));
    }
}

TEST_F(BitmapPage, APackRepeatsTheBitmapInEveryLens)
{
    // The lenses come from a stored pack: two 2 x 1 inch prints, one above
    // the other.
    CPacks store;
    {
        // What the "Packs" profile value would hold.
        ArchiveMemory out(256);
        out << WORD{0x0100} << LONG{1};
        out << WORD{0x0100};
        const ObjectID id = NewObjectID();
        out << id;
        out << CString(u"2-up");
        out << LONG{2} << 0.0f << 0.0f << 2.0f << 1.0f << 0.0f << 1.0f << 2.0f << 1.0f;
        out << LONG{0};
        ArchiveMemory in(out.Data(), out.Size());
        in >> store;
    }
    ASSERT_EQ(store.GetCount(), 1);
    const CPacks::CPack pack = store.GetPack(CPacks::KEY{0, CString()});

    const struct {
        const char* what;
        TestPicture picture;
        // Two points of the upper lens where the two colours show.
        POINT first, second;
    } cases[] = {
        // The stripes run across the lens as they are...
        {"landscape bitmap, lenses as they are", Stripes(200, 100, {{100, kRed}, {100, kBlue}}), {300, 300},
         {600, 300}},
        // ...or, turned a quarter with the lens, along it.
        {"portrait bitmap, lenses turned", Stripes(100, 200, {{50, kRed}, {50, kBlue}}), {450, 200}, {450, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = PageOf("pack.png", c.picture);
        page->SetPack(pack);
        EXPECT_FLOAT_EQ(page->GetPrintSize(kDpi, kDpi).cx, 2);
        EXPECT_FLOAT_EQ(page->GetPrintSize(kDpi, kDpi).cy, 2);
        // On a 3 x 3 inch sheet, centred: the pack from (150, 150) to (750, 750).
        Paper paper(3, 3);
        ASSERT_TRUE(Render(*page, paper)) << page->GetErrorText().ToUtf8();
        EXPECT_EQ(Text(paper.InkBox()), Text(RECT{150, 150, 750, 750}));
        // Both lenses show the same print, each holding both colours.
        for (int y : {200, 400, 500, 700})
            for (int x : {200, 400, 500, 700})
                EXPECT_EQ(ToString(paper.AtPixel(x, y)), ToString(paper.AtPixel(x, y < 450 ? y + 300 : y - 300)));
        const Bgr first = paper.AtPixel(c.first.x, c.first.y), second = paper.AtPixel(c.second.x, c.second.y);
        EXPECT_NE(ToString(first), ToString(second));
        EXPECT_TRUE(first == kRed || first == kBlue) << ToString(first);
        EXPECT_TRUE(second == kRed || second == kBlue) << ToString(second);
    }
}

TEST_F(BitmapPage, TheCaptionShowsTheFormattedTextBelowThePrint)
{
    GetIndexLine(false).text = u"@f @!";
    const struct {
        const char* what;
        BYTE on;
    } cases[] = {{"index line on", 1}, {"index line off", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings([&](OutputSettings& s) {
            s.bitmapIndexLine = c.on;
            s.bitmapPlacement = 8;
        });
        auto page = PageOf("captioned.png", Stripes(600, 300, {{600, kGreen}}));
        Paper paper(3, 2);
        ASSERT_TRUE(Render(*page, paper)) << page->GetErrorText().ToUtf8();
        EXPECT_EQ(paper.HasDarkPixels(RECT{0, 300, 900, 600}), c.on != 0);
        EXPECT_EQ(ToString(paper.AtPixel(450, 150)), ToString(kGreen));
    }
}

TEST_F(BitmapPage, ColourManagementConvertsToThePrinterProfile)
{
    auto settings = std::make_shared<CColorManagement::Settings>();
    settings->colorManagement = true;
    settings->renderingIntent = 1;
    settings->defaultSpaceId = 1; // sRGB
    CColorManagement::SetSettings(settings);
    const colour_test::Bytes printer = colour_test::ReadBytes(std::filesystem::path(CString(colour_test::PrinterProfile()).ToUtf8()));
    Settings([&](OutputSettings& s) { s.outputProfile = printer; });

    auto page = PageOf("colour.png", TestPicture::Flat(60, 30, kRed[0], kRed[1], kRed[2]));
    Paper paper(1, 1);
    ASSERT_TRUE(Render(*page, paper)) << page->GetErrorText().ToUtf8();
    const colour_test::Bytes expected =
        colour_test::Transform(colour_test::ProfileOfSpace(ColorSpace::GetBuiltIn(1)->GetHandle(1)), printer,
                               INTENT_RELATIVE_COLORIMETRIC, colour_test::Bytes(kRed.begin(), kRed.end()));
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(ToString(paper.At(0.5, 0.5)), ToString(Bgr{expected[0], expected[1], expected[2]}));
    EXPECT_NE(ToString(paper.At(0.5, 0.5)), ToString(kRed));
}

TEST_F(BitmapPage, ABitmapThatCannotBeLoadedFailsThePageWithItsPath)
{
    auto page = PageOf("gone.png", TestPicture::Flat(60, 30, 0, 0, 0));
    std::filesystem::remove(dir_ / "gone.png");
    Paper paper(1, 1);
    EXPECT_FALSE(Render(*page, paper));
    EXPECT_NE(page->GetErrorText().ToUtf8().find("gone.png"), std::string::npos) << page->GetErrorText().ToUtf8();
    EXPECT_EQ(Text(paper.InkBox()), Text(RECT{0, 0, 0, 0}));

    // The next rendering starts without the old error.
    WriteFile((dir_ / "gone.png").string(), MakePng(TestPicture::Flat(60, 30, 0, 0, 0)));
    EXPECT_TRUE(Render(*page, paper)) << page->GetErrorText().ToUtf8();
    EXPECT_TRUE(page->GetErrorText().IsEmpty());
}

} // namespace
