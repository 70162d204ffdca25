// PrinterSelection: its DEVMODE copies, the UNC rule, and the refresh and
// the driver test against the printers a first run installs.
#include <cstring>

#include "OutputFixture.h"
#include "platform/spool/driver_devmode.h"
#include "tazu/output/PrinterSelection.h"

namespace {

// Bytes of a DEVMODE with the fixed fields and a driver part of extra bytes.
std::vector<BYTE> Block(WORD size, WORD extra, size_t length)
{
    // Every block gets the same fill byte, so a selection's bytes can be compared with the bytes
    // it was given; length may be shorter or longer than size plus extra, which the cases below
    // use.
    return test_support::DevModeBlock(size, extra, length, 0x5A);
}

spool::PrinterDescription PrinterWithDriver(const std::u16string& name, const std::u16string& driver)
{
    // Every field but the name and the driver comes from the second default printer.
    spool::PrinterDescription p = spool::DefaultPrinters()[1];
    p.name = name;
    p.driver = driver;
    return p;
}

} // namespace

// A block is held only when size reaches the fixed fields and length covers size plus extra; then
// size plus extra bytes are copied, e.g. 168 + 12 = 180 of 300. Block(100, 80, 180) also adds up
// to 180 but is refused because 100 is below the fixed fields.
TEST(PrinterSelection, TakesAReceivedDevModeOnlyWhenItsBytesHoldIt)
{
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        size_t held;
    } cases[] = {
        {"the fixed fields and a driver part", Block(168, 12, 180), 180},
        {"bytes beyond the block", Block(168, 12, 300), 180},
        {"a longer record", Block(220, 0, 220), 220},
        {"a driver part cut short", Block(168, 12, 170), 0},
        {"a size below the fixed fields", Block(100, 80, 180), 0},
        {"sizes of nothing", Block(0, 0, 168), 0},
        {"fewer bytes than the fixed fields", Block(168, 0, 160), 0},
        {"no bytes", {}, 0},
    };
    for (const auto& c : cases) {
        PrinterSelection selection(u"P");
        // A valid block is set first, so the refused cases show that a refusal drops the DEVMODE
        // held before instead of keeping it.
        selection.SetDevMode(Block(168, 0, 168).data(), 168);
        const DEVMODEW* held = selection.SetDevMode(c.bytes.data(), c.bytes.size());
        // The pointer returned is the one GetDevMode then gives, null on refusal.
        EXPECT_EQ(held, selection.GetDevMode()) << c.name;
        EXPECT_EQ(selection.GetDevModeSize(), c.held) << c.name;
        if (c.held) {
            EXPECT_EQ(DevModeBytesOf(selection), std::vector<BYTE>(c.bytes.begin(), c.bytes.begin() + c.held))
                << c.name;
            // The selection holds its own copy, not the caller's buffer.
            EXPECT_NE(reinterpret_cast<const BYTE*>(held), c.bytes.data()) << c.name;
        } else {
            EXPECT_EQ(held, nullptr) << c.name;
        }
    }
}

TEST(PrinterSelection, CopiesOwnTheirDevModeAndEmptyOnesHoldNone)
{
    const std::vector<BYTE> block = Block(168, 12, 180);
    PrinterSelection original(u"Photo");
    // The pointer-only overload takes the length from the record itself: all 180 bytes of the
    // block are held.
    original.SetDevMode(reinterpret_cast<const DEVMODEW*>(block.data()));
    ASSERT_EQ(DevModeBytesOf(original), block);

    PrinterSelection copy(original);
    EXPECT_EQ(copy.GetName(), u"Photo");
    EXPECT_EQ(DevModeBytesOf(copy), block);
    // Equal bytes at distinct addresses: the copy holds a separate buffer.
    EXPECT_NE(copy.GetDevMode(), original.GetDevMode());

    PrinterSelection assigned(u"Other");
    assigned = original;
    EXPECT_EQ(DevModeBytesOf(assigned), block);
    // Renaming the original after the assignment leaves the assigned name as Photo, so the name is
    // copied along with the DEVMODE.
    original.SetName(u"Renamed");
    EXPECT_EQ(DevModeBytesOf(original), block);
    EXPECT_EQ(assigned.GetName(), u"Photo");

    const PrinterSelection& self = assigned;
    // Assigning a selection to itself must leave its 180 bytes in place.
    assigned = self;
    EXPECT_EQ(DevModeBytesOf(assigned), block);

    // Assigning a selection without a DEVMODE clears the held one instead of keeping the old
    // bytes.
    assigned = PrinterSelection(u"Bare");
    EXPECT_EQ(assigned.GetDevMode(), nullptr);
    EXPECT_EQ(assigned.GetDevModeSize(), 0u);
    // Null and a record whose sizes are zero are both refused with null.
    EXPECT_EQ(copy.SetDevMode(nullptr), nullptr);
    const std::vector<BYTE> empty = Block(0, 0, 168);
    EXPECT_EQ(copy.SetDevMode(reinterpret_cast<const DEVMODEW*>(empty.data())), nullptr);
}

using PrinterSelectionOnPrinters = OutputTest;

