// Documents printed to files: each a PWG Raster stream that the libcups
// reader reads back with the sheet, resolution, page count and pixels, and
// nothing of a document that did not end, nor over a file already there.
#include "platform/gdi/parallel.h"
#include "support/file_size_limit.h"
#include "support/pwg_raster.h"
#include "support/temp_dir.h"
#include "spool_fixture.h"

using namespace spool;
using test_support::PwgFile;
using test_support::PwgPage;
using test_support::ReadPwgRaster;

namespace {

// The colour of every pixel where nothing was drawn, both outside the printable area and on a page
// left blank.
constexpr std::array<BYTE, 3> kWhite = {0xFF, 0xFF, 0xFF};

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// line reads the file or opens the name.
void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string ReadText(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string, as the stream then yields no characters.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A pattern with flat runs, noise, and rows that repeat across the bands
// the writer compresses separately.
std::array<BYTE, 3> Pattern(int x, int y)
{
    // Rows 80 to 99 are all the same ramp in x, so a compressor sees whole repeated rows;
    // elsewhere the colour is flat left of column 40 and noise beyond it.
    if (y >= 80 && y < 100)
        return {BYTE(x), 7, 9};
    if (x < 40)
        return {200, 100, 50};
    // Multiplies and xors the coordinates so that neighbouring pixels differ; the three channels
    // take the three upper bytes of the result.
    const unsigned h = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u;
    return {BYTE(h >> 8), BYTE(h >> 16), BYTE(h >> 24)};
}

} // namespace

class SpoolDocuments : public SpoolTest {
protected:
    void SetUp() override
    {
        // 100 dpi: 1000 x 1500 tenths give 393 x 590 pixels; margins left
        // 19, top 39, right 9, bottom 0.
        PrinterDescription p = SmallPrinter(u"Pages");
        // Adds copies, paper width and paper length to the fields the printer takes, since the
        // tests below change these through a DEVMODE.
        p.fields |= DM_COPIES | DM_PAPERWIDTH | DM_PAPERLENGTH;
        p.marginLeft = 50, p.marginTop = 100, p.marginRight = 25;
        // A failed add is a fatal failure in SetUp, so the test body does not run against a
        // missing printer.
        ASSERT_EQ(AddPrinter(p), ERROR_SUCCESS);
    }

    // The path of name inside this test's own folder, in the wide form that DOCINFOW takes.
    std::u16string Output(const std::string& name) const { return dir_.wide(name); }

    // Starts a document written to the file output, with data type RAW unless type names another,
    // and returns StartDocW's result, which is above zero when the document started.
    static int Start(HDC dc, const std::u16string& output, LPCWSTR type = u"RAW")
    {
        DOCINFOW info{20, u"A document", output.c_str(), type, 0};
        return StartDocW(dc, &info);
    }

    // One page filled with the pattern.
    static void PrintPatternPage(HDC dc)
    {
        // Every pixel of the view is set, so the whole printable area of the page is known. An
        // ASSERT here returns only from this helper, not from the calling test.
        ASSERT_GT(StartPage(dc), 0);
        // The view covers only the printable area: its pixel 0, 0 lands on the sheet at the left
        // and top margins, as the first test checks.
        const gdi::PixelView view = Pixels(dc);
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x) {
                const auto c = Pattern(x, y);
                Put(view, x, y, c[0], c[1], c[2]);
            }
        ASSERT_GT(EndPage(dc), 0);
    }

    // Receives every output file. Tests compare its whole listing, so any working file left behind
    // makes them fail.
    TempDir dir_;
};

