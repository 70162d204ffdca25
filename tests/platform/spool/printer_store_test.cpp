// The printers of the machine hive: the first run's installation, printers
// and connections added, listed, found and removed, and descriptions that
// the spooler must not trust.
#include <functional>

#include "platform/registry/key_tree_io.h"
#include "platform/registry/reg_key.h"
#include "spool_fixture.h"

using namespace spool;

namespace {

// Tests the printer store kept under the machine hive's printers key. It covers the two printers a
// first run installs, and adding and replacing printers and connections to other computers. It
// also covers finding them by plain or UNC names in any case, listing and removing them, and
// refusing descriptions that break the store's rules. Names renders a listing as the names a
// caller would use. The damage test writes a good description with registry::WriteKeyTree and
// changes one value. It then checks that every call reading that printer refuses it with
// ERROR_BADDB and the same reason, while the rest of the store keeps working.
std::vector<std::u16string> Names(const std::vector<ListedPrinter>& printers)
{
    std::vector<std::u16string> names;
    // An empty computer marks a local printer; a connection keeps its server in the name.
    for (const ListedPrinter& p : printers)
        names.push_back(p.computer.empty() ? p.name : u"\\\\" + p.computer + u"\\" + p.name);
    return names;
}

} // namespace

using PrinterStore = SpoolTest;

TEST_F(PrinterStore, AFirstRunInstallsThePhotoAndTheRasterPrinter)
{
    std::vector<ListedPrinter> printers;
    // Listing on a fresh hive creates the two printers of a first run, photo first.
    ASSERT_EQ(ListPrinters(printers), ERROR_SUCCESS);
    ASSERT_EQ(Names(printers), (std::vector<std::u16string>{kPhotoPrinterName, kRasterPrinterName}));
    for (const ListedPrinter& p : printers)
        EXPECT_EQ(p.problem, "") << WideToUtf8(p.name);

    const PrinterDescription& photo = printers[0].description;
    EXPECT_NE(photo.driver.find(u"(Z)"), std::u16string::npos);
    EXPECT_TRUE(photo.privateEscape);
    EXPECT_GT(photo.cutsAcross, 0u);
    EXPECT_EQ(photo.rollWidths, (std::vector<LONG>{1270, 1524, 2032}));
    EXPECT_TRUE(photo.fields & DM_PAPERLENGTH);
    const PrinterDescription& raster = printers[1].description;
    EXPECT_EQ(raster.driver.find(u"(Z)"), std::u16string::npos);
    EXPECT_FALSE(raster.privateEscape);
    EXPECT_EQ(raster.cutsAcross + raster.cutsAlong, 0u);
    EXPECT_GT(raster.marginBottom, raster.marginTop);
    // What was installed equals DefaultPrinters field for field.
    EXPECT_EQ(DefaultPrinters()[0], photo);
    EXPECT_EQ(DefaultPrinters()[1], raster);
}

TEST_F(PrinterStore, AHiveThatHasThePrintersKeyKeepsWhatItHolds)
{
    // Printers removed by the operator are not brought back.
    ASSERT_EQ(RemovePrinter(kPhotoPrinterName), ERROR_SUCCESS);
    ASSERT_EQ(RemovePrinter(kRasterPrinterName), ERROR_SUCCESS);
    // The printers key now exists but is empty, so this listing must not install the defaults
    // again.
    std::vector<ListedPrinter> printers;
    ASSERT_EQ(ListPrinters(printers), ERROR_SUCCESS);
    EXPECT_TRUE(printers.empty());
    PrinterDescription found;
    EXPECT_EQ(FindPrinter(kPhotoPrinterName, found), ERROR_INVALID_PRINTER_NAME);
    // Removing a printer that is gone fails the same way as finding it.
    EXPECT_EQ(RemovePrinter(kPhotoPrinterName), ERROR_INVALID_PRINTER_NAME);
}

