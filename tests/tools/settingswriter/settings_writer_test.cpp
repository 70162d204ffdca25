// The settings writer: the block's fields in the order the print server
// writes them, byte for byte; JSON descriptions that say the same as a
// block built in code; and descriptions that name the field that is wrong.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/spool/default_printers.h"
#include "platform/spool/devmode.h"
#include "support/named_pipe.h"
#include "support/record_bytes.h"
#include "support/registry_sandbox.h"
#include "support/temp_dir.h"
#include "tools/common/JsonFields.h"
#include "tools/settingswriter/SettingsDescription.h"
#include "tools/settingswriter/SettingsEncoder.h"

using namespace settingswriter;
using test_support::Record;

// One SettingsContent with every image-output field set is encoded and compared byte for byte
// against a Record built field by field. Two variants derived from it then show which fields each
// stamp leaves out.
TEST(SettingsEncoder, WritesTheFieldsInTheBlocksOrder)
{
    SettingsContent image;
    image.colourMode = 2;
    image.intentCode = 3;
    image.sourceCode = kSourceProfile;
    image.sourceProfile.bytes = {0xA1, 0xA2};
    image.outputKind = kOutputImageFiles;
    image.targetPrinterName = u"T";
    image.resolution = 0x0190;
    image.imageFormat = 7;
    image.imageQuality = 80;
    image.rotation = 1;
    image.rotationLimit = 8.5f;
    image.rotationFlags = 0x90;
    image.sharpenKernel = 5;
    image.sharpenStrength = 150;
    image.outputProfile.bytes = {0xB1};
    image.paperCode = 3;
    image.flagByte = 0x44;
    image.bitmapPlacement = 5;
    image.jobPlacement = 6;
    image.bitmapIndexLine = 0;
    image.jobIndexLine = 1;
    image.partsByte = 2;
    image.ignoredByte = 0x77;
    image.outputFolder = u"f";
    image.fileNamePrefix = u"p";
    image.namingCode = 1;
    image.fileNameSuffix = u"s";
    image.fileExtension = u"e";
    image.lutName = u"L\u00fc";
    // Paper through LUT name is identical in the first two blocks. The LUT name holds a non-ASCII
    // character and is written as 0xFF, 0xFFFE, a count of 2 and then each UTF-16 unit. The other
    // strings go through Text.
    const auto tail = [](Record& r, BYTE paper) {
        r.Byte(paper).Byte(0x44).Byte(5).Byte(6).Byte(0).Byte(1).Byte(2).Byte(0x77).Text("f").Text("p").Byte(1);
        r.Text("s").Text("e").Byte(0xFF).Word(0xFFFE).Byte(2).Word(u'L').Word(0xFC);
    };
    Record expected;
    // Stamp dword, colour mode, intent, source code, then the source profile's length as a dword
    // followed by its two bytes.
    expected.Dword(0x2574CA).Byte(2).Byte(3).Byte(255).Dword(2).Byte(0xA1).Byte(0xA2);
    // Output kind, target printer name, then the image fields in the order they are set above. The
    // rotation limit is written as a four-byte float.
    expected.Byte(2).Text("T").Word(0x0190).Word(7).Word(80).Byte(1).Float(8.5f).Byte(0x90).Word(5).Word(150);
    // The output profile is written the same way as the source profile: its length (1), then its
    // byte.
    expected.Dword(1).Byte(0xB1);
    tail(expected, 3);
    EXPECT_EQ(EncodeSettingsBlock(image), expected.bytes);

    // The earliest form: no rotation and no sharpening; no colour fields
    // with colour management off; a printer with a lying DEVMODE length.
    SettingsContent printer = image;
    // Under kStampFirst the rotation and sharpen fields are absent, and colour mode 0 drops
    // intent, source and profiles. The DEVMODE length of 1000 is written as given although only
    // three bytes follow it.
    printer.stamp = kStampFirst;
    printer.colourMode = 0;
    printer.outputKind = kOutputPrinter;
    printer.printerName = u"P";
    printer.devMode.bytes = {1, 2, 3};
    printer.devMode.length = 1000;
    Record first;
    first.Dword(0x2569E3).Byte(0).Byte(1).Text("P").Dword(1000).Byte(1).Byte(2).Byte(3);
    tail(first, 3);
    EXPECT_EQ(EncodeSettingsBlock(printer), first.bytes);

    SettingsContent skipped;
    // truncateTo 20 keeps the first 20 bytes: 4 of stamp, 3 single bytes and three skipped dwords
    // make 19. The twentieth is the low byte of the fourth value, 4. Everything after that is cut,
    // including the trailing 0xEE.
    skipped.stamp = kStampRotation;
    skipped.colourMode = 1;
    skipped.sourceCode = kSourceSkipped;
    skipped.skippedValues = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    skipped.outputKind = kOutputImageFiles;
    skipped.truncateTo = 20;
    skipped.trailing = {0xEE};
    Record cut;
    cut.Dword(0x256CC2).Byte(1).Byte(1).Byte(128).Dword(1).Dword(2).Dword(3).Byte(4);
    EXPECT_EQ(EncodeSettingsBlock(skipped), cut.bytes);
}