TEST_F(SpoolDocuments, APageReadsBackAsTheSheetWithWhereTheDriverPrinted)
{
    // Three copies set in the DEVMODE show up in the header's copy count and not as extra pages.
    const gdi::DcHandle dc = PrinterDC(u"Pages", [](DEVMODEW& m) { m.dmCopies = 3; });
    ASSERT_TRUE(dc);
    ASSERT_GT(Start(dc.get(), Output("page.pwg")), 0);
    PrintPatternPage(dc.get());
    ASSERT_GT(EndDoc(dc.get()), 0);

    const PwgFile file = ReadPwgRaster(dir_ / "page.pwg");
    ASSERT_TRUE(file.opened);
    ASSERT_EQ(file.pages.size(), 1u);
    const PwgPage& page = file.pages[0];
    const cups_page_header2_t& h = page.header;
    EXPECT_STREQ(h.MediaClass, "PwgRaster");
    EXPECT_EQ(h.cupsColorSpace, CUPS_CSPACE_SRGB);
    EXPECT_EQ(h.cupsBitsPerColor, 8u);
    EXPECT_EQ(h.cupsBitsPerPixel, 24u);
    // 1000 tenths of a millimetre is 3.937 inches, which is 393.7 pixels at 100 dpi, kept as 393;
    // 1500 tenths give 590.55, kept as 590.
    EXPECT_EQ(h.cupsWidth, 393u);
    EXPECT_EQ(h.cupsHeight, 590u);
    EXPECT_EQ(h.HWResolution[0], 100u);
    EXPECT_EQ(h.HWResolution[1], 100u);
    EXPECT_EQ(h.PageSize[0], 283u); // 100 x 150 mm in points
    // 150 mm is 425.2 points, kept as 425, just as 100 mm is 283.5 points, kept as 283.
    EXPECT_EQ(h.PageSize[1], 425u);
    EXPECT_STRNE(h.cupsPageSizeName, "");
    EXPECT_EQ(h.cupsInteger[CUPS_RASTER_PWG_TotalPageCount], 1u);
    EXPECT_EQ(h.NumCopies, 3u);
    // The image box is where the driver could print: left and top are the margins, right is 393 −
    // 9 = 384, and bottom is the full 590 because the bottom margin is 0.
    EXPECT_EQ(h.cupsInteger[CUPS_RASTER_PWG_ImageBoxLeft], 19u);
    EXPECT_EQ(h.cupsInteger[CUPS_RASTER_PWG_ImageBoxTop], 39u);
    EXPECT_EQ(h.cupsInteger[CUPS_RASTER_PWG_ImageBoxRight], 384u);
    EXPECT_EQ(h.cupsInteger[CUPS_RASTER_PWG_ImageBoxBottom], 590u);
    EXPECT_EQ(h.cupsInteger[CUPS_RASTER_PWG_VendorLength], 0u) << "an ordinary driver has no vendor data";

    // Every wrong pixel is counted, but only the first five are reported, so a broken page gives a
    // short failure list.
    int wrong = 0;
    for (int y = 0; y < 590; ++y)
        for (int x = 0; x < 393; ++x) {
            // The drawn view starts at the printable corner, so sheet pixel x, y holds the pattern
            // at x − 19, y − 39.
            const bool printable = x >= 19 && x < 384 && y >= 39;
            const auto expected = printable ? Pattern(x - 19, y - 39) : kWhite;
            if (page.Pixel(x, y) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SpoolDocuments, AStreamIsTheSameWrittenOnOneCoreOrOnMany)
{
    std::vector<std::vector<BYTE>> streams;
    // The same page is written once with one thread and once with three.
    for (int threads : {1, 3}) {
        // The thread count is shared by the whole process, so it is set back to 0 after the loop.
        gdi::SetParallelThreads(threads);
        const gdi::DcHandle dc = PrinterDC(u"Pages");
        const std::string name = "threads " + std::to_string(threads) + ".pwg";
        ASSERT_GT(Start(dc.get(), Output(name)), 0);
        PrintPatternPage(dc.get());
        ASSERT_GT(EndDoc(dc.get()), 0);
        // The raw file bytes are compared, so bands compressed on different threads must join to
        // exactly the one-thread stream.
        streams.push_back(ReadPwgRaster(dir_ / name).bytes);
    }
    gdi::SetParallelThreads(0);
    EXPECT_EQ(streams[0], streams[1]);
}

TEST_F(SpoolDocuments, EveryPageCarriesThePageCountAndItsOwnSheet)
{
    const gdi::DcHandle dc = PrinterDC(u"Pages");
    ASSERT_GT(Start(dc.get(), Output("two.pwg")), 0);
    PrintPatternPage(dc.get());
    // A second DEVMODE with paper of 600 × 700 tenths; ResetDCW between the pages gives the second
    // page that sheet.
    const std::vector<BYTE> small = ChangedDevMode(u"Pages", [](DEVMODEW& m) {
        m.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        m.dmPaperWidth = 600;
        m.dmPaperLength = 700;
    });
    ASSERT_EQ(ResetDCW(dc.get(), AsDevMode(small)), dc.get());
    ASSERT_GT(StartPage(dc.get()), 0);
    ASSERT_GT(EndPage(dc.get()), 0);
    ASSERT_GT(EndDoc(dc.get()), 0);

    const PwgFile file = ReadPwgRaster(dir_ / "two.pwg");
    ASSERT_EQ(file.pages.size(), 2u);
    for (const PwgPage& page : file.pages)
        EXPECT_EQ(page.header.cupsInteger[CUPS_RASTER_PWG_TotalPageCount], 2u);
    // 60 mm at 100 dpi is 236.2 pixels and 70 mm is 275.6 pixels, kept as 236 and 275.
    EXPECT_EQ(file.pages[1].header.cupsWidth, 236u);
    EXPECT_EQ(file.pages[1].header.cupsHeight, 275u);
    EXPECT_EQ(file.pages[1].Pixel(100, 100), kWhite) << "a page starts white";
    // The reset left the first page alone: its first printable pixel still holds the pattern's
    // origin.
    EXPECT_EQ(file.pages[0].Pixel(19, 39), Pattern(0, 0));
}

TEST_F(SpoolDocuments, ADocumentWithoutPagesIsAValidStream)
{
    const gdi::DcHandle dc = PrinterDC(u"Pages");
    ASSERT_GT(Start(dc.get(), Output("empty.pwg")), 0);
    ASSERT_GT(EndDoc(dc.get()), 0);
    const PwgFile file = ReadPwgRaster(dir_ / "empty.pwg");
    EXPECT_TRUE(file.opened);
    // With no pages the file holds only the four-byte sync word and no page header.
    EXPECT_EQ(file.bytes, (std::vector<BYTE>{'R', 'a', 'S', '2'}));
    EXPECT_TRUE(file.pages.empty());
}

TEST_F(SpoolDocuments, WhileADocumentIsWrittenItsNameHoldsAnEmptyFile)
{
    const gdi::DcHandle dc = PrinterDC(u"Pages");
    ASSERT_GT(Start(dc.get(), Output("held.pwg")), 0);
    PrintPatternPage(dc.get());
    // While the document is open, its pages go to a second file in the same folder, and the named
    // file is held empty.
    const auto names = FolderNames(dir_.path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "held.pwg");
    EXPECT_EQ(std::filesystem::file_size(dir_ / "held.pwg"), 0u);
    EXPECT_GT(std::filesystem::file_size(dir_ / names[1]), 0u) << names[1];
    ASSERT_GT(EndDoc(dc.get()), 0);
    // Once EndDoc returns, only the named file is left.
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"held.pwg"});
}

