// Job pages drawn as the output draws them, whole or part by part, from the
// fixture job files and from jobs the job writer makes here: placed by
// their own code or the settings', captioned, corrected in parts, and
// colour-managed element by element from the job's colour table.
#include <filesystem>

#include "Almek/colour/colour_fixture.h"
#include "PageDrawFixture.h"
#include "tazu/foundation/StringTable.h"
#include "tazu/page/PageScript.h"
#include "tazu/rip/ImageFileScript.h"
#include "tazu/rip/JobFile.h"
#include "tools/jobwriter/PageImageContent.h"

using jobwriter::ElementContent;
using oztImage::Geometry;
using oztImage::Units;

namespace {

// The fixtures' flat pictures.
const Bgr kRed = Rgb(200, 0, 0);
const Bgr kGreen = Rgb(0, 200, 0);
const Bgr kBlue = Rgb(0, 0, 200);

// Adds to the page-draw fixture a helper that opens the shipped job files, always from a copy
// placed in dir_, so the test reads and opens the copy and not the fixture folder.
class JobPage : public PageDrawTest {
protected:
    // The pages of a fixture job, read from a copy in the folder.
    JobFileItems Fixture(const std::string& name)
    {
        const std::filesystem::path copy = dir_ / name;
        // std::filesystem::copy_file with default options fails when the target exists, so one
        // test cannot call Fixture twice with the same name.
        std::filesystem::copy_file(std::filesystem::path(RASTELO_JOB_FIXTURES) / name, copy);
        JobFileItems job = OpenJobFile(CString(dir_.wide(name)));
        // Only EXPECT, so an empty job is reported here and the caller still gets it back.
        EXPECT_FALSE(job.items.isEmpty()) << name;
        return job;
    }
};

// The paper is 3 x 2 inches, 900 x 600 pixels, so the 2 x 1 inch page is 600 x 300. Bottom right
// gives left 900 - 600 = 300 and top 600 - 300 = 300. Centre gives (900 - 600) / 2 = 150 and (600
// - 300) / 2 = 150.
TEST_F(JobPage, TheWholePageIsPlacedByItsOwnCodeUnlessTheSettingsGiveOne)
{
    // "Sheet A" of layout1: 2 x 1 inches, red then green, placement 5.
    const struct {
        const char* what;
        LONG setting;
        RECT expected;
    } cases[] = {
        {"its own code: bottom right", 0, {300, 300, 900, 600}},
        {"the settings' code: top left", 2, {0, 0, 600, 300}},
        {"the settings' code: centre", 1, {150, 150, 750, 450}},
    };
    const JobFileItems job = Fixture("layout1.kpj");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A setting of 0 leaves the page's own code in force. Setting it in every case keeps the
        // previous case's value from carrying over.
        Settings([&](OutputSettings& s) { s.jobPlacement = c.setting; });
        CPageScript page(job.items.at(0));
        Paper paper(3, 2);
        ASSERT_TRUE(Render(page, paper)) << page.GetErrorText().ToUtf8();
        EXPECT_EQ(Text(paper.InkBox()), Text(c.expected));
        const RECT& e = c.expected;
        // 150 pixels in from the left or right edge lands mid-way into the first or the second
        // inch, which are red and green.
        EXPECT_EQ(ToString(paper.AtPixel(e.left + 150, e.top + 150)), ToString(kRed));
        EXPECT_EQ(ToString(paper.AtPixel(e.right - 150, e.top + 150)), ToString(kGreen));
    }
}

TEST_F(JobPage, TheCaptionIsThePagesOwnTextWhenTheIndexLineIsOn)
{
    // Set once for all cases; the cases switch the caption only through jobIndexLine and the page
    // chosen.
    GetIndexLine(true).text = u"@!";
    const struct {
        const char* what;
        int page;
        BYTE on;
        bool drawn;
    } cases[] = {
        {"a page with its text", 0, 1, true},
        {"index line off", 0, 0, false},
        {"a page without text", 1, 1, false},
    };
    const JobFileItems job = Fixture("layout1.kpj");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings([&](OutputSettings& s) {
            s.jobIndexLine = c.on;
            // Code 8 puts the image at the top centre. Page 0 then fills rows 0 to 300, and the
            // band checked below can only hold the caption.
            s.jobPlacement = 8;
        });
        CPageScript page(job.items.at(c.page));
        Paper paper(3, 2);
        ASSERT_TRUE(Render(page, paper)) << page.GetErrorText().ToUtf8();
        EXPECT_EQ(paper.HasDarkPixels(RECT{0, 300, 900, 600}), c.drawn);
    }
}

