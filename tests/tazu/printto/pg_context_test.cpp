// Page contexts: the paper the picker chooses among the driver's papers,
// the custom size the sizer sets within the printer's extents, both with
// the index line's room, and a driver that stops answering.
#include "PrintToFixture.h"
#include "platform/spool/printer_store.h"
#include "platform/win32/error_codes.h"
#include "support/registry_sandbox.h"
#include "support/spool_printers.h"
#include "tazu/page/IndexLine.h"
#include "tazu/page/PagePlacement.h"
#include "tazu/printto/PgContext.h"

namespace {

constexpr const char16_t* kPapers = u"Test Papers";
constexpr const char16_t* kRoll = u"Test Roll";

// Four papers, two of them of one area, only two of the driver's own.
spool::PrinterDescription PapersPrinter()
{
    spool::PrinterDescription p = test_support::SmallPrinter(kPapers);
    p.papers = {{1, u"4 x 6 in", 1016, 1524},
                {256, u"8 x 10 in", 2032, 2540},
                {257, u"10 x 8 in", 2540, 2032},
                {258, u"5 x 7 in", 1270, 1778}};
    p.maxWidth = p.maxLength = 2540;
    return p;
}

// Custom sizes from 1 x 1 inch to 20 inches across and 4 along: the
// length is the roll's fixed side.
constexpr const char16_t* kWideRoll = u"Test Wide Roll";
spool::PrinterDescription WideRollPrinter()
{
    spool::PrinterDescription p = test_support::SmallPrinter(kWideRoll);
    p.fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    p.minWidth = p.minLength = 254;
    p.maxWidth = 5080;
    p.maxLength = 1016;
    return p;
}

// Custom sizes from 1 x 1 inch to 4 inches across and 20 along.
spool::PrinterDescription RollPrinter()
{
    spool::PrinterDescription p = test_support::SmallPrinter(kRoll);
    p.fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    p.minWidth = p.minLength = 254;
    p.maxWidth = 1016;
    p.maxLength = 5080;
    return p;
}

class PageContexts : public PrintToTest {
protected:
    void SetUp() override
    {
        PrintToTest::SetUp();
        ASSERT_EQ(spool::AddPrinter(PapersPrinter()), ERROR_SUCCESS);
        ASSERT_EQ(spool::AddPrinter(RollPrinter()), ERROR_SUCCESS);
        ASSERT_EQ(spool::AddPrinter(WideRollPrinter()), ERROR_SUCCESS);
    }

    // A context of the paper mode opened on the printer.
    std::unique_ptr<CPgContext> Opened(const char16_t* printer, LONG paperMode)
    {
        Settings([&](OutputSettings& s) {
            s.printer = PrinterSelection(printer);
            s.paperMode = paperMode;
        });
        auto context = CPgContext::Create(paperMode);
        EXPECT_TRUE(context->OpenDC()) << context->GetErrorText().ToUtf8();
        return context;
    }