TEST_F(SpoolDocuments, ADocumentThatDoesNotEndLeavesNothing)
{
    struct Case {
        const char* name;
        // The handle is taken by reference so that the last case can destroy the DC itself.
        std::function<void(gdi::DcHandle&)> end;
    };
    const Case cases[] = {
        {"aborted", [](gdi::DcHandle& dc) { EXPECT_GT(AbortDoc(dc.get()), 0); }},
        {"aborted with a page open",
         [](gdi::DcHandle& dc) {
             ASSERT_GT(StartPage(dc.get()), 0);
             EXPECT_GT(AbortDoc(dc.get()), 0);
         }},
        {"its DC deleted", [](gdi::DcHandle& dc) { dc.reset(); }},
    };
    // Each case reuses the name gone.pwg. That works only because the case before removed its
    // file, since a name in use refuses a new document.
    for (const Case& c : cases) {
        gdi::DcHandle dc = PrinterDC(u"Pages");
        ASSERT_GT(Start(dc.get(), Output("gone.pwg")), 0) << c.name;
        PrintPatternPage(dc.get());
        c.end(dc);
        // Neither the named file nor the working file may remain.
        EXPECT_TRUE(FolderNames(dir_.path()).empty()) << c.name;
    }
}

TEST_F(SpoolDocuments, AnOutputNameInUseIsNeitherTakenNorTouched)
{
    const std::filesystem::path taken = dir_ / "0042_page.pwg";
    WriteText(taken, "another station's page");
    const gdi::DcHandle dc = PrinterDC(u"Pages");
    // StartDoc refuses a name that already has a file, sets ERROR_FILE_EXISTS and leaves that
    // file's content as it was.
    EXPECT_LE(Start(dc.get(), Output("0042_page.pwg")), 0);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadText(taken), "another station's page");
    // The refusal left no working file behind.
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"0042_page.pwg"});
    // The caller takes another name, and the same DC prints.
    ASSERT_GT(Start(dc.get(), Output("0043_page.pwg")), 0);
    // A document ended without pages still leaves a file holding only the sync word.
    ASSERT_GT(EndDoc(dc.get()), 0);
    EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"0042_page.pwg", "0043_page.pwg"}));
}

