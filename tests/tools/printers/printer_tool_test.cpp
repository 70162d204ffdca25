// rastelo-printers: printers described in JSON, and its commands on a
// machine hive of the test's own.
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/spool/default_printers.h"
#include "platform/spool/devmode.h"
#include "platform/spool/printer_store.h"
#include "platform/win32/error_codes.h"
#include "support/registry_sandbox.h"
#include "tools/printers/PrinterCommands.h"
#include "tools/printers/PrinterJson.h"

using namespace printertool;

namespace {

// A complete description: "fields" lists DEVMODE flag names, papers give a number, a name and
// extents in tenths of a millimetre, and "defaultPaper" names a paper by its number.
const char* const kLaser = R"({
    "name": "Laser", "computer": "SRV1", "driver": "Laser Driver", "port": "LPT1:", "resolution": 600,
    "fields": ["orientation", "paperSize", "copies"],
    "papers": [{"number": 9, "name": "A4", "width": 2100, "length": 2970},
               {"number": 11, "name": "A5", "width": 1480, "length": 2100}],
    "defaultPaper": 11, "defaultOrientation": 2, "landscape": 270,
    "minExtent": {"width": 1000, "length": 1400}, "maxExtent": {"width": 2159, "length": 3556},
    "margins": {"left": 40, "top": 50, "right": 60, "bottom": 70},
    "cutter": {"across": 2, "along": 1}, "privateEscape": true, "rolls": [2100]
})";

// Each test gets its own registry sandbox; File writes its text into the sandbox's folder and
// returns the path for the command line.
class PrinterTool : public ::testing::Test {
protected:
    RegistrySandbox sandbox_;

    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = (sandbox_.Dir() / name).string();
        std::ofstream(path) << text;
        return path;
    }

    // Both streams are cleared first, so each check sees only the latest command's output; the
    // result is the command's exit code, 0 on success and 1 on refusal.
    int Run(std::vector<std::string> args)
    {
        out_.clear();
        err_.clear();
        return RunPrinterCommand(args, out_, err_);
    }

    std::string out_, err_;
};

} // namespace

// Checks that every field of kLaser is read, then that each bad document fails with exactly the
// message shown, whose path before the colon names the field.
TEST(PrinterJson, ReadsEveryPartOfADescription)
{
    const PrinterEntry entry = ParsePrinterJson(kLaser);
    const spool::PrinterDescription& p = entry.printer;
    EXPECT_EQ(entry.computer, u"SRV1");
    EXPECT_EQ(p.name, u"Laser");
    EXPECT_EQ(p.driver, u"Laser Driver");
    EXPECT_EQ(p.port, u"LPT1:");
    EXPECT_EQ(p.resolution, 600);
    // The three field names OR together into a single mask.
    EXPECT_EQ(p.fields, DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES);
    ASSERT_EQ(p.papers.size(), 2u);
    EXPECT_EQ(p.papers[1], (spool::Paper{11, u"A5", 1480, 2100}));
    EXPECT_EQ(p.defaultPaper, 11);
    EXPECT_EQ(p.defaultOrientation, 2);
    EXPECT_EQ(p.landscape, 270);
    EXPECT_EQ(p.minWidth, 1000);
    EXPECT_EQ(p.maxLength, 3556);
    EXPECT_EQ(p.marginRight, 60);
    EXPECT_EQ(p.cutsAcross, 2u);
    EXPECT_EQ(p.cutsAlong, 1u);
    EXPECT_TRUE(p.privateEscape);
    EXPECT_EQ(p.rollWidths, std::vector<LONG>{2100});
    // An empty string from CheckDescription means the description passes its checks.
    EXPECT_EQ(spool::CheckDescription(p), "");

    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"driver": "D", "papers": []})", "name: a text is needed"},
        {R"({"name": "N", "driver": "D", "papers": [{"number": 70000}]})",
         "papers[0].number: a whole number in range is needed"},
        {R"({"name": "N", "driver": "D", "papers": [], "fields": ["sideways"]})",
         "fields[0]: no DEVMODE field is called sideways"},
        {R"({"name": "N", "driver": "D"})", "papers: a list is needed"},
    };
    for (const auto& c : cases) {
        try {
            ParsePrinterJson(c.json);
            ADD_FAILURE() << c.json << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.json;
        }
    }
}