// "Page 1" of layout2 is cut at 1 inch (with a mark at 0.5): two parts of
// 1 x 1 inch, green then blue, each printed on a sheet of its own size.
TEST_F(JobPage, PartsFollowTheCutMarksAndTakeTheCorrections)
{
    const JobFileItems job = Fixture("layout2.kpj");
    CPageScript page(job.items.at(0));
    ASSERT_EQ(page.GetPartMode(), CPage::PART_CUT_MARKS);
    // Asks for the segments of a 2 x 1 inch page. The mark at 0.5 must not split it, or the count
    // would not be 2.
    const std::vector<CutMarks::Segment> parts = page.GetCutMarks().GetSegments(Units::Inch, 2, 1);
    ASSERT_EQ(parts.size(), 2u);

    General corrections;
    ASSERT_TRUE(corrections.Set(30, 0, -10, 10, 5, 0));
    const struct {
        const char* what;
        bool corrected;
    } cases[] = {{"as they are", false}, {"with the page's corrections", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same page object is reused, so each case sets its corrections again. A default
        // General stands for none.
        page.SetCorrections(c.corrected ? corrections : General());
        const Bgr colours[] = {kGreen, kBlue};
        for (size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(i);
            // Each part gets a 1 x 1 inch sheet, its own size. A point 0.05 inch from the corner
            // is therefore still inside the part.
            Paper paper(1, 1);
            PrinterDevice device(paper.Dc());
            // Part i is drawn from segment i; it must succeed, or the page's error text is shown.
            ASSERT_TRUE(page.RenderPart(device, paper.Rect(), paper.Frame(), static_cast<int>(i), parts[i]))
                << page.GetErrorText().ToUtf8();
            const Bgr expected = c.corrected ? Corrected(corrections, colours[i]) : colours[i];
            ASSERT_EQ(c.corrected, expected != colours[i]) << "corrections that show";
            EXPECT_EQ(ToString(paper.At(0.5, 0.5)), ToString(expected));
            EXPECT_EQ(ToString(paper.At(0.05, 0.05)), ToString(expected)) << "the part fills its sheet";
        }
    }

    // The whole page takes no corrections.
    page.SetCorrections(corrections);
    Paper paper(2, 1);
    ASSERT_TRUE(Render(page, paper)) << page.GetErrorText().ToUtf8();
    EXPECT_EQ(ToString(paper.At(0.5, 0.5)), ToString(kGreen));
    EXPECT_EQ(ToString(paper.At(1.5, 0.5)), ToString(kBlue));
}

// A job written here: three columns tagged with keys of the job's colour
// table, drawn through a printer profile.
TEST_F(JobPage, EachElementIsConvertedFromItsOwnSpaceInTheColourTable)
{
    const std::u16string picture = Put("red.png", MakePng(TestPicture::Flat(8, 8, kRed[0], kRed[1], kRed[2])));
    ElementContent root;
    root.kind = ElementContent::Kind::Layout;
    // A 3 x 1 inch layout whose columns are centred at 0.5, 1.5 and 2.5 inches, matching the
    // points sampled below.
    root.frame = oztImage::ParentFrame(Units::Inch, 3, 1);
    const LONG keys[] = {2, 0, -1}; // -1: no tag at all
    for (int i = 0; i < 3; ++i) {
        ElementContent column;
        column.kind = ElementContent::Kind::Bitmap;
        column.bitmapFile = picture;
        column.geometry = Geometry(Units::Inch, 0.5 + i, 0.5, 1, 1);
        if (keys[i] >= 0)
            column.tags.emplace_back(u"_Almek_IcmTransform", keys[i] == 0 ? LONG{7} : keys[i]);
        root.children.push_back(column);
    }
    jobwriter::JobContent job;
    job.name = u"Colours";
    // Two table entries: key 2 with space 2, and key 0 with no space.
    job.icm = {{2, 2, {}, {}}, {0, jobwriter::kSpaceNone, {}, {}}};
    jobwriter::PageContent pageContent;
    pageContent.pageName = u"P";
    pageContent.imageName = u"columns";
    pageContent.width = 3;
    pageContent.height = 1;
    job.pages = {pageContent};
    jobwriter::JobFileContent content;
    content.header = jobwriter::EncodeJobHeader(job);
    ComPtr<IImage> image;
    // The image is stored under the same name the page refers to. The test's own pointer is then
    // dropped before the job is written.
    ASSERT_EQ(jobwriter::BuildPageImage(root, image), S_OK);
    content.images.emplace();
    content.images->push_back({u"columns", image});
    image.Reset();
    const CString path = WriteJob("@colours.kpj", content);

    auto settings = std::make_shared<CColorManagement::Settings>();
    settings->colorManagement = true;
    // Intent 1 is the ICC relative colorimetric intent, the one the expected values are computed
    // with below.
    settings->renderingIntent = 1;
    CColorManagement::SetSettings(settings);
    const colour_test::Bytes printer =
        colour_test::ReadBytes(std::filesystem::path(CString(colour_test::PrinterProfile()).ToUtf8()));
    Settings([&](OutputSettings& s) { s.outputProfile = printer; });

    const JobFileItems items = OpenJobFile(path);
    ASSERT_EQ(items.items.size(), 1);
    CPageScript page(items.items.at(0));
    Paper paper(3, 1);
    ASSERT_TRUE(Render(page, paper)) << page.GetErrorText().ToUtf8();

    // The expected colour for a column is kRed transformed from the built-in space's profile into
    // the printer profile.
    const auto converted = [&](int space) {
        const colour_test::Bytes out =
            colour_test::Transform(colour_test::ProfileOfSpace(ColorSpace::GetBuiltIn(space)->GetHandle(1)), printer,
                                   INTENT_RELATIVE_COLORIMETRIC, colour_test::Bytes(kRed.begin(), kRed.end()));
        return Bgr{out[0], out[1], out[2]};
    };
    // Key 2: built-in space 2. Key 7 is not in the table: its entry 0 says
    // no space, so the pixels go unchanged. No tag: sRGB.
    EXPECT_EQ(ToString(paper.At(0.5, 0.5)), ToString(converted(2)));
    EXPECT_EQ(ToString(paper.At(1.5, 0.5)), ToString(kRed));
    EXPECT_EQ(ToString(paper.At(2.5, 0.5)), ToString(converted(1)));
    // Spaces 1 and 2 must give different results. Otherwise the first and third columns could not
    // show whether a tag was honoured or ignored.
    EXPECT_NE(ToString(converted(1)), ToString(converted(2)));
}

TEST_F(JobPage, APageImageThatCannotBeReadFailsWithItsText)
{
    jobwriter::JobContent job;
    jobwriter::PageContent pageContent;
    pageContent.imageName = u"nowhere";
    job.pages = {pageContent};
    jobwriter::JobFileContent content;
    content.header = jobwriter::EncodeJobHeader(job);
    // The image container exists but is empty, so the page's image name "nowhere" matches nothing.
    // Opening still yields one page, and the failure appears only when drawing.
    content.images.emplace();
    const JobFileItems items = OpenJobFile(WriteJob("@lost.kpj", content));
    ASSERT_EQ(items.items.size(), 1);
    CPageScript page(items.items.at(0));

    CString expected;
    expected.LoadString(IDS_PAGE_UNREADABLE);
    // Pins the resource text so the prefix checks below cannot pass on an empty string.
    ASSERT_EQ(expected.ToUtf8(), "Unable to read page from print job file.");
    Paper paper(1, 1);
    EXPECT_FALSE(Render(page, paper));
    // rfind at position 0 equals 0 only when the error text starts with the expected message.
    EXPECT_EQ(page.GetErrorText().ToUtf8().rfind(expected.ToUtf8(), 0), 0u) << page.GetErrorText().ToUtf8();
    PrinterDevice device(paper.Dc());
    const CutMarks::Segment part{Geometry(Units::Inch, 0.5, 0.5, 1, 1), {}, 0};
    EXPECT_FALSE(page.RenderPart(device, paper.Rect(), paper.Frame(), 0, part));
    EXPECT_EQ(page.GetErrorText().ToUtf8().rfind(expected.ToUtf8(), 0), 0u) << page.GetErrorText().ToUtf8();
    // Neither failed call may leave ink; the empty ink box is all zeros.
    EXPECT_EQ(Text(paper.InkBox()), Text(RECT{0, 0, 0, 0}));
}

} // namespace