TEST_F(SpoolDocuments, CallsOutOfTurnAndDocumentsThatCannotStartFail)
{
    const gdi::DcHandle dc = PrinterDC(u"Pages");
    // The spooler must refuse to start a document on this information context.
    const gdi::DcHandle ic(CreateICW(nullptr, u"Pages", nullptr, nullptr));
    struct Case {
        const char* name;
        std::function<int()> call;
        DWORD error;
    };
    const std::u16string missingFolder = Output("missing/page.pwg");
    const Case cases[] = {
        {"a page without a document", [&] { return StartPage(dc.get()); }, ERROR_INVALID_PRINTER_STATE},
        {"ending a page not started", [&] { return EndPage(dc.get()); }, ERROR_INVALID_PRINTER_STATE},
        {"ending no document", [&] { return EndDoc(dc.get()); }, ERROR_INVALID_PRINTER_STATE},
        {"aborting no document", [&] { return AbortDoc(dc.get()); }, ERROR_INVALID_PRINTER_STATE},
        {"a document without an output file",
         [&] {
             DOCINFOW info{20, u"A document", nullptr, nullptr, 0};
             return StartDocW(dc.get(), &info);
         },
         ERROR_INVALID_PARAMETER},
        {"a data type other than raw", [&] { return Start(dc.get(), Output("emf.pwg"), u"EMF"); },
         ERROR_INVALID_PARAMETER},
        {"an information context", [&] { return Start(ic.get(), Output("ic.pwg")); }, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        // The error is cleared before each call, so the code checked is the one that call set.
        SetLastError(0);
        EXPECT_LE(c.call(), 0) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    // A folder that does not exist also fails; the error is whatever the file system gives, so
    // only its presence is checked.
    EXPECT_LE(Start(dc.get(), missingFolder), 0);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);

    ASSERT_GT(Start(dc.get(), Output("first.pwg")), 0);
    // A second document on the same DC fails, and the first one stays open.
    EXPECT_LE(Start(dc.get(), Output("second.pwg")), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_STATE);
    ASSERT_GT(StartPage(dc.get()), 0);
    EXPECT_LE(StartPage(dc.get()), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_STATE);
    // A page left open is ended with the document.
    ASSERT_GT(EndDoc(dc.get()), 0);
    EXPECT_EQ(ReadPwgRaster(dir_ / "first.pwg").pages.size(), 1u);
    // The refused second name and the missing folder left no files.
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"first.pwg"});
}

TEST_F(SpoolDocuments, ADiskThatFillsUpFailsThePageAndLeavesNothing)
{
    const gdi::DcHandle dc = PrinterDC(u"Pages");
    ASSERT_GT(Start(dc.get(), Output("full.pwg")), 0);
    ASSERT_GT(StartPage(dc.get()), 0);
    const gdi::PixelView view = Pixels(dc.get());
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            // The pattern is shifted 50 columns so no pixel falls in the flat run left of column
            // 40. The printable area of 365 × 551 pixels, 603,345 bytes raw, is then nearly all
            // noise and stays far above 64 KiB.
            const auto c = Pattern(x + 50, y);
            Put(view, x, y, c[0], c[1], c[2]);
        }
    int ended = 0;
    {
        // The limit lives only in this block, so only EndPage writes under it.
        const FileSizeLimit limit(64 * 1024);
        ended = EndPage(dc.get());
    }

    EXPECT_LE(ended, 0);
    // EndDoc runs without the limit yet still fails, because the failed page has failed the
    // document.
    EXPECT_LE(EndDoc(dc.get()), 0);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
    // Both the named file and the partly written data are gone.
    EXPECT_TRUE(FolderNames(dir_.path()).empty());
}

