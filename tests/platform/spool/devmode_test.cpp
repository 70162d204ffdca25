// The drivers' DEVMODE: the block a caller receives, what a caller's
// DEVMODE may change in it, and the requests a driver refuses.
#include <cstring>
#include <functional>

#include "platform/spool/driver_devmode.h"
#include "spool_fixture.h"

using namespace spool;

namespace {

// Views the start of a block as the fixed record; the vector must outlive the reference and hold
// at least sizeof(DEVMODEW) bytes.
const DEVMODEW& Mode(const std::vector<BYTE>& block) { return *reinterpret_cast<const DEVMODEW*>(block.data()); }

std::u16string Text(const WCHAR* text, size_t size)
{
    // Stops at the first zero or at size, since a name that fills its array has no terminator.
    return std::u16string(text, std::find(text, text + size, u'\0'));
}

// The driver part of our drivers with a roll width.
std::vector<BYTE> DriverPart(DWORD rollWidth, char tagEnd = 'D')
{
    // Twelve bytes. The width takes two little-endian bytes, so 1524 = 0x05F4 is written F4 05,
    // and tagEnd lets a case make the tag another driver's.
    return {'R', 'S', 'D', BYTE(tagEnd), 1, 0, 0, 0, BYTE(rollWidth), BYTE(rollWidth >> 8), 0, 0};
}

// A caller's DEVMODE: the fixed fields, then a driver part.
struct Request {
    // Zero-filled, so dmFields is empty and every value a case does not set is 0.
    std::vector<BYTE> bytes = std::vector<BYTE>(sizeof(DEVMODEW));
    // Recomputed on each call because Tail can reallocate bytes, which would leave a stored
    // reference dangling.
    DEVMODEW& mode() { return *reinterpret_cast<DEVMODEW*>(bytes.data()); }
    Request()
    {
        mode().dmSize = sizeof(DEVMODEW);
    }
    // Cuts back to the fixed fields first, so a second call replaces the tail, then sets
    // dmDriverExtra to the tail's length.
    Request& Tail(const std::vector<BYTE>& tail)
    {
        bytes.resize(sizeof(DEVMODEW));
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        mode().dmDriverExtra = static_cast<WORD>(tail.size());
        return *this;
    }
};

} // namespace

// The result is dmSize plus dmDriverExtra when the bytes hold that much and the sizes make sense,
// else 0. So 168 + 12 gives 180 even from 500 bytes, while 179 bytes for a claimed 180, a dmSize
// of 120 or 0, or sizes of 0xFFFF all give 0.
TEST(DevModeBytes, AreABlockOnlyWhenTheyHoldWhatItsSizesSay)
{
    const auto block = [](WORD size, WORD extra, size_t length) {
        return test_support::DevModeBlock(size, extra, length);
    };
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        size_t expected;
    } cases[] = {
        {"the fixed fields alone", block(168, 0, 168), 168},
        {"with a driver part", block(168, 12, 180), 180},
        {"a longer record", block(220, 12, 232), 232},
        {"more bytes than the block", block(168, 12, 500), 180},
        {"a driver part cut short", block(168, 12, 179), 0},
        {"a record shorter than its fields", block(120, 48, 168), 0},
        {"sizes of nothing", block(0, 0, 168), 0},
        {"fewer bytes than the fixed fields", block(100, 0, 100), 0},
        {"no bytes", {}, 0},
        {"the largest sizes claimed", block(0xFFFF, 0xFFFF, 200), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckDevModeBytes(c.bytes), c.expected) << c.name;
}

using DriverDevModeTest = SpoolTest;

TEST_F(DriverDevModeTest, TheDriverGivesItsDefaultsWithItsOwnPart)
{
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(kPhotoPrinterName, &printer, nullptr));
    // Mode 0 asks only for the size of the driver's whole block, 180 bytes.
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer, nullptr, nullptr, nullptr, 0), 180);
    // Without an output buffer the mode asks only for the size.
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer, nullptr, nullptr, nullptr, DM_OUT_BUFFER), 180);
    ClosePrinter(printer);

    // DriverDevMode returns the printer's default block, whose fields are read one by one below.
    const std::vector<BYTE> photo = DriverDevMode(kPhotoPrinterName);
    const DEVMODEW& mode = Mode(photo);
    EXPECT_EQ(Text(mode.dmDeviceName, CCHDEVICENAME), kPhotoPrinterName);
    EXPECT_EQ(mode.dmSize, sizeof(DEVMODEW));
    EXPECT_EQ(mode.dmDriverExtra, kDriverExtra);
    // Length and width are set only for a size of the caller's own.
    EXPECT_EQ(mode.dmFields, DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION |
                                 DM_FORMNAME);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(mode.dmPaperSize, 256);
    // DEVMODE paper sizes are in tenths of a millimetre: 1016 is 4 in and 1524 is 6 in, matching
    // the form name.
    EXPECT_EQ(mode.dmPaperWidth, 1016);
    EXPECT_EQ(mode.dmPaperLength, 1524);
    EXPECT_EQ(Text(mode.dmFormName, CCHFORMNAME), u"4 x 6 in");
    EXPECT_EQ(mode.dmPrintQuality, 300);
    EXPECT_EQ(mode.dmYResolution, 300);
    EXPECT_EQ(mode.dmCopies, 1);
    DriverData data;
    ASSERT_TRUE(ReadDriverData(mode, data));
    // A default block carries this driver's part with no roll chosen.
    EXPECT_EQ(data.rollWidth, 0u);

    const std::vector<BYTE> raster = DriverDevMode(kRasterPrinterName);
    EXPECT_EQ(Mode(raster).dmPaperSize, 9);
    EXPECT_EQ(Mode(raster).dmPrintQuality, 360);
}