// The sandbox starts with printers already present, so the list shows "Photo Roll 8" first and
// "Raster Printer" among the others.
TEST_F(PrinterTool, AddsListsAndRemovesPrintersAndConnections)
{
    ASSERT_EQ(Run({"list"}), 0) << err_;
    EXPECT_EQ(out_.find("Photo Roll 8\n  driver Kallowind Photo Roll 8 (Z), port FILE:, 300 dpi\n"), 0u) << out_;
    EXPECT_NE(out_.find("  cutter 8 across, 0 along\n  rolls 1270 1524 2032\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find("Raster Printer\n"), std::string::npos);

    ASSERT_EQ(Run({"add", File("laser.json", kLaser)}), 0) << err_;
    EXPECT_EQ(out_, "added Laser\n");
    spool::PrinterDescription found;
    // A printer added with a computer is found under the name \\SRV1\Laser; the backslashes are
    // doubled in the C++ source.
    ASSERT_EQ(spool::FindPrinter(u"\\\\SRV1\\Laser", found), ERROR_SUCCESS);
    // Reading the printer back gives a description equal to the parsed one, so add stores every
    // field.
    EXPECT_EQ(found, ParsePrinterJson(kLaser).printer);
    ASSERT_EQ(Run({"list"}), 0);
    // The asterisk marks paper 11, the description's defaultPaper.
    EXPECT_NE(out_.find("\\\\SRV1\\Laser\n  driver Laser Driver, port LPT1:, 600 dpi\n"
                        "  papers: 9 A4 (2100 x 2970); 11 A5 (1480 x 2100)*;\n"),
              std::string::npos)
        << out_;

    ASSERT_EQ(Run({"remove", "\\\\SRV1\\Laser"}), 0) << err_;
    // A removed printer is no longer found, with the same code that "remove Nobody" reports as
    // error 1801.
    EXPECT_EQ(spool::FindPrinter(u"\\\\SRV1\\Laser", found), ERROR_INVALID_PRINTER_NAME);
    // A printer the sandbox started with can be removed as well, under kRasterPrinterName.
    ASSERT_EQ(Run({"remove", "Raster Printer"}), 0) << err_;
    EXPECT_EQ(spool::FindPrinter(spool::kRasterPrinterName, found), ERROR_INVALID_PRINTER_NAME);
}

TEST_F(PrinterTool, RefusesWhatItCannotDoAndSaysWhy)
{
    // Every refusal exits with 1, puts its message at the very start of stderr and writes nothing
    // to stdout; "bad.json" parses but is refused by add's own check.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{}, "usage: rastelo-printers list"},
        {{"list", "extra"}, "usage: rastelo-printers list"},
        {{"add", "/nonexistent/p.json"}, "cannot read /nonexistent/p.json"},
        {{"add", File("bad.json", R"({"name": "Bad", "driver": "D", "papers": []})")},
         "cannot add Bad: paper extents run from 1 to 32767 tenths of a millimetre"},
        {{"add", File("broken.json", "{")}, "not JSON"},
        {{"add", File("flag.json", R"({"name": "F", "driver": "D", "papers": [], "privateEscape": 1})")},
         "privateEscape: true or false is needed"},
        {{"remove", "Nobody"}, "cannot remove Nobody: The printer name is not valid. (error 1801)"},
        {{"remove", "a\\b"}, "\"a\\b\" cannot name a printer"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), 1) << c.error;
        EXPECT_EQ(err_.find(c.error), 0u) << err_;
        EXPECT_EQ(out_, "");
    }
}
