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
        // Of equal areas the smaller height: 8 x 10 turned comes before it
        // as listed, and the same size listed later does not replace it.
        {"equal areas: the smaller height", 7.5f, 7.9f, 0, 0, 256, DMORIENT_LANDSCAPE},
        {"nothing fits: the largest, shaped as the page", 20, 12, 0, 0, 256, DMORIENT_LANDSCAPE},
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
        // The DC has the paper's shape and its origin at the paper's corner.
        const bool wide = GetDeviceCaps(*dc, PHYSICALWIDTH) > GetDeviceCaps(*dc, PHYSICALHEIGHT);
        EXPECT_EQ(wide, c.orientation == DMORIENT_LANDSCAPE);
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