// Each row is a caller's DEVMODE and what the photo printer's driver makes
// of it.
TEST_F(DriverDevModeTest, ACallersSettingsAreMergedWhereTheDriverHonoursThem)
{
    using Check = std::function<void(const DEVMODEW&)>;
    // Each make edits a zeroed Request, and each check reads what DriverDevMode merged from it
    // into the photo printer's defaults.
    const struct {
        const char* name;
        std::function<void(Request&)> make;
        Check check;
    } cases[] = {
        {"landscape", [](Request& r) {
             r.mode().dmFields = DM_ORIENTATION;
             r.mode().dmOrientation = DMORIENT_LANDSCAPE;
         },
         [](const DEVMODEW& m) { EXPECT_EQ(m.dmOrientation, DMORIENT_LANDSCAPE); }},
        {"another paper brings its size and name", [](Request& r) {
             r.mode().dmFields = DM_PAPERSIZE;
             r.mode().dmPaperSize = 259;
         },
         [](const DEVMODEW& m) {
             // Paper 259 brings its own width, length and name, and the length and width bits stay
             // clear because the size is the paper's, not the caller's.
             EXPECT_EQ(m.dmPaperSize, 259);
             EXPECT_EQ(m.dmPaperWidth, 2032);
             EXPECT_EQ(m.dmPaperLength, 2540);
             EXPECT_EQ(Text(m.dmFormName, CCHFORMNAME), u"8 x 10 in");
             EXPECT_FALSE(m.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH));
         }},
        {"a size of the caller's own", [](Request& r) {
             r.mode().dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
             r.mode().dmPaperWidth = 1524;
             r.mode().dmPaperLength = 5000;
         },
         [](const DEVMODEW& m) {
             // 1524 by 5000 is kept with both bits set, so a custom size within the width and
             // length limits is honoured.
             EXPECT_EQ(m.dmPaperWidth, 1524);
             EXPECT_EQ(m.dmPaperLength, 5000);
             EXPECT_EQ(m.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), DM_PAPERLENGTH | DM_PAPERWIDTH);
         }},
        {"copies and a form name", [](Request& r) {
             r.mode().dmFields = DM_COPIES | DM_FORMNAME;
             r.mode().dmCopies = 12;
             std::fill(std::begin(r.mode().dmFormName), std::end(r.mode().dmFormName), u'x');
         },
         [](const DEVMODEW& m) {
             EXPECT_EQ(m.dmCopies, 12);
             // The caller's name fills all 32 slots with no zero; the merged name keeps 31 so that
             // a terminator still fits.
             EXPECT_EQ(Text(m.dmFormName, CCHFORMNAME), std::u16string(31, u'x'));
         }},
        {"fields the driver does not honour", [](Request& r) {
             r.mode().dmFields = DM_SCALE | DM_DUPLEX | DM_PRINTQUALITY;
             r.mode().dmScale = 50;
             r.mode().dmDuplex = 2;
             r.mode().dmPrintQuality = 1200;
         },
         [](const DEVMODEW& m) {
             // Unhonoured fields keep their defaults without the call being refused, even with a
             // print quality of 1200.
             EXPECT_EQ(m.dmScale, 100);
             EXPECT_EQ(m.dmDuplex, 0);
             EXPECT_EQ(m.dmPrintQuality, 300);
         }},
        {"values without their field bits", [](Request& r) { r.mode().dmOrientation = 9; },
         [](const DEVMODEW& m) { EXPECT_EQ(m.dmOrientation, DMORIENT_PORTRAIT); }},
        {"a shorter record: fields beyond its size", [](Request& r) {
             r.mode().dmSize = 80;
             r.mode().dmFields = DM_ORIENTATION | DM_COPIES;
             r.mode().dmOrientation = DMORIENT_LANDSCAPE;
             r.mode().dmCopies = 0;
         },
         [](const DEVMODEW& m) {
             // At 80 bytes the record holds dmOrientation but not dmCopies, so landscape is taken
             // and the 0 copies, refused elsewhere, is never read. The merged record still has the
             // full dmSize.
             EXPECT_EQ(m.dmOrientation, DMORIENT_LANDSCAPE);
             EXPECT_EQ(m.dmCopies, 1);
             EXPECT_EQ(m.dmSize, sizeof(DEVMODEW));
         }},
        {"this driver's part with a roll", [](Request& r) { r.Tail(DriverPart(1524)); },
         [](const DEVMODEW& m) {
             DriverData data;
             ASSERT_TRUE(ReadDriverData(m, data));
             EXPECT_EQ(data.rollWidth, 1524u);
         }},
        {"another driver's part", [](Request& r) { r.Tail(DriverPart(999, 'X')); },
         [](const DEVMODEW& m) {
             // A tag ending in X is not this driver's, so its roll is ignored and the default 0
             // stays.
             DriverData data;
             ASSERT_TRUE(ReadDriverData(m, data));
             EXPECT_EQ(data.rollWidth, 0u);
         }},
    };
    for (const auto& c : cases) {
        Request request;
        c.make(request);
        const std::vector<BYTE> merged = DriverDevMode(kPhotoPrinterName, &request.mode());
        SCOPED_TRACE(c.name);
        // In each case the merged block is 180 bytes with this driver's extra size, whatever the
        // caller's dmSize or tail.
        ASSERT_EQ(merged.size(), 180u);
        EXPECT_EQ(Mode(merged).dmDriverExtra, kDriverExtra);
        c.check(Mode(merged));
    }
}

