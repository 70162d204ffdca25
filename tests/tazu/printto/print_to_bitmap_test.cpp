// Image-file output: every page, or every part, drawn at the settings'
// resolution with room for its index line, turned, corrected by the RIP
// LUT, sharpened and saved; read back with libpng and libjpeg.
#include <algorithm>

#include "Almek/LUT.h"
#include "PrintToFixture.h"
#include "oztImage/BitmapFormats.h"
#include "oztImage/Lut.h"
#include "tazu/printto/PrintToBitmap.h"

namespace {

// Each channel is 200, not 255, so none of these colours equals kWhite, which the caption check
// treats as empty paper.
const Bgr kRed = Rgb(200, 0, 0);
const Bgr kGreen = Rgb(0, 200, 0);
const Bgr kBlue = Rgb(0, 0, 200);

// A picture with its left half one colour and its right half another.
TestPicture Halves(int width, int height, const Bgr& left, const Bgr& right)
{
    // Starts flat in the left colour, then overwrites columns width/2 to width-1 with the right
    // one; for width 200 that is 0–99 left and 100–199 right, and an odd width gives the left half
    // the extra column. The buffer holds three bytes per pixel in rows with no padding, and the
    // cast to size_t widens the offset before it is multiplied.
    TestPicture picture = TestPicture::Flat(width, height, left[0], left[1], left[2]);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            std::copy(right.begin(), right.end(), picture.bgr.begin() + 3 * (static_cast<size_t>(y) * width + x));
    return picture;
}

Bgr PixelOf(const TestPicture& picture, int x, int y)
{
    // Copies the three bytes at (x, y) into a Bgr, so pixels compare by value through ToString or
    // !=.
    const std::uint8_t* p = picture.At(x, y);
    return Bgr{p[0], p[1], p[2]};
}

class ImageFiles : public PrintToTest {
protected:
    // Every test starts from these settings and changes only what it checks.
    void SetUp() override
    {
        PrintToTest::SetUp();
        // PNG at 100 dpi, so that pixels come back exactly.
        Settings([](OutputSettings& s) {
            s.outputType = OutputSettingsRecord::ImageFiles;
            s.resolution = 100;
            s.imageFormat = oztImage::kBitmapFormatPng;
            s.bitmapPlacement = 2;
        });
    }
    void TearDown() override
    {
        // The RIP store is reached through LUTStore::Get(), so the "warm" entry one test adds
        // would otherwise remain for the tests after it.
        LUTStore::Get().GetRIP().RemoveAll();
        PrintToTest::TearDown();
    }

