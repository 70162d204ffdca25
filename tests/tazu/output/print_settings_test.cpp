// The print server's settings block, written by the settings writer as the
// print server writes it, read into the two records: every stamp, colour
// mode and output kind, and the blocks that must leave both records as
// they were.
#include <cmath>
#include <functional>
#include <limits>

#include "OutputFixture.h"
#include "tazu/output/PrintSettings.h"
#include "tools/settingswriter/SettingsEncoder.h"

using namespace settingswriter;

namespace {

// Holds both records that PrintSettings::Read fills, so one value carries a whole read.
struct ReadResult {
    CColorManagement::Settings colour;
    OutputSettings output;
};

// Reads into default-constructed records, so every field the block does not set must equal its
// default. An exception from the reader passes to the caller.
ReadResult Read(const std::vector<BYTE>& block)
{
    ReadResult result;
    PrintSettings(block.data(), static_cast<DWORD>(block.size())).Read(result.colour, result.output);
    return result;
}

// Records that a failed read must leave alone.
ReadResult Sentinels()
{
    // Each value differs from its field's default, so a read that wrote anything into these
    // records shows in the comparison afterwards.
    ReadResult r;
    r.colour.colorManagement = true;
    r.colour.renderingIntent = 3;
    r.colour.defaultSpaceId = 7;
    r.colour.profile = {1, 2, 3};
    r.output.outputType = OutputSettings::ImageFiles;
    r.output.printer.SetName(u"Kept");
    r.output.lutName = u"kept";
    r.output.outputProfile = {9, 9};
    r.output.rotationFlags = 5;
    return r;
}

// Makes size bytes all equal to fill, used as profile and DEVMODE contents.
std::vector<BYTE> Profile(BYTE fill, size_t size) { return std::vector<BYTE>(size, fill); }

// A full block of image output with colour management and every string.
SettingsContent ImageBlock()
{
    // Uses stamp kStampSharpen, whose row reads rotation and sharpening, with colour mode 2 and a
    // source profile, so every optional part of the block is present.
    SettingsContent b;
    b.stamp = kStampSharpen;
    b.colourMode = 2;
    b.intentCode = 2;
    b.sourceCode = kSourceProfile;
    b.sourceProfile.bytes = Profile(0x51, 40);
    b.outputKind = kOutputImageFiles;
    b.targetPrinterName = u"Proof Station";
    b.resolution = 400;
    b.imageFormat = 7;
    b.imageQuality = 80;
    b.rotation = 3;
    b.rotationLimit = 8.75f;
    b.rotationFlags = 0x11;
    b.sharpenKernel = 5;
    b.sharpenStrength = 150;
    b.outputProfile.bytes = Profile(0x4F, 60);
    b.outputFolder = u"/srv/out";
    b.fileNamePrefix = u"Order 5 - ";
    b.fileNameSuffix = u"_a.b";
    b.lutName = u"K\u00fchl";
    return b;
}

} // namespace

class PrintSettingsTest : public OutputTest {};

