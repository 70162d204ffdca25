// Printer DCs: the sheet their settings give, as GetDeviceCaps reports it,
// and new settings through ResetDCW.
#include "spool_fixture.h"

using namespace spool;

namespace {

// Checks that a printer DC's page geometry follows its printer description and its DEVMODE
// settings: resolution, paper, margins and the turn the driver uses for landscape, as
// GetDeviceCaps reports them. Geometry collects the seven values, GeometryOf reads them from a DC
// or an information context, and ExpectGeometry compares them field by field so that a failure
// names both the value and the case. The tests cover valid settings, settings CreateDCW must
// refuse, and ResetDCW, which is allowed only outside a page.
struct Geometry {
    int dpi, physicalWidth, physicalHeight, offsetX, offsetY, width, height;
};

Geometry GeometryOf(HDC dc)
{
    // Every printer here is a raster printer with square pixels, so one dpi value stands for both
    // axes.
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
    return {GetDeviceCaps(dc, LOGPIXELSX),      GetDeviceCaps(dc, PHYSICALWIDTH),   GetDeviceCaps(dc, PHYSICALHEIGHT),
            GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY), GetDeviceCaps(dc, HORZRES),
            GetDeviceCaps(dc, VERTRES)};
}

void ExpectGeometry(const Geometry& actual, const Geometry& expected, const std::string& where)
{
    EXPECT_EQ(actual.dpi, expected.dpi) << where << ": resolution";
    EXPECT_EQ(actual.physicalWidth, expected.physicalWidth) << where << ": physical width";
    EXPECT_EQ(actual.physicalHeight, expected.physicalHeight) << where << ": physical height";
    EXPECT_EQ(actual.offsetX, expected.offsetX) << where << ": offset x";
    EXPECT_EQ(actual.offsetY, expected.offsetY) << where << ": offset y";
    EXPECT_EQ(actual.width, expected.width) << where << ": printable width";
    EXPECT_EQ(actual.height, expected.height) << where << ": printable height";
}

} // namespace

// Adds a builder of test printers whose numbers make the expected geometry easy to work out by
// hand.
class PrinterDCs : public SpoolTest {
protected:
    // 254 dpi, so that a tenth of a millimetre is a pixel; margins left 10,
    // top 20, right 30, bottom 40.
    static PrinterDescription MarginPrinter(const std::u16string& name, LONG landscape)
    {
        PrinterDescription p = SmallPrinter(name);
        p.resolution = 254;
        // Custom paper width and length are among the fields the driver accepts; the
        // caller's-own-size case uses them.
        p.fields |= DM_PAPERWIDTH | DM_PAPERLENGTH | DM_COPIES;
        p.marginLeft = 10, p.marginTop = 20, p.marginRight = 30, p.marginBottom = 40;
        // landscape is the driver's turn in degrees: 90, 270, or 0 for a driver without landscape.
        p.landscape = landscape;
        return p;
    }
};

TEST_F(PrinterDCs, TheSheetComesFromThePrintersDescriptionAndTheSettings)
{
    // The three printers differ only in that turn.
    ASSERT_EQ(AddPrinter(MarginPrinter(u"Left", 90)), ERROR_SUCCESS);
    ASSERT_EQ(AddPrinter(MarginPrinter(u"Right", 270)), ERROR_SUCCESS);
    ASSERT_EQ(AddPrinter(MarginPrinter(u"Upright", 0)), ERROR_SUCCESS);
    const auto landscape = [](DEVMODEW& m) { m.dmOrientation = DMORIENT_LANDSCAPE; };
    struct Case {
        const char* name;
        std::u16string printer;
        std::function<void(DEVMODEW&)> change;
        Geometry expected;
    };
    // Portrait on Left: printable 1000 - 10 - 30 = 960 wide and 1500 - 20 - 40 = 1440 high. Turned
    // 270, the bottom margin 40 comes to the left and the left margin 10 to the top. Without
    // landscape the orientation change is ignored. On letter the raster printer turns as the 90
    // case does, giving offsets 59 and 48 and a printable area of 3960 - 59 - 180 = 3721 by 3060 -
    // 48 - 48 = 2964.
    const Case cases[] = {
        {"portrait", u"Left", {}, {254, 1000, 1500, 10, 20, 960, 1440}},
        // Turned counterclockwise, the top margin comes to the left.
        {"landscape turned 90", u"Left", landscape, {254, 1500, 1000, 20, 30, 1440, 960}},
        {"landscape turned 270", u"Right", landscape, {254, 1500, 1000, 40, 10, 1440, 960}},
        {"a driver without landscape", u"Upright", landscape, {254, 1000, 1500, 10, 20, 960, 1440}},
        {"a size of the caller's own", u"Left",
         [](DEVMODEW& m) {
             m.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
             m.dmPaperWidth = 600;
             m.dmPaperLength = 800;
         },
         {254, 600, 800, 10, 20, 560, 740}},
        // A4 at 360 dpi, rounded down: 2976 x 4209; margins 48, 59, 48, 180.
        {"the raster printer", kRasterPrinterName, {}, {360, 2976, 4209, 48, 59, 2880, 3970}},
        {"the raster printer on letter, landscape", kRasterPrinterName,
         [](DEVMODEW& m) {
             m.dmPaperSize = 1;
             m.dmOrientation = DMORIENT_LANDSCAPE;
         },
         {360, 3960, 3060, 59, 48, 3721, 2964}},
        {"the photo printer", kPhotoPrinterName, {}, {300, 1200, 1800, 0, 0, 1200, 1800}},
        {"the photo printer, 8 x 10 turned", kPhotoPrinterName,
         [](DEVMODEW& m) {
             m.dmPaperSize = 259;
             m.dmOrientation = DMORIENT_LANDSCAPE;
         },
         {300, 3000, 2400, 0, 0, 3000, 2400}},
    };
    for (const Case& c : cases) {
        const gdi::DcHandle dc = PrinterDC(c.printer, c.change);
        ASSERT_TRUE(dc) << c.name;
        ExpectGeometry(GeometryOf(dc.get()), c.expected, c.name);
        // An information context answers the same.
        const std::vector<BYTE> mode = c.change ? ChangedDevMode(c.printer, c.change) : std::vector<BYTE>();
        const gdi::DcHandle ic(CreateICW(nullptr, c.printer.c_str(), nullptr, AsDevMode(mode)));
        ASSERT_TRUE(ic) << c.name;
        ExpectGeometry(GeometryOf(ic.get()), c.expected, std::string(c.name) + ", information context");
    }
}