    FileFacts Png(const std::string& name)
    {
        // An empty read means the file is missing; that is reported with its name before the PNG
        // is parsed.
        const Bytes bytes = ReadFile((Out() / name).string());
        EXPECT_FALSE(bytes.empty()) << name;
        return ReadPngFacts(bytes, true);
    }
};

// The size in pixels is the page's print size times the resolution, so 200 x 100 pixels at 100 dpi
// comes back as 200 x 100. The files are named by the batch's prefix and the page's number in it.
TEST_F(ImageFiles, EachPageIsAFileOfItsPrintSizeAtTheResolution)
{
    auto first = BitmapPage("first.png", Halves(200, 100, kRed, kBlue));
    auto second = BitmapPage("second.png", TestPicture::Flat(50, 150, kGreen[0], kGreen[1], kGreen[2]));
    auto output = CPrintTo::Create();
    // Image output writes its own files and takes no spooled data.
    ASSERT_FALSE(output->WantsSpoolData());
    ASSERT_TRUE(RunBatch(*output, {first.get(), second.get()})) << output->GetErrorText().ToUtf8();
    EXPECT_TRUE(output->GetErrorText().IsEmpty());
    EXPECT_EQ(OutNames(), (std::vector<std::string>{"job#1.spl", "job#2.spl"}));

    const FileFacts one = Png("job#1.spl");
    EXPECT_EQ(one.width, 200);
    EXPECT_EQ(one.height, 100);
    EXPECT_NEAR(one.dpiX, 100, 0.5);
    EXPECT_NEAR(one.dpiY, 100, 0.5);
    // x 10 and x 190 lie well away from the colour boundary at column 100.
    EXPECT_EQ(ToString(PixelOf(one.picture, 10, 50)), ToString(kRed));
    EXPECT_EQ(ToString(PixelOf(one.picture, 190, 50)), ToString(kBlue));
    const FileFacts two = Png("job#2.spl");
    EXPECT_EQ(two.width, 50);
    EXPECT_EQ(two.height, 150);
    EXPECT_EQ(ToString(PixelOf(two.picture, 25, 75)), ToString(kGreen));
}

// position chooses the side of the caption's room, and code is the placement. Across adds 25 rows,
// beside adds 25 columns. A centred placement takes 25 on both sides, as in 200 x 150 with the
// picture at top 25. The image rectangle says where the picture must sit.
TEST_F(ImageFiles, TheFileMakesRoomForTheIndexLineOnTheSideItIsDrawn)
{
    GetIndexLine(false).text = u"@!";
    GetIndexLine(false).height = 12;
    GetIndexLine(false).gap = 50;
    // 18 points: 25 pixels at 100 dpi; twice that along a centred axis.
    const struct {
        const char* what;
        LONG position;
        LONG code;
        int width, height;
        RECT image;
    } cases[] = {
        {"across, top left", 2, 2, 200, 125, {0, 0, 200, 100}},
        {"across, centred", 2, 1, 200, 150, {0, 25, 200, 125}},
        {"beside, top left", 1, 2, 225, 100, {0, 0, 200, 100}},
        {"automatic, middle right", 0, 7, 225, 100, {25, 0, 225, 100}},
        {"automatic, bottom centre", 0, 9, 200, 125, {0, 25, 200, 125}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings and the index line persist through the loop, so each case sets every value it
        // relies on.
        GetIndexLine(false).position = c.position;
        Settings([&](OutputSettings& s) {
            s.bitmapIndexLine = 1;
            s.bitmapPlacement = c.code;
        });
        auto page = BitmapPage("page.png", TestPicture::Flat(200, 100, kGreen[0], kGreen[1], kGreen[2]));
        auto output = CPrintTo::Create();
        ASSERT_TRUE(RunBatch(*output, {page.get()}, c.what)) << output->GetErrorText().ToUtf8();
        // RunBatch takes c.what as the name prefix, so the cases write separate files such as
        // "across, centred1.spl".
        const FileFacts file = Png(std::string(c.what) + "1.spl");
        EXPECT_EQ(file.width, c.width);
        EXPECT_EQ(file.height, c.height);
        const RECT& e = c.image;
        // right and bottom are exclusive, so -3 and +2 both sample two pixels inside the picture's
        // edge.
        EXPECT_EQ(ToString(PixelOf(file.picture, e.left + 2, e.top + 2)), ToString(kGreen));
        EXPECT_EQ(ToString(PixelOf(file.picture, e.right - 3, e.bottom - 3)), ToString(kGreen));
        // The caption is drawn in the room made for it: something that is
        // neither the picture nor white lies outside the picture.
        bool caption = false;
        // The scan stops at the first pixel outside the picture that is not white.
        for (int y = 0; y < file.height && !caption; ++y)
            for (int x = 0; x < file.width && !caption; ++x) {
                const bool inImage = x >= e.left && x < e.right && y >= e.top && y < e.bottom;
                caption = !inImage && PixelOf(file.picture, x, y) != kWhite;
            }
        EXPECT_TRUE(caption);
    }
}

TEST_F(ImageFiles, AutomaticRotationTurnsTheFile)
{
    // 2 x 1 inch: only its height keeps to a limit of 1.5 inches, so
    // with bit 0 set (the width compared first) it is turned.
    Settings([](OutputSettings& s) {
        s.rotationLimit = 1;
        s.rotationFlags = 0x01;
    });
    auto page = BitmapPage("page.png", Halves(200, 100, kRed, kBlue));
    auto output = CPrintTo::Create();
    ASSERT_TRUE(RunBatch(*output, {page.get()})) << output->GetErrorText().ToUtf8();
    const FileFacts file = Png("job#1.spl");
    // ASSERT rather than EXPECT, so that the pixel reads below stay inside a 100 x 200 picture.
    ASSERT_EQ(file.width, 100);
    ASSERT_EQ(file.height, 200);
    // Three quarter turns counter-clockwise: the left half ends on top.
    EXPECT_EQ(ToString(PixelOf(file.picture, 50, 10)), ToString(kRed));
    EXPECT_EQ(ToString(PixelOf(file.picture, 50, 190)), ToString(kBlue));
}

TEST_F(ImageFiles, TheRIPLutAndTheSharpeningGoIntoThePixels)
{
    // The correction's values go to a LUT entry by way of a VARIANT and are released with
    // VariantClear once SetValues has taken them. The entry is stored in the RIP under "warm", the
    // name lutName selects.
    General corrections;
    ASSERT_TRUE(corrections.Set(30, 0, -10, 10, 5, 0));
    VARIANT values;
    VariantInit(&values);
    corrections.GetLUTValues(values);
    LUTEntry entry(u"warm", u"Warm");
    ASSERT_EQ(entry.GetObject()->SetValues(values), S_OK);
    VariantClear(&values);
    LUTStore::Get().GetRIP().Add(entry);

    // A light and a dark grey give one sharp vertical edge at column 100; all channels are equal,
    // so channel 0 stands for the pixel.
    const TestPicture picture = Halves(200, 100, Rgb(60, 60, 60), Rgb(180, 180, 180));
    const struct {
        const char* what;
        const char16_t* lut;
        BYTE sharpen;
    } cases[] = {{"plain", u"", 0}, {"the LUT", u"warm", 0}, {"sharpened", u"", 1}};
    std::vector<FileFacts> files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings([&](OutputSettings& s) {
            s.lutName = c.lut;
            s.sharpen.On = c.sharpen;
            s.sharpen.Kernel = 5;
            s.sharpen.Strength = 200;
        });
        auto page = BitmapPage("page.png", picture);
        auto output = CPrintTo::Create();
        ASSERT_TRUE(RunBatch(*output, {page.get()}, c.what)) << output->GetErrorText().ToUtf8();
        // Each case writes under its own prefix, so files[i] matches cases[i].
        files.push_back(Png(std::string(c.what) + "1.spl"));
    }
    const Bgr dark = Rgb(60, 60, 60);
    EXPECT_EQ(ToString(PixelOf(files[0].picture, 20, 50)), ToString(dark));
    // The expected colour is worked out with the same corrections applied to the dark grey.
    EXPECT_EQ(ToString(PixelOf(files[1].picture, 20, 50)), ToString(Corrected(corrections, dark)));
    // Sharpening leaves flat areas and steepens the edge.
    EXPECT_EQ(ToString(PixelOf(files[2].picture, 20, 50)), ToString(dark));
    // Column 99 is the last dark one and column 100 the first light one: sharpening darkens the
    // first and lightens the second compared with the plain output.
    EXPECT_LT(PixelOf(files[2].picture, 99, 50)[0], PixelOf(files[0].picture, 99, 50)[0]);
    EXPECT_GT(PixelOf(files[2].picture, 100, 50)[0], PixelOf(files[0].picture, 100, 50)[0]);
}

TEST_F(ImageFiles, JpegIsWrittenWithItsQualityAndResolution)
{
    Settings([](OutputSettings& s) {
        s.imageFormat = oztImage::kBitmapFormatJpeg;
        s.imageQuality = 0;
        s.resolution = 150;
    });
    // 300 x 150 pixels given 150 as the last argument, so at 150 dpi the file keeps the same pixel
    // size.
    auto page = BitmapPage("page.png", TestPicture::Flat(300, 150, kGreen[0], kGreen[1], kGreen[2]), 150);
    auto output = CPrintTo::Create();
    ASSERT_TRUE(RunBatch(*output, {page.get()})) << output->GetErrorText().ToUtf8();
    const FileFacts file = ReadJpegFacts(ReadFile((Out() / "job#1.spl").string()), true);
    EXPECT_EQ(file.width, 300);
    EXPECT_EQ(file.height, 150);
    EXPECT_NEAR(file.dpiX, 150, 0.5);
    const Bgr pixel = PixelOf(file.picture, 150, 75);
    // JPEG at quality 0 is lossy, so the green is checked only within 4.
    EXPECT_NEAR(pixel[1], 200, 4);
}

TEST_F(ImageFiles, PartsAreFilesOfTheirOwnAndRepeatsAreCopies)
{
    // "Page 1" of layout2: 2 x 1 inches cut at 1 inch into green and blue;
    // the cut repeats the first part in the second.
    const struct {
        const char* what;
        BYTE split;
        BYTE once;
        std::vector<std::string> files;
    } cases[] = {
        {"whole", 0, 1, {"whole1.spl"}},
        {"repeats once", 1, 1, {"repeats once1^1.spl"}},
        {"repeats copied", 1, 0, {"repeats copied1^1.spl", "repeats copied1^2.spl"}},
    };
    // The job is loaded once; each case empties the output folder, so OutNames lists that case's
    // files only.
    const auto pages = JobPages("layout2.kpj");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Out());
        std::filesystem::create_directory(Out());
        Settings([&](OutputSettings& s) {
            s.splitIntoParts = c.split;
            s.repeatedPartsOnce = c.once;
        });
        auto output = CPrintTo::Create();
        ASSERT_TRUE(RunBatch(*output, {pages[0].get()}, c.what)) << output->GetErrorText().ToUtf8();
        EXPECT_EQ(OutNames(), c.files);
    }
    // The parts: one inch at 100 dpi each, green; the repeat a copy.
    const FileFacts first = Png("repeats copied1^1.spl");
    EXPECT_EQ(first.width, 100);
    EXPECT_EQ(first.height, 100);
    EXPECT_EQ(ToString(PixelOf(first.picture, 50, 50)), ToString(kGreen));
    // The repeat must be byte for byte the file of the part it repeats.
    EXPECT_EQ(ReadFile((Out() / "repeats copied1^2.spl").string()), ReadFile((Out() / "repeats copied1^1.spl").string()));
}