// Each row is a block and the two records it must read into.
TEST_F(PrintSettingsTest, BlocksOfEveryFormReadIntoTheRecordsTheyDescribe)
{
    // The spooler driver's DEVMODE for the photo printer is the base. longDevMode adds four bytes
    // after its block, which the reader must drop.
    const std::vector<BYTE> photoDevMode = DriverDevMode(spool::kPhotoPrinterName);
    std::vector<BYTE> longDevMode = photoDevMode;
    longDevMode.insert(longDevMode.end(), {1, 2, 3, 4});
    std::vector<BYTE> lyingDevMode = photoDevMode;
    lyingDevMode[70] = 200; // dmDriverExtra beyond the bytes sent

    using Make = std::function<void(SettingsContent&)>;
    using Expect = std::function<void(ReadResult&)>;
    // What ImageBlock reads into. Colour mode 2 turns on colour management and soft proof, and
    // intent code 2 gives rendering intent 1. The source profile gives space id -2 with its 40
    // bytes, and the output folder becomes imageOutputFolder.
    const auto image = [](ReadResult& r) {
        r.output.outputType = OutputSettings::ImageFiles;
        r.output.targetPrinterName = u"Proof Station";
        r.output.resolution = 400;
        r.output.imageFormat = 7;
        r.output.imageQuality = 80;
        r.output.rotation = 3;
        r.output.outputProfile = Profile(0x4F, 60);
        r.output.imageOutputFolder = u"/srv/out";
        r.output.fileNamePrefix = u"Order 5 - ";
        r.output.fileNameSuffix = u"_a.b";
        r.output.lutName = u"K\u00fchl";
        r.colour.colorManagement = true;
        r.colour.softProof = true;
        r.colour.renderingIntent = 1;
        r.colour.defaultSpaceId = -2;
        r.colour.profile = Profile(0x51, 40);
    };
    // Resets the block to SettingsContent's own defaults before naming the printer, so printer
    // rows carry none of ImageBlock's fields.
    const auto printer = [&](SettingsContent& b) {
        b = SettingsContent{};
        b.printerName = spool::kPhotoPrinterName;
        b.devMode.bytes = photoDevMode;
        b.outputFolder = u"spool";
    };
    // A printer row reads the name and the given DEVMODE (empty where the DEVMODE is refused). The
    // folder goes into printerOutputFolder and file naming is 1; every other field stays at its
    // default.
    const auto printerExpected = [](const std::vector<BYTE>& devMode) {
        return [=](ReadResult& r) {
            r.output.printer.SetName(spool::kPhotoPrinterName);
            r.output.printer.SetDevMode(devMode.data(), devMode.size());
            r.output.printerOutputFolder = u"spool";
            r.output.fileNaming = 1;
        };
    };
    const struct {
        const char* name;
        Make make;
        Expect expect;
    } cases[] = {
        {"0x2574CA image output: rotation and sharpening", [](SettingsContent&) {},
         [&](ReadResult& r) {
             // 8.75 is cut to 8 and flags 0x11 stay. Kernel 5 with strength 150 gives
             // SharpenValues{1, 5, 150} in place of the default {0, 3, 100}.
             image(r);
             r.output.rotationLimit = 8;
             r.output.rotationFlags = 0x11;
             r.output.sharpen = SharpenValues{1, 5, 150};
             r.output.fileNaming = 1;
         }},
        {"0x256CC2: rotation without sharpening, a negative flags byte", [](SettingsContent& b) {
             b.stamp = kStampRotation;
             b.rotationLimit = -3.9f;
             b.rotationFlags = 0x90;
         },
         [&](ReadResult& r) {
             image(r);
             // -3.9 truncates toward zero to -3. Flags byte 0x90 is read as a signed byte, 144 -
             // 256 = -112. Sharpen keeps its default under this stamp.
             r.output.rotationLimit = -3;
             r.output.rotationFlags = -112;
             r.output.fileNaming = 1;
         }},
        {"0x256C22: neither rotation nor sharpening", [](SettingsContent& b) { b.stamp = kStampSecond; },
         [&](ReadResult& r) {
             image(r);
             // This stamp sets the limit and flags to 0 instead of leaving the flags' default of
             // -1.
             r.output.rotationLimit = 0;
             r.output.rotationFlags = 0;
             r.output.fileNaming = 1;
         }},
        {"0x2569E3: neither rotation nor sharpening", [](SettingsContent& b) { b.stamp = kStampFirst; },
         [&](ReadResult& r) {
             image(r);
             // Under kStampFirst the flags still read 0 rather than -1.
             r.output.rotationFlags = 0;
             r.output.fileNaming = 1;
         }},
        {"printer output with the driver's DEVMODE", printer, printerExpected(photoDevMode)},
        {"printer output with an empty DEVMODE", [&](SettingsContent& b) {
             printer(b);
             // An empty DEVMODE does not fail the read: the printer name is taken and no DEVMODE
             // is stored.
             b.devMode.bytes.clear();
         },
         printerExpected({})},
        {"bytes after the DEVMODE's block are not kept", [&](SettingsContent& b) {
             printer(b);
             // Only the bytes counted by the DEVMODE's own dmSize and dmDriverExtra are kept; the
             // four after them are dropped.
             b.devMode.bytes = longDevMode;
         },
         printerExpected(photoDevMode)},
        {"a DEVMODE claiming more than was sent is not taken", [&](SettingsContent& b) {
             printer(b);
             // A refused DEVMODE does not fail the read: the name and every other field are still
             // taken.
             b.devMode.bytes = lyingDevMode;
         },
         printerExpected({})},
        {"a DEVMODE shorter than its fixed fields is not taken", [&](SettingsContent& b) {
             printer(b);
             // Cut to 100 bytes, below the fixed DEVMODE fields; the DEVMODE is dropped while the
             // rest of the block reads.
             b.devMode.bytes.resize(100);
         },
         printerExpected({})},
        {"output kinds other than 2 are printers", [&](SettingsContent& b) {
             printer(b);
             b.outputKind = 0;
         },
         printerExpected(photoDevMode)},
        {"colour mode 0: no intent, source or output profile", [&](SettingsContent& b) {
             printer(b);
             // With colour mode 0 these codes and the four profile bytes are not taken, so both
             // records match a plain printer block.
             b.intentCode = 3;
             b.sourceCode = 4;
             b.outputProfile.bytes = Profile(1, 4);
         },
         printerExpected(photoDevMode)},
        {"mode 1, intent 4, built-in source 9", [&](SettingsContent& b) {
             printer(b);
             // Mode 1 turns colour management on without soft proof. Intent code 4 gives 3, and
             // source 9 becomes space id 9.
             b.colourMode = 1;
             b.intentCode = 4;
             b.sourceCode = 9;
             b.outputProfile.bytes = Profile(2, 8);
         },
         [&](ReadResult& r) {
             printerExpected(photoDevMode)(r);
             r.colour.colorManagement = true;
             r.colour.renderingIntent = 3;
             r.colour.defaultSpaceId = 9;
             r.output.outputProfile = Profile(2, 8);
         }},
        {"mode 7 is on without soft proof; intent 0 and source 0", [&](SettingsContent& b) {
             printer(b);
             // Intent code 0 leaves the rendering intent at its default, and source 0 gives space
             // id -1.
             b.colourMode = 7;
             b.intentCode = 0;
             b.sourceCode = 0;
         },
         [&](ReadResult& r) {
             printerExpected(photoDevMode)(r);
             r.colour.colorManagement = true;
             r.colour.defaultSpaceId = -1;
         }},
        {"intent 5; source 128 with its nine values skipped", [&](SettingsContent& b) {
             printer(b);
             b.colourMode = 1;
             // Intent code 5 leaves the intent at its default. The nine skipped words, 0xFFFFFFFF
             // among them, have no effect, and paper code 3 selects CustomSize.
             b.intentCode = 5;
             b.sourceCode = kSourceSkipped;
             b.skippedValues = {1, 2, 3, 4, 5, 6, 7, 8, 0xFFFFFFFF};
             b.paperCode = 3;
         },
         [&](ReadResult& r) {
             printerExpected(photoDevMode)(r);
             r.colour.colorManagement = true;
             r.colour.defaultSpaceId = 0;
             r.output.paperMode = OutputSettings::CustomSize;
         }},
        {"an unknown source code gives id 0", [&](SettingsContent& b) {
             printer(b);
             b.colourMode = 1;
             // Source 200 is no known code; the read still succeeds, with id 0.
             b.sourceCode = 200;
         },
         [&](ReadResult& r) {
             printerExpected(photoDevMode)(r);
             r.colour.colorManagement = true;
             r.colour.defaultSpaceId = 0;
         }},
        {"paper 1 picks a paper", [&](SettingsContent& b) {
             printer(b);
             // Paper codes read as follows. 1 gives PickPaper, 2 gives PickPaper with
             // customPapersOnly 1, and 3 gives CustomSize. 4 leaves paperMode at its default.
             b.paperCode = 1;
         },
         [&](ReadResult& r) {
             printerExpected(photoDevMode)(r);
             r.output.paperMode = OutputSettings::PickPaper;
         }},
        {"paper 2 picks among the driver's own papers", [&](SettingsContent& b) {
             printer(b);
             b.paperCode = 2;
         },
         [&](ReadResult& r) {
             printerExpected(photoDevMode)(r);
             r.output.paperMode = OutputSettings::PickPaper;
             r.output.customPapersOnly = 1;
         }},
        {"paper 4 keeps the paper", [&](SettingsContent& b) {
             printer(b);
             b.paperCode = 4;
         },
         printerExpected(photoDevMode)},
        {"placements 1..9 stand, others give 0; index lines are any non-zero", [&](SettingsContent& b) {
             printer(b);
             b.bitmapPlacement = 10;
             b.jobPlacement = 9;
             b.bitmapIndexLine = 0;
             b.jobIndexLine = 0x80;
         },
         [&](ReadResult& r) {
             printerExpected(photoDevMode)(r);
             r.output.bitmapPlacement = 0;
             r.output.jobPlacement = 9;
             r.output.bitmapIndexLine = 0;
             r.output.jobIndexLine = 1;
         }},
        {"parts byte 1: split, repeats put out each", [&](SettingsContent& b) {
             printer(b);
             // Parts byte 1 keeps splitIntoParts at 1 but sets repeatedPartsOnce to 0; parts byte
             // 0 clears both.
             b.partsByte = 1;
         },
         [&](ReadResult& r) {
             printerExpected(photoDevMode)(r);
             r.output.repeatedPartsOnce = 0;
         }},
        {"parts byte 0: whole pages", [&](SettingsContent& b) {
             printer(b);
             b.partsByte = 0;
         },
         [&](ReadResult& r) {
             printerExpected(photoDevMode)(r);
             r.output.splitIntoParts = 0;
             r.output.repeatedPartsOnce = 0;
         }},
        {"naming code 1 names by the page", [&](SettingsContent& b) {
             printer(b);
             // Naming code 1 gives fileNaming 0, where the default is 1.
             b.namingCode = 1;
         },
         [&](ReadResult& r) {
             printerExpected(photoDevMode)(r);
             r.output.fileNaming = 0;
         }},
        {"dots inside names stay in the folder", [&](SettingsContent& b) {
             printer(b);
             // Runs of dots inside a name are accepted; the refusal test shows that a name made
             // only of . or .. is refused.
             b.fileNamePrefix = u"Proof..v2";
             b.fileNameSuffix = u"a...";
             b.fileExtension = u"tar..gz";
         },
         [&](ReadResult& r) {
             printerExpected(photoDevMode)(r);
             r.output.fileNamePrefix = u"Proof..v2";
             r.output.fileNameSuffix = u"a...";
             r.output.fileExtension = u"tar..gz";
         }},
        {"an empty extension", [&](SettingsContent& b) {
             printer(b);
             // An empty extension in the block replaces the default jpg with an empty string.
             b.fileExtension.clear();
         },
         [&](ReadResult& r) {
             printerExpected(photoDevMode)(r);
             r.output.fileExtension.Empty();
         }},
    };
    for (const auto& c : cases) {
        // Each row starts from the full image block and changes only what it names.
        SettingsContent content = ImageBlock();
        c.make(content);
        // Expected starts from default records, so a row's expect function sets only the fields
        // that differ from the defaults.
        ReadResult expected;
        c.expect(expected);
        ReadResult actual = Sentinels();
        // A throw is reported under the row's name and the loop goes on, so one bad row does not
        // hide the others.
        try {
            actual = Read(EncodeSettingsBlock(content));
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
            continue;
        }
        ExpectSameColour(actual.colour, expected.colour, c.name);
        ExpectSameOutput(actual.output, expected.output, c.name);
    }
}