// The JSON and the code-built content must encode to identical bytes. "0xFFFFFFFF" is given as a
// string. rotationFlags -112 is the byte 0x90 (256 − 112 = 144). "append" "01 02" becomes the
// trailing bytes {1, 2}. outputProfileLength sets only the length.
TEST(SettingsDescription, SaysWhatTheSameBlockBuiltInCodeSays)
{
    const QByteArray json = R"({
        "stamp": "0x256CC2",
        "colour": {"mode": 1, "intent": 2, "source": 128, "skipped": [1, 2, 3, 4, 5, 6, 7, 8, "0xFFFFFFFF"]},
        "images": {"target": "T", "resolution": 400, "format": 7, "quality": 80, "rotation": 1,
                   "rotationLimit": "nan", "rotationFlags": -112, "sharpen": {"kernel": 5, "strength": 150},
                   "withSharpen": true},
        "outputProfileLength": 9,
        "paper": 2, "flag": 1, "placement": {"bitmaps": 4, "jobs": 3}, "indexLine": {"bitmaps": 0, "jobs": 1},
        "parts": 1, "ignored": 9, "folder": "out", "prefix": "p-", "naming": 1, "suffix": "-s",
        "extension": "tif", "lut": "Warm", "append": "01 02", "truncate": 500
    })";
    // u"/tmp" is the folder that relative file names resolve against. No field here names a file,
    // so it is never read.
    const SettingsDescription parsed = ParseSettingsDescription(json, u"/tmp");

    SettingsContent b;
    b.stamp = kStampRotation;
    b.colourMode = 1;
    b.intentCode = 2;
    b.sourceCode = kSourceSkipped;
    b.skippedValues = {1, 2, 3, 4, 5, 6, 7, 8, 0xFFFFFFFF};
    b.outputKind = kOutputImageFiles;
    b.targetPrinterName = u"T";
    b.resolution = 400;
    b.imageFormat = 7;
    b.imageQuality = 80;
    b.rotation = 1;
    b.rotationLimit = std::numeric_limits<float>::quiet_NaN();
    b.rotationFlags = 0x90;
    b.sharpenKernel = 5;
    b.sharpenStrength = 150;
    b.withSharpen = true;
    b.outputProfile.length = 9;
    b.paperCode = 2;
    b.flagByte = 1;
    b.bitmapPlacement = 4;
    b.jobPlacement = 3;
    b.bitmapIndexLine = 0;
    b.jobIndexLine = 1;
    b.partsByte = 1;
    b.ignoredByte = 9;
    b.outputFolder = u"out";
    b.fileNamePrefix = u"p-";
    b.namingCode = 1;
    b.fileNameSuffix = u"-s";
    b.fileExtension = u"tif";
    b.lutName = u"Warm";
    b.trailing = {1, 2};
    b.truncateTo = 500;
    // No "printer" key, so no DEVMODE is built.
    EXPECT_FALSE(parsed.devMode);
    // Comparing encoded bytes, not fields, lets the NaN rotation limit match even though NaN never
    // equals itself.
    EXPECT_EQ(EncodeSettingsDescription(parsed), EncodeSettingsBlock(b));
}

// The DEVMODE starts from the named printer as the sandboxed spooler knows it, and the
// description's fields override it. driverData is 4 + 2 + 2 + 4 = 12 bytes, which become the
// driver part after the fixed DEVMODEW.
TEST(SettingsDescription, MakesTheDevModeOfAnInstalledPrinterWithItsChanges)
{
    RegistrySandbox sandbox;
    const QByteArray json = R"({
        "printer": {"name": "Photo Roll 8",
                    "devmode": {"printer": "Photo Roll 8", "orientation": 2, "formName": "Mine",
                                "driverData": "52534444 0100 0000 f4050000"}}
    })";
    const SettingsDescription parsed = ParseSettingsDescription(json, u"");
    ASSERT_TRUE(parsed.devMode);
    const std::vector<BYTE> bytes = EncodeSettingsDescription(parsed);
    // stamp, mode, kind, the name, then the DEVMODE's length and bytes
    const size_t at = 4 + 1 + 1 + 1 + 12;
    ASSERT_GT(bytes.size(), at + 4 + sizeof(DEVMODEW));
    // Only the two low bytes are read, since sizeof(DEVMODEW) + 12 fits in 16 bits.
    const DWORD length = bytes[at] | (bytes[at + 1] << 8);
    EXPECT_EQ(length, sizeof(DEVMODEW) + 12);
    DEVMODEW mode;
    std::memcpy(&mode, bytes.data() + at + 4, sizeof(mode));
    EXPECT_EQ(std::u16string(mode.dmDeviceName), spool::kPhotoPrinterName);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(mode.dmPaperSize, 256);
    EXPECT_EQ(std::u16string(mode.dmFormName), u"Mine");
    EXPECT_EQ(mode.dmDriverExtra, 12);
    // Offset 8 of the driver part is the first byte of "f4050000".
    EXPECT_EQ(bytes[at + 4 + sizeof(DEVMODEW) + 8], 0xF4);

    // Without a printer: the fixed fields only, any of them set.
    const SettingsDescription bare = ParseSettingsDescription(
        R"({"printer": {"name": "X", "devmode": {"size": 40, "driverExtra": 500, "paperSize": -1}}})", u"");
    const std::vector<BYTE> bareBytes = EncodeSettingsDescription(bare);
    DEVMODEW bareMode;
    // Stamp 4, mode 1, kind 1, the name "X" as a length byte plus one character (2), then the
    // 4-byte length.
    std::memcpy(&bareMode, bareBytes.data() + 4 + 1 + 1 + 2 + 4, sizeof(bareMode));
    EXPECT_EQ(bareMode.dmSize, 40);
    EXPECT_EQ(bareMode.dmDriverExtra, 500);
    EXPECT_EQ(bareMode.dmPaperSize, -1);
    // No driver part follows, whatever dmDriverExtra says; then the eight
    // bytes of paper to parts, and the strings and naming code.
    EXPECT_EQ(bareBytes.size(), 4 + 1 + 1 + 2 + 4 + sizeof(DEVMODEW) + 8 + 9);
}