TEST_F(ImageFiles, AFailingPageLeavesNoFileOfTheBatch)
{
    auto good = BitmapPage("good.png", TestPicture::Flat(100, 100, 0, 200, 0));
    ScriptedPage bad;
    bad.failFrom = 0;
    auto output = CPrintTo::Create();
    ASSERT_TRUE(output->BeginBatch(Batch(u"Batch"), {}, -1, -1));
    // After a successful page its file exists before the batch ends.
    ASSERT_TRUE(output->PrintToFile(good.get(), CString(OutWide("job#1"))));
    EXPECT_EQ(OutNames(), (std::vector<std::string>{"job#1.spl"}));
    EXPECT_FALSE(output->PrintToFile(&bad, CString(OutWide("job#2"))));
    EXPECT_EQ(output->GetErrorText(), u"The page went wrong.");
    // Ending the batch with false removes even the file of the page that succeeded.
    output->EndBatch(false);
    EXPECT_TRUE(OutNames().empty());
}

TEST_F(ImageFiles, ABatchWhoseJobFileIsNotKeptRemovesItsFilesOnly)
{
    auto page = BitmapPage("page.png", TestPicture::Flat(100, 100, 0, 200, 0));
    auto output = CPrintTo::Create();
    ASSERT_TRUE(RunBatch(*output, {page.get()}, "kept#"));
    // Each RunBatch on the same output is a batch of its own, so RemoveBatchOutput takes only the
    // "stopped#" files.
    ASSERT_TRUE(RunBatch(*output, {page.get(), page.get()}, "stopped#"));
    EXPECT_EQ(OutNames(), (std::vector<std::string>{"kept#1.spl", "stopped#1.spl", "stopped#2.spl"}));
    output->RemoveBatchOutput();
    EXPECT_EQ(OutNames(), (std::vector<std::string>{"kept#1.spl"}));
}