TEST_F(PrinterStore, PrintersAndConnectionsAreFoundByLocalAndUncNames)
{
    // The second argument names the computer, making Laser a connection to SRV1 rather than a
    // local printer.
    ASSERT_EQ(AddPrinter(SmallPrinter(u"Laser"), u"SRV1"), ERROR_SUCCESS);
    ASSERT_EQ(AddPrinter(SmallPrinter(u"Proofer")), ERROR_SUCCESS);
    // A connection under this computer's own name is one of its printers.
    ASSERT_EQ(AddPrinter(SmallPrinter(u"Mine"), ThisComputer()), ERROR_SUCCESS);

    const std::u16string here = u"\\\\" + ThisComputer() + u"\\";
    // Matching ignores case in both the computer part and the printer part. A UNC name under this
    // computer reaches only local printers. The refused forms are an empty name, a server with no
    // printer, an empty server, an extra path part and a port suffix after a comma.
    const struct {
        std::u16string name;
        LONG status;
        std::u16string found;
    } cases[] = {
        {kPhotoPrinterName, ERROR_SUCCESS, kPhotoPrinterName},
        {u"PHOTO roll 8", ERROR_SUCCESS, kPhotoPrinterName},
        {here + kRasterPrinterName, ERROR_SUCCESS, kRasterPrinterName},
        {u"\\\\" + ToLower(ThisComputer()) + u"\\proofer", ERROR_SUCCESS, u"Proofer"},
        {u"Mine", ERROR_SUCCESS, u"Mine"},
        {u"\\\\SRV1\\Laser", ERROR_SUCCESS, u"Laser"},
        {u"\\\\srv1\\LASER", ERROR_SUCCESS, u"Laser"},
        // The connection is a printer of SRV1 only.
        {u"Laser", ERROR_INVALID_PRINTER_NAME, u""},
        {here + u"Laser", ERROR_INVALID_PRINTER_NAME, u""},
        {u"\\\\SRV2\\Laser", ERROR_INVALID_PRINTER_NAME, u""},
        {u"\\\\SRV1\\" + std::u16string(kPhotoPrinterName), ERROR_INVALID_PRINTER_NAME, u""},
        // Names that cannot name a printer.
        {u"", ERROR_INVALID_PRINTER_NAME, u""},
        {u"\\\\SRV1", ERROR_INVALID_PRINTER_NAME, u""},
        {u"\\\\SRV1\\", ERROR_INVALID_PRINTER_NAME, u""},
        {u"\\\\\\Laser", ERROR_INVALID_PRINTER_NAME, u""},
        {u"\\\\SRV1\\Laser\\Papers", ERROR_INVALID_PRINTER_NAME, u""},
        {u"Photo Roll 8\\Papers", ERROR_INVALID_PRINTER_NAME, u""},
        {u"Photo Roll 8,LPT1:", ERROR_INVALID_PRINTER_NAME, u""},
    };
    for (const auto& c : cases) {
        PrinterDescription printer;
        EXPECT_EQ(FindPrinter(c.name, printer), c.status) << WideToUtf8(c.name);
        if (c.status == ERROR_SUCCESS) {
            EXPECT_EQ(printer.name, c.found) << WideToUtf8(c.name);
        }
    }

    std::vector<ListedPrinter> printers;
    ASSERT_EQ(ListPrinters(printers), ERROR_SUCCESS);
    // The local printers, Mine among them, are listed before the connection, which appears in UNC
    // form.
    EXPECT_EQ(Names(printers), (std::vector<std::u16string>{u"Mine", kPhotoPrinterName, u"Proofer",
                                                            kRasterPrinterName, u"\\\\SRV1\\Laser"}));
    // A connection is removed by its printer name and its server name.
    ASSERT_EQ(RemovePrinter(u"Laser", u"SRV1"), ERROR_SUCCESS);
    PrinterDescription gone;
    EXPECT_EQ(FindPrinter(u"\\\\SRV1\\Laser", gone), ERROR_INVALID_PRINTER_NAME);
}