TEST_F(PrinterDCs, SettingsThePrinterCannotPrintWithMakeNoDC)
{
    struct Case {
        const char* name;
        const char16_t* driver;
        const char16_t* printer;
        std::function<void(DEVMODEW&)> change;
        DWORD error;
    };
    // The photo printer's widest extent is 2032, so a width of 2500 lies beyond it; the raster
    // printer is expected to lack paper 8.
    const Case cases[] = {
        {"an unknown printer", nullptr, u"Nobody", {}, ERROR_INVALID_PRINTER_NAME},
        {"no printer name", u"WINSPOOL", nullptr, {}, ERROR_INVALID_PRINTER_NAME},
        {"a paper the printer lacks", nullptr, kRasterPrinterName, [](DEVMODEW& m) { m.dmPaperSize = 8; },
         ERROR_INVALID_PARAMETER},
        {"a width beyond the extents", nullptr, kPhotoPrinterName,
         [](DEVMODEW& m) {
             m.dmFields |= DM_PAPERWIDTH;
             m.dmPaperWidth = 2500;
         },
         ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        const std::vector<BYTE> mode =
            c.change ? ChangedDevMode(c.printer, c.change) : std::vector<BYTE>();
        // The error is cleared first, so each case shows that CreateDCW set its own error.
        SetLastError(0);
        EXPECT_EQ(CreateDCW(c.driver, c.printer, nullptr, AsDevMode(mode)), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
}

TEST_F(PrinterDCs, ResetGivesTheDCANewSheetBetweenPagesOnly)
{
    const gdi::DcHandle dc = PrinterDC(kPhotoPrinterName);
    ASSERT_TRUE(dc);
    const std::vector<BYTE> turned = ChangedDevMode(kPhotoPrinterName, [](DEVMODEW& m) {
        m.dmPaperSize = 257;
        m.dmOrientation = DMORIENT_LANDSCAPE;
    });
    // Outside a document, ResetDCW returns the same DC and switches it to paper 257 turned: 2100
    // by 1500 at 300 dpi.
    ASSERT_EQ(ResetDCW(dc.get(), AsDevMode(turned)), dc.get());
    ExpectGeometry(GeometryOf(dc.get()), {300, 2100, 1500, 0, 0, 2100, 1500}, "5 x 7 turned");
    // The DC's pixel surface is resized along with the sheet.
    const gdi::PixelView view = Pixels(dc.get());
    EXPECT_EQ(view.width, 2100);
    EXPECT_EQ(view.height, 1500);

    TempDir dir;
    const std::u16string output = dir.wide("reset.pwg");
    DOCINFOW info{20, u"reset", output.c_str(), u"RAW", 0};
    ASSERT_GT(StartDocW(dc.get(), &info), 0);
    ASSERT_GT(StartPage(dc.get()), 0);
    const std::vector<BYTE> small = DriverDevMode(kPhotoPrinterName);
    // Inside a page the reset is refused with ERROR_INVALID_PRINTER_STATE, and the sheet stays
    // 2100 wide.
    EXPECT_EQ(ResetDCW(dc.get(), AsDevMode(small)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_STATE);
    EXPECT_EQ(GetDeviceCaps(dc.get(), PHYSICALWIDTH), 2100);
    // Aborting ends the document, so later resets are allowed again.
    EXPECT_GT(AbortDoc(dc.get()), 0);

    const std::vector<BYTE> missing = ChangedDevMode(kPhotoPrinterName, [](DEVMODEW& m) { m.dmPaperSize = 9; });
    // A paper the photo printer lacks, or no DEVMODE at all, is refused and the sheet stays as it
    // was.
    EXPECT_EQ(ResetDCW(dc.get(), AsDevMode(missing)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ResetDCW(dc.get(), nullptr), nullptr);
    EXPECT_EQ(GetDeviceCaps(dc.get(), PHYSICALWIDTH), 2100);
    // The driver's default DEVMODE gives back the 1200-wide sheet the photo printer starts with.
    EXPECT_EQ(ResetDCW(dc.get(), AsDevMode(small)), dc.get());
    EXPECT_EQ(GetDeviceCaps(dc.get(), PHYSICALWIDTH), 1200);
}