TEST_F(DriverDevModeTest, ARequestThePrinterCannotDoIsRefusedAndTheOutputKept)
{
    // Each request breaks a limit of the photo printer: orientation 3, a paper it lacks, paper 0,
    // a width of 2100 or a length of 10001 beyond its range, a negative length, no copies, a roll
    // of 1000, or a dmSize of 74, too short to hold its fields.
    const struct {
        const char* name;
        std::function<void(Request&)> make;
    } cases[] = {
        {"orientation 3", [](Request& r) {
             r.mode().dmFields = DM_ORIENTATION;
             r.mode().dmOrientation = 3;
         }},
        {"a paper it lacks", [](Request& r) {
             r.mode().dmFields = DM_PAPERSIZE;
             r.mode().dmPaperSize = 9;
         }},
        {"paper number 0", [](Request& r) { r.mode().dmFields = DM_PAPERSIZE; }},
        {"wider than its widest roll", [](Request& r) {
             r.mode().dmFields = DM_PAPERWIDTH;
             r.mode().dmPaperWidth = 2100;
         }},
        {"longer than it prints", [](Request& r) {
             r.mode().dmFields = DM_PAPERLENGTH;
             r.mode().dmPaperLength = 10001;
         }},
        {"a negative length", [](Request& r) {
             r.mode().dmFields = DM_PAPERLENGTH;
             r.mode().dmPaperLength = -5;
         }},
        {"no copies", [](Request& r) { r.mode().dmFields = DM_COPIES; }},
        {"a roll it does not carry", [](Request& r) { r.Tail(DriverPart(1000)); }},
        {"a record too short to say its fields", [](Request& r) { r.mode().dmSize = 74; }},
    };
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(kPhotoPrinterName, &printer, nullptr));
    for (const auto& c : cases) {
        Request request;
        c.make(request);
        // Prefilled with 0xAB, so any byte written during a refusal shows up in the comparison.
        std::vector<BYTE> output(180, 0xAB);
        // Cleared so that the check sees the error this call sets, not one left by the previous
        // case.
        SetLastError(0);
        EXPECT_LT(DocumentPropertiesW(nullptr, printer, nullptr, reinterpret_cast<DEVMODEW*>(output.data()),
                                      &request.mode(), DM_OUT_BUFFER | DM_IN_BUFFER),
                  0)
            << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.name;
        EXPECT_EQ(output, std::vector<BYTE>(180, 0xAB)) << c.name;
    }
    std::vector<BYTE> output(180);
    // Without DM_IN_BUFFER, asking for a prompt fails with ERROR_NOT_SUPPORTED.
    EXPECT_LT(DocumentPropertiesW(nullptr, printer, nullptr, reinterpret_cast<DEVMODEW*>(output.data()), nullptr,
                                  DM_OUT_BUFFER | DM_PROMPT),
              0);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    ClosePrinter(printer);
    // After ClosePrinter the same handle is refused with ERROR_INVALID_HANDLE.
    EXPECT_LT(DocumentPropertiesW(nullptr, printer, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