TEST_F(PrinterStore, AddingReplacesAPrinterWholeAndRefusesABadDescription)
{
    PrinterDescription replaced = DefaultPrinters()[1];
    replaced.papers = {{9, u"A4", 2100, 2970}};
    replaced.defaultPaper = 9;
    // Adding under an existing name replaces the whole description, so the printer found equals
    // the new one with its single A4 paper.
    ASSERT_EQ(AddPrinter(replaced), ERROR_SUCCESS);
    PrinterDescription found;
    ASSERT_EQ(FindPrinter(kRasterPrinterName, found), ERROR_SUCCESS);
    EXPECT_EQ(found, replaced);

    PrinterDescription bad = SmallPrinter(u"Bad");
    bad.defaultPaper = 2;
    std::string problem;
    // A refused description gives ERROR_INVALID_PARAMETER along with its reason, and it is not
    // stored.
    EXPECT_EQ(AddPrinter(bad, {}, &problem), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(problem, "the default paper is not one of the printer's papers");
    EXPECT_EQ(FindPrinter(u"Bad", found), ERROR_INVALID_PRINTER_NAME);
    // A computer name containing a backslash is refused.
    EXPECT_EQ(AddPrinter(SmallPrinter(u"Ok"), u"A\\B", &problem), ERROR_INVALID_PARAMETER);
}

// Each row damages the hive form of a good printer; the spooler then
// refuses the printer, says why, and the other printers stay usable.
TEST_F(PrinterStore, ADamagedDescriptionIsRefusedWithItsReason)
{
    using Damage = std::function<void(registry::Key&)>;
    // Writes a REG_DWORD value as four little-endian bytes, so 0x80000000 becomes 00 00 00 80.
    const auto setDword = [](const char16_t* name, DWORD value) {
        return [=](registry::Key& key) {
            key.SetValue(name, REG_DWORD,
                         {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)});
        };
    };
    // Reaches paper 1 under the Papers subkey, which the cases that damage a paper rely on
    // SmallPrinter to provide.
    const auto paper = [](registry::Key& key) -> registry::Key& {
        return *key.FindSubkey(u"Papers")->FindSubkey(u"1");
    };
    // A Resolution of 0x80000000 is 2147483648, one past the largest signed number, so it draws
    // its own message rather than the range message. A key of "01" is refused even though 1 is a
    // paper number.
    const struct {
        const char* name;
        Damage damage;
        std::string problem;
    } cases[] = {
        {"no driver", [](registry::Key& k) { k.RemoveValue(u"Driver"); }, "\"Driver\" must be a text"},
        {"driver as a dword", [&](registry::Key& k) { setDword(u"Driver", 1)(k); }, "\"Driver\" must be a text"},
        {"a text without its zero", [](registry::Key& k) { k.SetValue(u"Port", REG_SZ, {'A', 0}); },
         "\"Port\" must be a text"},
        {"short dword", [](registry::Key& k) { k.SetValue(u"Resolution", REG_DWORD, {1, 0}); },
         "\"Resolution\" must be a dword"},
        {"no resolution", setDword(u"Resolution", 0), "the resolution runs from 1 to 9600 dots per inch"},
        {"a resolution beyond a signed number", setDword(u"Resolution", 0x80000000u),
         "\"Resolution\" must be a number up to 2147483647"},
        {"unknown fields", setDword(u"Fields", 0x80000000u),
         "the driver can only honour the DEVMODE fields it knows"},
        {"orientation 3", setDword(u"DefaultOrientation", 3),
         "the default orientation is 1 (portrait) or 2 (landscape)"},
        {"landscape by 45 degrees", setDword(u"Landscape", 45), "landscape is 0 (none), 90 or 270 degrees"},
        {"minimum above maximum", setDword(u"MinWidth", 2500), "a minimum paper extent exceeds its maximum"},
        {"extent beyond a DEVMODE length", setDword(u"MaxLength", 40000),
         "paper extents run from 1 to 32767 tenths of a millimetre"},
        {"margins eat the paper", setDword(u"MarginLeft", 1000), "the margins leave nothing of the smallest paper"},
        {"cutter beyond its limit", setDword(u"CutsAcross", 5000), "a cutter takes at most 1024 positions"},
        {"no papers", [](registry::Key& k) { k.RemoveSubkey(u"Papers"); }, "the printer has no \"Papers\" key"},
        {"a paper key with a leading zero",
         [](registry::Key& k) {
             bool created;
             k.FindSubkey(u"Papers")->CreateSubkey(u"01", created);
         },
         "paper key \"01\" is not a paper number"},
        {"a paper without size", [&](registry::Key& k) { paper(k).RemoveValue(u"Width"); },
         "paper 1: \"Width\" must be a dword"},
        {"a paper too long", [&](registry::Key& k) { setDword(u"Length", 40000)(paper(k)); },
         "paper 1 has a size outside 1 to 32767 tenths of a millimetre"},
        {"a nameless paper", [&](registry::Key& k) { paper(k).SetValue(u"Name", REG_SZ, {0, 0}); },
         "paper 1 needs a name of at most 63 characters"},
        {"a default paper it lacks", setDword(u"DefaultPaper", 7),
         "the default paper is not one of the printer's papers"},
        {"a roll wider than the printer",
         [&](registry::Key& k) {
             bool created;
             setDword(u"1", 3000)(k.CreateSubkey(u"Rolls", created));
         },
         "a roll width lies outside the paper extents"},
        {"a roll named in words",
         [&](registry::Key& k) {
             bool created;
             setDword(u"first", 1000)(k.CreateSubkey(u"Rolls", created));
         },
         "roll value \"first\" is not a roll number"},
    };
    // The defaults must be installed first: a hive that already has the printers key keeps only
    // what it holds, so writing Damaged first would leave it as the only printer.
    ASSERT_EQ(EnsurePrinters(), ERROR_SUCCESS);
    for (const auto& c : cases) {
        // Each case starts from a fresh good description, so only that case's damage is in the
        // hive.
        registry::Key key = DescriptionToKey(SmallPrinter(u"Damaged"));
        c.damage(key);
        // Replace overwrites the whole Damaged key left by the previous case.
        ASSERT_EQ(registry::WriteKeyTree(HKEY_LOCAL_MACHINE, (std::u16string(kPrintersKey) + u"\\Damaged").c_str(),
                                         key, registry::TreeWrite::Replace),
                  ERROR_SUCCESS);
        PrinterDescription printer;
        std::string problem;
        EXPECT_EQ(FindPrinter(u"Damaged", printer, &problem), ERROR_BADDB) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
        HANDLE handle = nullptr;
        // Opening the printer fails the same way.
        EXPECT_FALSE(OpenPrinterW(u"Damaged", &handle, nullptr)) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_BADDB) << c.name;
        EXPECT_EQ(DeviceCapabilitiesW(u"Damaged", nullptr, DC_PAPERS, nullptr, nullptr), -1) << c.name;

        std::vector<ListedPrinter> printers;
        ASSERT_EQ(ListPrinters(printers), ERROR_SUCCESS);
        // Damaged and the two defaults are all listed; the damaged printer comes first, with its
        // problem, and does not hide the others.
        ASSERT_EQ(printers.size(), 3u);
        EXPECT_EQ(printers[0].problem, c.problem) << c.name;
        // Other printers are still found.
        EXPECT_EQ(FindPrinter(kPhotoPrinterName, printer), ERROR_SUCCESS) << c.name;
    }
}