// A file that cannot be written is named, with the reason.
TEST_F(ImageFiles, FailuresGiveTheirTexts)
{
    const std::string file = (Out() / "job#1.spl").string();
    const struct {
        const char* what;
        std::function<void(OutputSettings&)> change;
        float width;
        bool folderGone;
        std::string text;
    } cases[] = {
        {"no resolution", [](OutputSettings& s) { s.resolution = 0; }, 2, false,
         "Cannot create bitmap device context."},
        {"a size no file can have", {}, 700, false, "Cannot create bitmap device context."},
        {"a format the runtime does not write", [](OutputSettings& s) { s.imageFormat = 99; }, 2, false,
         "Cannot write bitmap file \"" + file + "\": A parameter is not valid."},
        {"the output folder is gone", {}, 2, true,
         "Cannot write bitmap file \"" + file + "\": The file could not be found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty std::function leaves the settings as SetUp made them.
        if (c.change)
            Settings(c.change);
        if (c.folderGone)
            std::filesystem::remove_all(Out());
        ScriptedPage page;
        // At 100 dpi, 700 inches would be 70000 pixels across; that case expects DC creation to
        // fail.
        page.size = {c.width, 1};
        auto output = CPrintTo::Create();
        EXPECT_FALSE(RunBatch(*output, {&page}));
        EXPECT_EQ(output->GetErrorText().ToUtf8(), c.text);
        // The folder is created again for OutNames and for the next case, after "the output folder
        // is gone" removed it.
        std::filesystem::create_directories(Out());
        EXPECT_TRUE(OutNames().empty());
        // Settings persist through the loop, so resolution and format are put back after each
        // case.
        Settings([](OutputSettings& s) {
            s.resolution = 100;
            s.imageFormat = oztImage::kBitmapFormatPng;
        });
    }
}

} // namespace