TEST_F(PrinterSelectionOnPrinters, TheUncNameAddressesThePrinterOnAComputer)
{
    // The computer part of an expected UNC name: two backslashes, this computer's name
    // upper-cased, and one backslash.
    const std::u16string here = u"\\\\" + ToUpper(ThisComputer()) + u"\\";
    // The computer is upper-cased and loses its leading backslashes; a printer already in UNC
    // form, or an empty printer name, comes back unchanged.
    const struct {
        const char16_t* printer;
        const char16_t* computer;
        std::u16string expected;
    } cases[] = {
        {u"Laser", u"srv1", u"\\\\SRV1\\Laser"},
        {u"Laser", u"\\\\srv1", u"\\\\SRV1\\Laser"},
        {u"\\\\SRV9\\Laser", u"srv1", u"\\\\SRV9\\Laser"},
        {u"", u"srv1", u""},
        {u"Laser", nullptr, here + u"Laser"},
        // No computer name to put in front: the name stays as it is.
        {u"Laser", u"", u"Laser"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrinterSelection(c.printer).GetUncName(c.computer).str(), c.expected)
            << WideToUtf8(c.printer) << " on " << (c.computer ? WideToUtf8(c.computer) : "this computer");

    // On this computer the UNC name is the local printer; on another
    // computer it is one of the printer connections.
    ASSERT_EQ(spool::AddPrinter(PrinterWithDriver(u"Laser", u"Laser Driver"), u"SRV1"), ERROR_SUCCESS);
    // The local Photo printer through this computer's UNC name, and the Laser just added on SRV1
    // reached through srv1, which GetUncName upper-cases.
    for (const auto& [printer, computer] :
         {std::pair{spool::kPhotoPrinterName, static_cast<const char16_t*>(nullptr)}, std::pair{u"Laser", u"srv1"}}) {
        PrinterSelection selection(PrinterSelection(printer).GetUncName(computer));
        // The refresh succeeds only if the spooler can open the UNC name, so this proves the name
        // reaches a known printer.
        ASSERT_TRUE(selection.RefreshDevMode()) << selection.GetName().ToUtf8();
        ASSERT_NE(selection.GetDevMode(), nullptr);
        // The driver's DEVMODE carries the plain printer name, not the UNC form the selection was
        // opened with.
        EXPECT_EQ(std::u16string(selection.GetDevMode()->dmDeviceName), printer);
    }
}

TEST_F(PrinterSelectionOnPrinters, ARefreshAsksTheDriverAndKeepsWhatItRefuses)
{
    PrinterSelection selection(spool::kPhotoPrinterName);
    // With nothing held, the refresh takes the driver's own DEVMODE byte for byte.
    ASSERT_TRUE(selection.RefreshDevMode());
    EXPECT_EQ(DevModeBytesOf(selection), DriverDevMode(spool::kPhotoPrinterName));

    // The held DEVMODE goes in: its landscape and roll stay.
    std::vector<BYTE> held = DriverDevMode(spool::kPhotoPrinterName);
    DEVMODEW& heldMode = *reinterpret_cast<DEVMODEW*>(held.data());
    heldMode.dmOrientation = DMORIENT_LANDSCAPE;
    // The roll width is stored low byte first at offset 8 of the driver part, which follows the
    // DEVMODEW fields: 1524 & 0xFF is 244 and 1524 >> 8 is 5, and 5 * 256 + 244 = 1524.
    held[sizeof(DEVMODEW) + 8] = BYTE(1524 & 0xFF);
    held[sizeof(DEVMODEW) + 9] = BYTE(1524 >> 8);
    selection.SetDevMode(held.data(), held.size());
    // The held DEVMODE goes to the driver, which keeps its landscape orientation and the roll
    // width of 1524 read back below.
    ASSERT_TRUE(selection.RefreshDevMode());
    EXPECT_EQ(selection.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
    spool::DriverData data;
    ASSERT_TRUE(spool::ReadDriverData(*selection.GetDevMode(), data));
    EXPECT_EQ(data.rollWidth, 1524u);

    // A paper the printer does not have: the driver does not answer IDOK,
    // the DEVMODE stays and the refresh still succeeds.
    std::vector<BYTE> refused = held;
    reinterpret_cast<DEVMODEW*>(refused.data())->dmPaperSize = 9;
    selection.SetDevMode(refused.data(), refused.size());
    EXPECT_TRUE(selection.RefreshDevMode());
    // Byte equality shows that nothing from the driver was merged into the refused record.
    EXPECT_EQ(DevModeBytesOf(selection), refused);

    // A printer that cannot be opened changes nothing.
    selection.SetName(u"\\\\SRV1\\Photo Roll 8");
    // The refresh fails, and the held bytes stay those of the refused record.
    EXPECT_FALSE(selection.RefreshDevMode());
    EXPECT_EQ(DevModeBytesOf(selection), refused);
    PrinterSelection none(u"Nobody");
    // A selection that held nothing still holds nothing after a failed refresh.
    EXPECT_FALSE(none.RefreshDevMode());
    EXPECT_EQ(none.GetDevMode(), nullptr);
}

TEST_F(PrinterSelectionOnPrinters, TheMakersDriverCarriesZInCapitalsAnywhereInItsName)
{
    // Three printers whose driver names hold a lower-case z, a (Z) in front, and an unclosed (Z.
    for (const auto& [name, driver] : {std::pair{u"Lower", u"Acme (z)"}, std::pair{u"Front", u"(Z) Acme"},
                                       std::pair{u"Open", u"Acme (Z"}})
        ASSERT_EQ(spool::AddPrinter(PrinterWithDriver(name, driver)), ERROR_SUCCESS);
    const struct {
        std::u16string printer;
        bool makers;
    } cases[] = {
        {spool::kPhotoPrinterName, true},
        {u"\\\\" + ThisComputer() + u"\\" + spool::kPhotoPrinterName, true},
        {spool::kRasterPrinterName, false},
        {u"Lower", false},
        {u"Front", true},
        {u"Open", false},
        {u"Nobody", false},
    };
    // Only the whole (Z) counts, at the front as well; a lower-case z, an unclosed one and a
    // printer that does not exist give false, and this computer's UNC name answers as the plain
    // name does.
    for (const auto& c : cases)
        EXPECT_EQ(PrinterSelection(c.printer.c_str()).IsMakersDriver(), c.makers) << WideToUtf8(c.printer);
}