TEST_F(SpoolDocuments, ALandscapePageGoesThroughThePrinterAsTheSheetIsFed)
{
    // 10 dpi: the sheet as fed is 39 x 59 pixels with a left margin of 1
    // and a top margin of 2. Marks on the corners of the drawn page land on
    // the corners of the printable area as fed, wherever the turn takes them.
    struct Case {
        const char* name;
        LONG landscape;
        SHORT orientation;
        POINT topLeft, topRight, bottomLeft, bottomRight;
    };
    // As fed, the printable area runs from x 1 to 38 and from y 2 to 58. The angle matters only
    // with landscape orientation: 90 takes the drawn top-left to the fed top-right, and 270 takes
    // it to the fed bottom-left.
    const Case cases[] = {
        {"portrait", 90, DMORIENT_PORTRAIT, {1, 2}, {38, 2}, {1, 58}, {38, 58}},
        {"turned 90", 90, DMORIENT_LANDSCAPE, {38, 2}, {38, 58}, {1, 2}, {1, 58}},
        {"turned 270", 270, DMORIENT_LANDSCAPE, {1, 58}, {1, 2}, {38, 58}, {38, 2}},
    };
    for (const Case& c : cases) {
        // The printer is added again for each case, with that case's angle.
        PrinterDescription p = SmallPrinter(u"Turned");
        p.resolution = 10;
        p.marginLeft = 30, p.marginTop = 60;
        p.landscape = c.landscape;
        ASSERT_EQ(AddPrinter(p), ERROR_SUCCESS);
        const SHORT orientation = c.orientation;
        const gdi::DcHandle dc = PrinterDC(u"Turned", [orientation](DEVMODEW& m) { m.dmOrientation = orientation; });
        const std::string output = std::string("turned ") + c.name + ".pwg";
        ASSERT_GT(Start(dc.get(), Output(output)), 0) << c.name;
        ASSERT_GT(StartPage(dc.get()), 0);
        const gdi::PixelView view = Pixels(dc.get());
        // Grey everywhere, so any white pixel inside the printable area marks a spot the turned
        // page did not cover.
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x)
                Put(view, x, y, 128, 128, 128);
        // One colour per corner, so each corner can be found after the turn.
        Put(view, 0, 0, 255, 0, 0);
        Put(view, view.width - 1, 0, 0, 255, 0);
        Put(view, 0, view.height - 1, 0, 0, 255);
        Put(view, view.width - 1, view.height - 1, 0, 0, 0);
        ASSERT_GT(EndPage(dc.get()), 0);
        ASSERT_GT(EndDoc(dc.get()), 0);

        const PwgFile file = ReadPwgRaster(dir_ / output);
        ASSERT_EQ(file.pages.size(), 1u) << c.name;
        const PwgPage& page = file.pages[0];
        ASSERT_EQ(page.header.cupsWidth, 39u) << c.name;
        ASSERT_EQ(page.header.cupsHeight, 59u) << c.name;
        const auto at = [&](POINT p) { return page.Pixel(p.x, p.y); };
        EXPECT_EQ(at(c.topLeft), (std::array<BYTE, 3>{255, 0, 0})) << c.name;
        EXPECT_EQ(at(c.topRight), (std::array<BYTE, 3>{0, 255, 0})) << c.name;
        EXPECT_EQ(at(c.bottomLeft), (std::array<BYTE, 3>{0, 0, 255})) << c.name;
        EXPECT_EQ(at(c.bottomRight), (std::array<BYTE, 3>{0, 0, 0})) << c.name;
        int whiteInside = 0, printedOutside = 0;
        for (int y = 0; y < 59; ++y)
            for (int x = 0; x < 39; ++x) {
                // Only the left and top margins cut into this sheet, so the printable area reaches
                // its last column and row.
                const bool printable = x >= 1 && y >= 2;
                whiteInside += printable && page.Pixel(x, y) == kWhite;
                printedOutside += !printable && page.Pixel(x, y) != kWhite;
            }
        EXPECT_EQ(whiteInside, 0) << c.name;
        EXPECT_EQ(printedOutside, 0) << c.name;
    }
}

namespace {
// Counts calls to either procedure since it was last set to 0.
int g_abortCalls = 0;
// Lets printing go on.
BOOL GoOn(HDC, int)
{
    ++g_abortCalls;
    return TRUE;
}
// Cancels the job at its first call.
BOOL Stop(HDC, int)
{
    ++g_abortCalls;
    return FALSE;
}
} // namespace

TEST_F(SpoolDocuments, TheAbortProcedureIsAskedWhileAPageIsWrittenAndMayCancelIt)
{
    const gdi::DcHandle dc = PrinterDC(u"Pages");
    ASSERT_GT(SetAbortProc(dc.get(), &GoOn), 0);
    // Set to 0 after SetAbortProc, so only the calls made while the document is written are
    // counted.
    g_abortCalls = 0;
    ASSERT_GT(Start(dc.get(), Output("asked.pwg")), 0);
    PrintPatternPage(dc.get());
    ASSERT_GT(EndDoc(dc.get()), 0);
    EXPECT_GT(g_abortCalls, 0);

    ASSERT_GT(SetAbortProc(dc.get(), &Stop), 0);
    g_abortCalls = 0;
    ASSERT_GT(Start(dc.get(), Output("stopped.pwg")), 0);
    ASSERT_GT(StartPage(dc.get()), 0);
    EXPECT_LE(EndPage(dc.get()), 0);
    EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
    // Stop is asked only once: its first FALSE ends the page.
    EXPECT_EQ(g_abortCalls, 1);
    // After a cancelled page, EndDoc also fails with ERROR_CANCELLED, and stopped.pwg is not left
    // behind.
    EXPECT_LE(EndDoc(dc.get()), 0);
    EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"asked.pwg"});
    // Takes the procedure off the DC before the DC is destroyed at the end of the test.
    SetAbortProc(dc.get(), nullptr);
}