TEST_F(PrinterStore, ADescriptionComesBackFromTheHiveAsItWasWritten)
{
    PrinterDescription printer = SmallPrinter(u"Round Trip");
    // Papers out of number order, a non-ASCII name and every optional field are set, so each must
    // survive the write and the read.
    printer.papers = {{300, u"Wide", 1900, 600}, {2, u"Tall", 600, 1900}, {17, u"Caf\u00e9 card", 1000, 1000}};
    printer.defaultPaper = 17;
    printer.defaultOrientation = 2;
    printer.landscape = 270;
    printer.marginLeft = 1;
    printer.marginTop = 2;
    printer.marginRight = 3;
    printer.marginBottom = 4;
    printer.cutsAcross = 3;
    // 1024 is the most positions a cutter takes.
    printer.cutsAlong = 1024;
    printer.privateEscape = true;
    printer.rollWidths = {2000, 500, 1000};
    ASSERT_EQ(AddPrinter(printer), ERROR_SUCCESS);
    PrinterDescription found;
    // The printer is found with a lowercase name.
    ASSERT_EQ(FindPrinter(u"round trip", found), ERROR_SUCCESS);
    // Papers come in the order of their numbers; rolls as they were given.
    std::swap(printer.papers[0], printer.papers[1]);
    // The swaps turn paper numbers 300, 2, 17 into 2, 300, 17 and then into 2, 17, 300, the order
    // the store returns.
    std::swap(printer.papers[1], printer.papers[2]);
    EXPECT_EQ(found, printer);
}