// Each malformed description must throw runtime_error, and its message must name the field by its
// dotted JSON path. Returning normally is a failure. rotationFlags 200 is refused although -112
// was taken above. The base folder "/nonexistent" shows up joined to the profile name in the read
// error.
TEST(SettingsDescription, AWrongFieldIsNamed)
{
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {"[1]", "the description must be a JSON object"},
        {R"({"stamp": -1})", "stamp: a whole number in range is needed"},
        {R"({"colour": {"mode": 256}})", "colour.mode: a whole number in range is needed"},
        {R"({"colour": {"skipped": [1, 2]}})", "colour.skipped: nine values are needed"},
        {R"({"images": {"rotationFlags": 200}})", "images.rotationFlags: a whole number in range is needed"},
        {R"({"images": {"target": 5}})", "images.target: a text is needed"},
        {R"({"images": {"withRotation": 1}})", "images.withRotation: true or false is needed"},
        {R"({"images": {"withSharpen": "yes"}})", "images.withSharpen: true or false is needed"},
        {R"({"printer": {"devmodeBytes": "0g"}})", "printer.devmodeBytes: pairs of hexadecimal digits are needed"},
        // A sign is no digit, though a number parser takes one.
        {R"({"printer": {"devmodeBytes": "+1"}})", "printer.devmodeBytes: pairs of hexadecimal digits are needed"},
        {R"({"printer": {"devmodeBytes": "01 +f"}})", "printer.devmodeBytes: pairs of hexadecimal digits are needed"},
        {R"({"printer": {"devmodeBytes": "-1"}})", "printer.devmodeBytes: pairs of hexadecimal digits are needed"},
        {R"({"printer": {"devmode": {"orientation": 40000}}})",
         "printer.devmode.orientation: a whole number in range is needed"},
        {R"({"outputProfile": "missing.icc"})", "outputProfile: cannot read /nonexistent/missing.icc"},
        {R"({"placement": [1]})", "placement: an object is needed"},
    };
    for (const auto& c : cases) {
        try {
            ParseSettingsDescription(c.json, u"/nonexistent");
            ADD_FAILURE() << c.json << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.json;
        }
    }
}

// A FIFO and a sparse file one byte over kMaxNamedFileBytes. The messages state the limit as 16
// MiB.
TEST(SettingsDescription, AProfileThatIsNoRegularFileOrTooLargeIsRefused)
{
    TempDir dir;
    MakeNamedPipe(dir / "pipe.icc");
    // Sparse: its size says it all, no bytes need be written.
    std::ofstream(dir / "huge.icc").close();
    std::filesystem::resize_file(dir / "huge.icc", tools::kMaxNamedFileBytes + 1);
    const struct {
        const char* json;
        std::string message;
    } cases[] = {
        {R"({"outputProfile": "pipe.icc"})", "outputProfile: cannot read " + (dir / "pipe.icc").string() +
                                                 ": not a regular file"},
        {R"({"outputProfile": "huge.icc"})", "outputProfile: cannot read " + (dir / "huge.icc").string() +
                                                 ": larger than 16 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Starts as "accepted", so a parse that throws nothing fails the comparison.
        std::string message = "accepted";
        // The parse runs inside ReturnsWithoutThePipesOtherEnd with the FIFO's path. Opening a
        // FIFO to read blocks until a writer appears, so the FIFO has to be refused by its file
        // kind.
        EXPECT_TRUE(ReturnsWithoutThePipesOtherEnd(dir / "pipe.icc", [&] {
            try {
                ParseSettingsDescription(c.json, dir.wide());
            } catch (const std::runtime_error& e) {
                message = e.what();
            }
        }));
        EXPECT_EQ(message, c.message);
    }
}