// Each row is a block the reader must refuse; neither record changes.
TEST_F(PrintSettingsTest, ABlockThatCannotBeTakenLeavesBothRecordsAlone)
{
    // Three outcomes. BadSchema is for unknown stamps and EndOfFile for reads past the block.
    // Refused is any other Archive::Exception, whose message must contain the row's text.
    enum class Raises { BadSchema, EndOfFile, Refused };
    // Keeps the rest of ImageBlock and only switches the output kind and names the printer, unlike
    // the full reset in the other test.
    const auto printer = [](SettingsContent& b) {
        b.outputKind = kOutputPrinter;
        b.printerName = spool::kPhotoPrinterName;
    };
    // NaN and both infinities feed the rotation-limit rows. Like 3e9, which exceeds a 32-bit
    // integer, none of them becomes an integer limit, and each is refused.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::function<void(SettingsContent&)> make;
        Raises raises;
        std::string text;
    } cases[] = {
        {"stamp 0", [](SettingsContent& b) { b.stamp = 0; }, Raises::BadSchema, "Bad schema"},
        {"a stamp next to a known one", [](SettingsContent& b) { b.stamp = kStampSharpen + 1; }, Raises::BadSchema,
         "Bad schema"},
        {"cut after the stamp", [](SettingsContent& b) { b.truncateTo = 4; }, Raises::EndOfFile, "End of file"},
        {"a source profile longer than the block",
         [](SettingsContent& b) { b.sourceProfile.length = 0xFFFFFFF0; }, Raises::EndOfFile, "End of file"},
        {"a DEVMODE longer than the block",
         [&](SettingsContent& b) {
             printer(b);
             // The 200 bytes are sent, but the length word claims 0x7FFFFFFF, far past the block's
             // end.
             b.devMode.bytes = Profile(0, 200);
             b.devMode.length = 0x7FFFFFFF;
         },
         Raises::EndOfFile, "End of file"},
        {"an output profile one byte longer than the rest of the block",
         [](SettingsContent& b) {
             // The profile is emptied first, so the tail encoded below holds only the fields that
             // follow it.
             b.outputProfile.bytes.clear();
             b.outputProfile.length = 0;
             SettingsContent tail = b;
             tail.colourMode = 0;
             // The fields after the profile, counted as profile bytes, and one more.
             SettingsEncoder rest;
             rest.Handling(tail);
             // One more than those bytes makes the profile need exactly one byte past the block's
             // end, the smallest overrun.
             b.outputProfile.length = static_cast<DWORD>(rest.Data().size() + 1);
         },
         Raises::EndOfFile, "End of file"},
        {"a rotation limit that is not a number", [&](SettingsContent& b) { b.rotationLimit = nan; }, Raises::Refused,
         "rotation limit"},
        {"an infinite rotation limit", [&](SettingsContent& b) { b.rotationLimit = inf; }, Raises::Refused,
         "rotation limit"},
        {"a rotation limit below every integer", [&](SettingsContent& b) { b.rotationLimit = -inf; }, Raises::Refused,
         "rotation limit"},
        {"a rotation limit beyond 32 bits", [](SettingsContent& b) { b.rotationLimit = 3e9f; }, Raises::Refused,
         "rotation limit"},
        {"a prefix with a slash", [](SettingsContent& b) { b.fileNamePrefix = u"../up/"; }, Raises::Refused,
         "file-name prefix from the print server holds a path separator"},
        {"a prefix with a backslash", [](SettingsContent& b) { b.fileNamePrefix = u"a\\b"; }, Raises::Refused,
         "file-name prefix from the print server holds a path separator"},
        {"a suffix of two dots", [](SettingsContent& b) { b.fileNameSuffix = u".."; }, Raises::Refused,
         "file-name suffix from the print server holds a folder reference"},
        {"a prefix of one dot", [](SettingsContent& b) { b.fileNamePrefix = u"."; }, Raises::Refused,
         "file-name prefix from the print server holds a folder reference"},
        {"an extension of two dots", [](SettingsContent& b) { b.fileExtension = u".."; }, Raises::Refused,
         "file extension from the print server holds a folder reference"},
        {"stamp 0x256C22 carrying the rotation and sharpen fields",
         [](SettingsContent& b) {
             b.stamp = kStampSecond;
             b.colourMode = 0;
             b.withRotation = true;
             b.withSharpen = true;
         },
         // Read in the older layout, the fields shift by the 9 bytes of the
         // later ones and the texts end early: all that is left is refused.
         Raises::Refused, "settings block of stamp 0x256C22 holds 40 bytes after its fields"},
        {"64 stray bytes after a whole block", [](SettingsContent& b) { b.trailing = Profile(0, 64); },
         Raises::Refused, "settings block of stamp 0x2574CA holds 64 bytes after its fields"},
        {"one stray byte after a printer block",
         [&](SettingsContent& b) {
             printer(b);
             // Even a single byte after a printer block is counted and refused, as the message's
             // count of 1 shows.
             b.trailing = {0x7F};
         },
         Raises::Refused, "settings block of stamp 0x2574CA holds 1 bytes after its fields"},
        {"an extension with a control character", [](SettingsContent& b) { b.fileExtension = u"jp\ng"; },
         Raises::Refused, "file extension from the print server holds a control character"},
        {"an extension with delete", [](SettingsContent& b) { b.fileExtension = u"\x7f"; }, Raises::Refused,
         "file extension from the print server holds a control character"},
        {"an extension with a separator", [](SettingsContent& b) { b.fileExtension = u"jpg/x"; }, Raises::Refused,
         "file extension from the print server holds a path separator"},
    };
    // Each row encodes the changed image block and reads it into sentinel records; a read that
    // does not throw is itself a failure.
    for (const auto& c : cases) {
        SettingsContent content = ImageBlock();
        c.make(content);
        const std::vector<BYTE> block = EncodeSettingsBlock(content);
        ReadResult records = Sentinels();
        // A second, untouched set of sentinels is what the records must still equal after the
        // throw.
        const ReadResult before = Sentinels();
        PrintSettings reader(block.data(), static_cast<DWORD>(block.size()));
        try {
            reader.Read(records.colour, records.output);
            ADD_FAILURE() << c.name << ": read without complaint";
        } catch (const Archive::BadSchema& e) {
            EXPECT_EQ(c.raises, Raises::BadSchema) << c.name << ": " << e.what();
            // A BadSchema message must name PrintSettings.
            EXPECT_NE(e.Message().find("PrintSettings"), std::string::npos) << c.name;
        } catch (const Archive::EndOfFile& e) {
            EXPECT_EQ(c.raises, Raises::EndOfFile) << c.name << ": " << e.what();
        } catch (const Archive::Exception& e) {
            EXPECT_EQ(c.raises, Raises::Refused) << c.name << ": " << e.what();
            EXPECT_NE(e.Message().find(c.text), std::string::npos) << c.name << ": " << e.Message();
        }
        // Whatever was thrown, both records must still hold every sentinel, so no field was
        // written before the refusal.
        ExpectSameColour(records.colour, before.colour, c.name);
        ExpectSameOutput(records.output, before.output, c.name);
    }
}

