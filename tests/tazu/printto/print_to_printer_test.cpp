// Printer output: every page, or part, a document of its own through the
// spooler's printer DCs, read back with the libcups raster reader: the
// sheet's size and resolution, the pixels where the page was placed, what
// the maker's driver recorded (job text, cut positions), the names of the
// documents, and a batch that fails leaving nothing.
#include <algorithm>
#include <fstream>

#include "PrintToFixture.h"
#include "platform/spool/printer_store.h"
#include "platform/win32/error_codes.h"
#include "support/pwg_raster.h"
#include "support/registry_sandbox.h"
#include "tazu/page/PagePlacement.h"
#include "support/spool_printers.h"

namespace {

using test_support::PwgFile;
using test_support::ReadPwgRaster;

constexpr const char16_t* kRoll = u"Test Roll";
constexpr const char16_t* kSheet = u"Test Sheet";

// The maker's roll printer at 100 dpi: custom sizes from 1 x 1 inch to
// 4 inches across and 20 along, four cuts across the paper's path, none
// along it.
spool::PrinterDescription RollPrinter()
{
    spool::PrinterDescription p = test_support::SmallPrinter(kRoll);
    p.driver = u"Test Roll (Z)";
    p.fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES;
    p.papers = {{256, u"3 x 4 in", 762, 1016}};
    p.defaultPaper = 256;
    p.minWidth = p.minLength = 254;
    p.maxWidth = 1016;
    p.maxLength = 5080;
    p.cutsAcross = 4;
    p.cutsAlong = 0;
    p.privateEscape = true;
    return p;
}

// An ordinary sheet printer at 100 dpi, a 3 x 4 inch card with half an
// inch of margin on the left and an inch at the top.
spool::PrinterDescription SheetPrinter()
{
    spool::PrinterDescription p = test_support::SmallPrinter(kSheet);
    p.fields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    p.papers = {{1, u"3 x 4 in", 762, 1016}};
    p.marginLeft = 127;
    p.marginTop = 254;
    return p;
}

using Rgb3 = std::array<BYTE, 3>;
constexpr Rgb3 kWhite3{255, 255, 255};

class PrinterOutput : public PrintToTest {
protected:
    void SetUp() override
    {
        PrintToTest::SetUp();
        std::string problem;
        ASSERT_EQ(spool::AddPrinter(RollPrinter(), {}, &problem), ERROR_SUCCESS) << problem;
        ASSERT_EQ(spool::AddPrinter(SheetPrinter(), {}, &problem), ERROR_SUCCESS) << problem;
        UsePrinter(kRoll, OutputSettingsRecord::CustomSize);
    }

    void UsePrinter(const char16_t* name, LONG paperMode)
    {
        Settings([&](OutputSettings& s) {
            s.outputType = OutputSettingsRecord::Printer;
            s.printer = PrinterSelection(name);
            s.paperMode = paperMode;
            s.printerOutputFolder = CString(OutWide());
            s.fileNaming = 0;
            s.fileExtension = u"pwg";
            s.bitmapPlacement = PLACE_TOP_LEFT;
            s.jobPlacement = PLACE_TOP_LEFT;
        });
    }

    // The printers go into a machine hive of the test's own.
    RegistrySandbox sandbox_;