    RegistrySandbox sandbox_;
};

TEST_F(PageContexts, ThePickerTakesTheSmallestPaperThePageAndItsCaptionFit)
{
    GetIndexLine(false).height = 12;
    GetIndexLine(false).gap = 50; // a quarter of an inch
    const struct {
        const char* what;
        float width, height;
        BYTE customOnly;
        BYTE indexLine;
        SHORT paper;
        SHORT orientation;
    } cases[] = {
        {"the smallest that fits", 3.5f, 5.5f, 0, 0, 1, DMORIENT_PORTRAIT},
        {"turned for a wide page", 5.5f, 3.5f, 0, 0, 1, DMORIENT_LANDSCAPE},
        {"the driver's own papers only", 3.5f, 5.5f, 1, 0, 258, DMORIENT_PORTRAIT},
        {"the caption needs the next paper", 4, 6, 0, 1, 258, DMORIENT_PORTRAIT},
        // Papers rank by their listed sizes: of equal areas the smaller
        // height, so 10 x 8 comes before 8 x 10, and each stays as listed.
        {"equal areas: the smaller height", 7.5f, 7.9f, 0, 0, 257, DMORIENT_PORTRAIT},
        // A paper never comes before itself turned: as listed it stays.
        {"fits both ways: as listed", 3, 3.5f, 0, 0, 1, DMORIENT_PORTRAIT},
        {"a wide page that fits both ways: as listed", 3.5f, 3, 0, 0, 1, DMORIENT_PORTRAIT},
        // Of the two largest, 10 x 8 comes first and has the page's shape
        // as listed.
        {"nothing fits: the largest, shaped as the page", 20, 12, 0, 0, 257, DMORIENT_PORTRAIT},
        {"nothing fits a tall page: the largest, turned to its shape", 12, 20, 0, 0, 257, DMORIENT_LANDSCAPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GetIndexLine(false).position = 2;
        Settings([&](OutputSettings& s) {
            s.customPapersOnly = c.customOnly;
            s.bitmapIndexLine = c.indexLine;
        });
        auto context = Opened(kPapers, OutputSettingsRecord::PickPaper);
        CDC* dc = context->ApplyToDC(false, PLACE_TOP_LEFT, c.width, c.height, 1, nullptr);
        ASSERT_NE(dc, nullptr) << context->GetErrorText().ToUtf8();
        EXPECT_EQ(context->GetDevMode().dmPaperSize, c.paper);
        EXPECT_EQ(context->GetDevMode().dmOrientation, c.orientation);
        // The DC has the chosen paper's shape, as listed or turned.
        bool listedWide = false;
        for (const auto& paper : PapersPrinter().papers)
            if (paper.number == c.paper)
                listedWide = paper.width > paper.length;
        const bool wide = GetDeviceCaps(*dc, PHYSICALWIDTH) > GetDeviceCaps(*dc, PHYSICALHEIGHT);
        EXPECT_EQ(wide, listedWide != (c.orientation == DMORIENT_LANDSCAPE));
    }
}

TEST_F(PageContexts, TheSizerSetsThePagesSizeWithinThePrintersExtents)
{
    const struct {
        const char* what;
        float width, height;
        SHORT paperWidth, paperLength;
        SHORT orientation;
    } cases[] = {
        {"the page's size", 2, 1, 508, 254, DMORIENT_PORTRAIT},
        {"too small: the smallest paper", 0.5f, 0.5f, 254, 254, DMORIENT_PORTRAIT},
        {"too wide upright: turned", 6, 3, 762, 1524, DMORIENT_LANDSCAPE},
        // Neither way fits: cut to the extents.
        {"beyond every extent", 140, 5, 1016, 5080, DMORIENT_LANDSCAPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto context = Opened(kRoll, OutputSettingsRecord::CustomSize);
        ASSERT_TRUE(context->SetCutLayout(c.width, c.height, 0));
        CDC* dc = context->ApplyToDC(false, PLACE_TOP_LEFT, c.width, c.height, 1, nullptr);
        ASSERT_NE(dc, nullptr) << context->GetErrorText().ToUtf8();
        EXPECT_EQ(context->GetDevMode().dmPaperWidth, c.paperWidth);
        EXPECT_EQ(context->GetDevMode().dmPaperLength, c.paperLength);
        EXPECT_EQ(context->GetDevMode().dmOrientation, c.orientation);
    }
}

// The caption's room keeps to the roll's fixed side; a part laid turned
// across a roll of fixed width leaves the DEVMODE's orientation alone.
TEST_F(PageContexts, TheSizerFollowsTheRollsFixedSide)
{
    GetIndexLine(false).height = 12;
    GetIndexLine(false).gap = 50; // a quarter of an inch
    GetIndexLine(false).position = 0;
    const struct {
        const char* what;
        const char16_t* printer;
        BYTE indexLine;
        LONG cutDirection;
        float width, height;
        SHORT paperWidth, paperLength;
        SHORT orientation; // 0: as the DEVMODE had it
    } cases[] = {
        // Upright the caption would pass the 4 inches of the fixed length
        // beside the page, so it goes under it; turned, the caption beside
        // takes the length past its largest.
        {"length fixed: the caption keeps to the length", kWideRoll, 1, 0, 3.9f, 2, 991, 572, DMORIENT_PORTRAIT},
        {"width fixed: the caption keeps to the width", kRoll, 1, 0, 3.9f, 2, 991, 572, DMORIENT_PORTRAIT},
        // Cut across, the part lies turned on the roll: its height goes
        // across the paper and the orientation stays.
        {"width fixed, laid turned", kRoll, 0, 1, 3, 2, 508, 762, 0},
        {"width fixed, laid upright", kRoll, 0, 2, 3, 2, 762, 508, DMORIENT_PORTRAIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings([&](OutputSettings& s) { s.bitmapIndexLine = c.indexLine; });
        auto context = Opened(c.printer, OutputSettingsRecord::CustomSize);
        const SHORT before = context->GetDevMode().dmOrientation;
        ASSERT_TRUE(context->SetCutLayout(c.width, c.height, c.cutDirection));
        CDC* dc = context->ApplyToDC(false, PLACE_TOP_LEFT, c.width, c.height, 1, nullptr);
        ASSERT_NE(dc, nullptr) << context->GetErrorText().ToUtf8();
        EXPECT_EQ(context->GetDevMode().dmPaperWidth, c.paperWidth);
        EXPECT_EQ(context->GetDevMode().dmPaperLength, c.paperLength);
        EXPECT_EQ(context->GetDevMode().dmOrientation, c.orientation ? c.orientation : before);
    }
}

TEST_F(PageContexts, ADriverThatStopsAnsweringFailsThePageWithAText)
{
    const struct {
        const char* what;
        const char16_t* printer;
        LONG mode;
    } cases[] = {
        {"custom sizes without the extents", kRoll, OutputSettingsRecord::CustomSize},
        {"turning without the fields", kPapers, OutputSettingsRecord::KeepPaper},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(spool::AddPrinter(PapersPrinter()), ERROR_SUCCESS);
        ASSERT_EQ(spool::AddPrinter(RollPrinter()), ERROR_SUCCESS);
        auto context = Opened(c.printer, c.mode);
        ASSERT_EQ(spool::RemovePrinter(c.printer), ERROR_SUCCESS);
        // A wide page, so that the paper has to be turned.
        EXPECT_EQ(context->ApplyToDC(false, PLACE_TOP_LEFT, 3, 1, 1, nullptr), nullptr);
        EXPECT_FALSE(context->GetErrorText().IsEmpty());
    }
}

} // namespace