// Every block cut short anywhere is refused whole: no field is taken as
// zero for bytes that never came.
TEST_F(PrintSettingsTest, EveryCutOfAWholeBlockEndsInEndOfFile)
{
    // A printer block with colour mode 1 and the skipped source. Cuts therefore also fall inside
    // the nine skipped words, the DEVMODE, the output profile and the strings, not only in the
    // image block's fields.
    SettingsContent printer;
    printer.colourMode = 1;
    printer.sourceCode = kSourceSkipped;
    printer.printerName = u"Photo";
    printer.devMode.bytes = DriverDevMode(spool::kPhotoPrinterName);
    printer.outputProfile.bytes = Profile(3, 5);
    printer.outputFolder = u"out";
    printer.lutName = u"Warm";
    for (const SettingsContent& content : {ImageBlock(), printer}) {
        const std::vector<BYTE> block = EncodeSettingsBlock(content);
        // The whole block must read, so every failure below comes from the cut alone.
        ASSERT_NO_THROW(Read(block));
        // Every length from 0 up to one short of the whole must throw EndOfFile, not another error
        // and not a success.
        for (size_t length = 0; length < block.size(); ++length) {
            ReadResult records = Sentinels();
            PrintSettings reader(block.data(), static_cast<DWORD>(length));
            EXPECT_THROW(reader.Read(records.colour, records.output), Archive::EndOfFile) << "cut at " << length;
            // One sentinel from each record is checked after every cut, and both must be
            // untouched.
            EXPECT_EQ(records.output.lutName.ToUtf8(), "kept") << "cut at " << length;
            EXPECT_EQ(records.colour.defaultSpaceId, 7) << "cut at " << length;
        }
    }
}