    // A document of the batch: its name in the output folder after the
    // batch's name prefix.
    PwgFile Document(const CPrintTo& output, const std::string& name) const
    {
        const std::filesystem::path path = Out() / (output.GetNamePrefix().ToUtf8() + name);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        return ReadPwgRaster(path);
    }
    std::vector<std::string> Documents(const CPrintTo& output) const
    {
        std::vector<std::string> names = OutNames();
        const std::string prefix = output.GetNamePrefix().ToUtf8();
        for (std::string& name : names) {
            EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
            name.erase(0, prefix.size());
        }
        return names;
    }
};

spool::EscapeRecord RecordOf(const test_support::PwgPage& page)
{
    spool::EscapeRecord record;
    EXPECT_TRUE(page.Record(record));
    return record;
}

TEST_F(PrinterOutput, ABatchOfBitmapAndJobPagesPrintsToRasterDocuments)
{
    GetIndexLine(false).position = 1;
    auto bitmap = BitmapPage("first.png", TestPicture::Flat(200, 100, 0, 0, 200));
    const auto job = JobPages("layout2.kpj");
    Settings([](OutputSettings& s) { s.splitIntoParts = 0; });

    auto output = CPrintTo::Create();
    ASSERT_TRUE(output->WantsSpoolData());
    ASSERT_TRUE(output->BeginBatch(Batch(u"Spring"), {}, -1, -1)) << output->GetErrorText().ToUtf8();
    // The job-level document: a stream without pages.
    ASSERT_TRUE(output->PrintToFile(nullptr, CString(dir_.wide("job")))) << output->GetErrorText().ToUtf8();
    const PwgFile jobLevel = ReadPwgRaster(dir_ / "job.spl");
    EXPECT_TRUE(jobLevel.opened);
    EXPECT_TRUE(jobLevel.pages.empty());
    ASSERT_TRUE(output->PrintToFile(bitmap.get(), CString(dir_.wide("job1")))) << output->GetErrorText().ToUtf8();
    ASSERT_TRUE(output->PrintToFile(job[0].get(), CString(dir_.wide("job2")))) << output->GetErrorText().ToUtf8();
    ASSERT_TRUE(output->EndBatch(true)) << output->GetErrorText().ToUtf8();

    const std::string bitmapName = bitmap->GetName().ToUtf8() + "(1).pwg";
    const std::string jobName = job[0]->GetName().ToUtf8() + "(" + std::to_string(job[0]->GetCopies()) + ").pwg";
    std::vector<std::string> expected{bitmapName, jobName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Documents(*output), expected);

    // 2 x 1 inches: a paper of the page's size, the page on all of it.
    const PwgFile first = Document(*output, bitmapName);
    ASSERT_EQ(first.pages.size(), 1u);
    const auto& page = first.pages[0];
    EXPECT_EQ(page.header.HWResolution[0], 100u);
    EXPECT_EQ(page.header.HWResolution[1], 100u);
    EXPECT_EQ(page.header.cupsWidth, 200u);
    EXPECT_EQ(page.header.cupsHeight, 100u);
    EXPECT_EQ(page.Pixel(2, 2), (Rgb3{200, 0, 0}));
    EXPECT_EQ(page.Pixel(197, 97), (Rgb3{200, 0, 0}));
    const spool::EscapeRecord record = RecordOf(page);
    EXPECT_EQ(record.jobText, bitmap->GetTitle(true).ToUtf8());
    EXPECT_TRUE(record.cutsAcross.empty());
    EXPECT_TRUE(record.cutsAlong.empty());

    // The job page whole: 2 x 1 inches, green then blue.
    const PwgFile second = Document(*output, jobName);
    ASSERT_EQ(second.pages.size(), 1u);
    EXPECT_EQ(second.pages[0].header.cupsWidth, 200u);
    EXPECT_EQ(second.pages[0].header.cupsHeight, 100u);
    EXPECT_EQ(RecordOf(second.pages[0]).jobText, job[0]->GetTitle(true).ToUtf8());
    EXPECT_NE(second.pages[0].Pixel(50, 50), kWhite3);
    EXPECT_NE(second.pages[0].Pixel(150, 50), kWhite3);
}

TEST_F(PrinterOutput, ThePageIsPlacedOnTheWholeSheetNotItsPrintableArea)
{
    // A 1 x 2 inch page centred on the 3 x 4 inch card: its corner at
    // (100, 100) of the sheet, whatever the margins.
    UsePrinter(kSheet, OutputSettingsRecord::KeepPaper);
    Settings([](OutputSettings& s) { s.bitmapPlacement = PLACE_CENTRE; });
    auto page = BitmapPage("tall.png", TestPicture::Flat(100, 200, 0, 200, 0));
    auto output = CPrintTo::Create();
    ASSERT_TRUE(RunBatch(*output, {page.get()})) << output->GetErrorText().ToUtf8();
    const PwgFile file = Document(*output, page->GetName().ToUtf8() + "(1).pwg");
    ASSERT_EQ(file.pages.size(), 1u);
    const auto& sheet = file.pages[0];
    ASSERT_EQ(sheet.header.cupsWidth, 300u);
    ASSERT_EQ(sheet.header.cupsHeight, 400u);
    const Rgb3 green{0, 200, 0};
    const struct {
        int x, y;
        Rgb3 colour;
    } points[] = {{101, 101, green}, {198, 298, green}, {98, 150, kWhite3}, {150, 98, kWhite3},
                  {202, 150, kWhite3}, {150, 302, kWhite3}};
    for (const auto& p : points)
        EXPECT_EQ(sheet.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    // An ordinary driver records nothing.
    spool::EscapeRecord record;
    EXPECT_FALSE(sheet.Record(record));
}

TEST_F(PrinterOutput, PartsAreDocumentsOfTheirOwnAndRepeatsCopiesOfThem)
{
    // "Page 1" of layout2: 2 x 1 inches cut at 1 inch, the second part
    // repeating the first.
    const auto pages = JobPages("layout2.kpj");
    const std::string name = pages[0]->GetName().ToUtf8();
    const int copies = pages[0]->GetCopies();
    const auto named = [&](int part, int times) {
        return name + "^" + std::to_string(part) + "(" + std::to_string(times) + ").pwg";
    };
    const struct {
        const char* what;
        BYTE once;
        std::vector<std::string> files;
        unsigned firstCopies;
    } cases[] = {
        // Printed once, the part takes its repeat's copies too.
        {"repeats once", 1, {named(1, copies)}, unsigned(2 * copies)},
        {"repeats copied", 0, {named(1, copies), named(2, copies)}, unsigned(copies)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Out());
        std::filesystem::create_directory(Out());
        Settings([&](OutputSettings& s) {
            s.splitIntoParts = 1;
            s.repeatedPartsOnce = c.once;
        });
        auto output = CPrintTo::Create();
        ASSERT_TRUE(RunBatch(*output, {pages[0].get()})) << output->GetErrorText().ToUtf8();
        std::vector<std::string> expected = c.files;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(Documents(*output), expected);
        const PwgFile part = Document(*output, c.files[0]);
        ASSERT_EQ(part.pages.size(), 1u);
        EXPECT_EQ(part.pages[0].header.cupsWidth, 100u);
        EXPECT_EQ(part.pages[0].header.cupsHeight, 100u);
        EXPECT_EQ(part.pages[0].header.NumCopies, c.firstCopies);
        EXPECT_EQ(RecordOf(part.pages[0]).jobText, pages[0]->GetTitle(true).ToUtf8());
        if (c.files.size() == 2) {
            EXPECT_EQ(Document(*output, c.files[1]).bytes, part.bytes);
        }
    }
}

TEST_F(PrinterOutput, CutPositionsGoToTheMakersDriverWithinItsLimit)
{
    Settings([](OutputSettings& s) { s.splitIntoParts = 1; });
    const auto partWith = [](std::vector<float> offsets, LONG direction) {
        CutMarks::Segment part = PartOf(1, 2);
        part.marks.offsets = std::move(offsets);
        part.marks.direction = direction;
        return part;
    };
    const struct {
        const char* what;
        CutMarks::Segment part;
        std::vector<DWORD> across;
        // The 1 x 2 inch part is laid across the roll (2 inches wide) unless
        // the driver cannot cut it that way.
        unsigned sheetWidth;
    } cases[] = {
        {"two positions across", partWith({0.5f, 1.5f}, 1), {12700, 38100}, 200},
        {"more than the driver takes", partWith({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 1), {}, 200},
        {"a direction the driver cannot cut", partWith({0.5f}, 2), {}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPage page;
        page.name = CString(c.what);
        page.size = {1, 2};
        page.partMode = CPage::PART_LIST;
        page.parts = {c.part};
        auto output = CPrintTo::Create();
        ASSERT_TRUE(RunBatch(*output, {&page})) << output->GetErrorText().ToUtf8();
        const PwgFile file = Document(*output, std::string(c.what) + "^1(1).pwg");
        ASSERT_EQ(file.pages.size(), 1u);
        EXPECT_EQ(file.pages[0].header.cupsWidth, c.sheetWidth);
        const spool::EscapeRecord record = RecordOf(file.pages[0]);
        EXPECT_EQ(record.cutsAcross, c.across);
        EXPECT_TRUE(record.cutsAlong.empty());
        EXPECT_EQ(record.jobText, "Title");
    }
}

TEST_F(PrinterOutput, APartsPaperIsItsSizeInTheUnitItIsStoredIn)
{
    Settings([](OutputSettings& s) { s.splitIntoParts = 1; });
    const struct {
        const char* what;
        oztImage::Units units;
        double width, height;
    } cases[] = {
        {"inches", oztImage::Units::Inch, 1, 2},
        {"millimetres", oztImage::Units::Millimetre, 25.4, 50.8},
        {"twips", oztImage::Units::Twip, 1440, 2880},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPage page;
        page.name = CString(c.what);
        page.partMode = CPage::PART_LIST;
        CutMarks::Segment part;
        part.geometry = oztImage::Geometry(c.units, c.width / 2, c.height / 2, c.width, c.height);
        page.parts = {part};
        auto output = CPrintTo::Create();
        ASSERT_TRUE(RunBatch(*output, {&page})) << output->GetErrorText().ToUtf8();
        const PwgFile file = Document(*output, std::string(c.what) + "^1(1).pwg");
        ASSERT_EQ(file.pages.size(), 1u);
        // 1 x 2 inches laid across the roll: fed 2 inches wide, 1 long.
        EXPECT_EQ(file.pages[0].header.cupsWidth, 200u);
        EXPECT_EQ(file.pages[0].header.cupsHeight, 100u);
    }
}

TEST_F(PrinterOutput, AFailingPageLeavesNoDocumentOfTheBatch)
{
    auto good = BitmapPage("good.png", TestPicture::Flat(100, 100, 0, 200, 0));
    // The second part fails while its document is open.
    ScriptedPage bad;
    bad.name = u"Bad";
    bad.partMode = CPage::PART_LIST;
    bad.parts = {PartOf(1, 1), PartOf(1, 1)};
    bad.failFrom = 1;
    Settings([](OutputSettings& s) {
        s.splitIntoParts = 1;
        s.repeatedPartsOnce = 1;
    });
    auto output = CPrintTo::Create();
    ASSERT_TRUE(output->BeginBatch(Batch(u"Batch"), {}, -1, -1));
    ASSERT_TRUE(output->PrintToFile(good.get(), CString(dir_.wide("job1"))));
    EXPECT_FALSE(output->PrintToFile(&bad, CString(dir_.wide("job2"))));
    EXPECT_EQ(output->GetErrorText(), u"The page went wrong.");
    EXPECT_EQ(Documents(*output).size(), 2u);
    output->EndBatch(false);
    EXPECT_TRUE(OutNames().empty());
}

TEST_F(PrinterOutput, ANameTakenBySomeoneElseIsLeftAloneAndAnotherPrefixDrawn)
{
    ScriptedPage page;
    auto output = CPrintTo::Create();
    ASSERT_TRUE(output->BeginBatch(Batch(u"Batch"), {}, -1, -1));
    const std::string taken = output->GetNamePrefix().ToUtf8() + "Page(1).pwg";
    {
        std::ofstream other(Out() / taken);
        other << "someone else's";
    }
    ASSERT_TRUE(output->PrintToFile(&page, CString(dir_.wide("job1")))) << output->GetErrorText().ToUtf8();
    EXPECT_NE(output->GetNamePrefix().ToUtf8() + "Page(1).pwg", taken);
    EXPECT_EQ(ReadPwgRaster(Out() / (output->GetNamePrefix().ToUtf8() + "Page(1).pwg")).pages.size(), 1u);
    // Stopped: the batch's document goes, the other file stays as it was.
    output->EndBatch(false);
    EXPECT_EQ(OutNames(), std::vector<std::string>{taken});
    std::ifstream other(Out() / taken);
    std::string text;
    std::getline(other, text);
    EXPECT_EQ(text, "someone else's");
}

TEST_F(PrinterOutput, FailuresGiveTheirTextsAndLeaveNoFile)
{
    // A printer the spooler does not know: no DEVMODE to be had.
    Settings([](OutputSettings& s) { s.printer = PrinterSelection(u"No Such Printer"); });
    auto lost = CPrintTo::Create();
    std::shared_ptr<CBatch> batch = Batch(u"Batch");
    const std::weak_ptr<CBatch> held = batch;
    auto companion = std::make_shared<int>(0);
    const std::weak_ptr<int> heldCompanion = companion;
    EXPECT_FALSE(lost->BeginBatch(std::move(batch), std::move(companion), -1, -1));
    EXPECT_FALSE(lost->GetErrorText().IsEmpty());
    // A batch that did not begin is not kept: its source can be given back.
    EXPECT_TRUE(held.expired());
    EXPECT_TRUE(heldCompanion.expired());

    // The job-level document in a folder that is not there.
    UsePrinter(kRoll, OutputSettingsRecord::CustomSize);
    auto output = CPrintTo::Create();
    ASSERT_TRUE(output->BeginBatch(Batch(u"Batch"), {}, -1, -1));
    EXPECT_FALSE(output->PrintToFile(nullptr, CString(dir_.wide("missing/job"))));
    EXPECT_FALSE(output->GetErrorText().IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
    output->EndBatch(false);
}

} // namespace
