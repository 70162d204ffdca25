// OutputSettings: its defaults, the folder of the output type, and copies
// that no other thread can see half made.
#include <atomic>
#include <thread>

#include "OutputFixture.h"

// Pins the values a default-constructed record starts with. A new record has no printer name and a
// null DEVMODE, and its rotation flags are -1, not 0.
TEST(OutputSettings, ANewRecordHoldsTheDefaults)
{
    const OutputSettings s;
    EXPECT_EQ(s.outputType, 0);
    EXPECT_TRUE(s.printer.GetName().IsEmpty());
    EXPECT_EQ(s.printer.GetDevMode(), nullptr);
    EXPECT_EQ(s.paperMode, 0);
    EXPECT_EQ(s.bitmapPlacement, 1);
    EXPECT_EQ(s.jobPlacement, 0);
    EXPECT_EQ(s.bitmapIndexLine, 1);
    EXPECT_EQ(s.jobIndexLine, 0);
    EXPECT_EQ(s.splitIntoParts, 1);
    EXPECT_EQ(s.repeatedPartsOnce, 1);
    EXPECT_EQ(s.fileNaming, 1);
    EXPECT_EQ(s.fileExtension, u"jpg");
    EXPECT_EQ(s.resolution, 300);
    EXPECT_EQ(s.imageFormat, 10);
    EXPECT_EQ(s.imageQuality, 2);
    EXPECT_EQ(s.sharpen, (SharpenValues{0, 3, 100}));
    EXPECT_EQ(s.rotationLimit, 0);
    EXPECT_EQ(s.rotationFlags, -1);
}

// SetOutputFolder writes only the folder of the current type. Type 0 sets printerOutputFolder and
// type 1 sets imageOutputFolder. Any other type (2, -1) changes neither, and GetOutputFolder then
// returns an empty string.
TEST(OutputSettings, TheOutputFolderIsTheOneOfTheOutputType)
{
    const struct {
        LONG type;
        const char16_t* printerFolder;
        const char16_t* imageFolder;
        const char16_t* folder;
    } cases[] = {
        {0, u"set", u"images", u"set"},
        {1, u"printer", u"set", u"set"},
        {2, u"printer", u"images", u""},
        {-1, u"printer", u"images", u""},
    };
    for (const auto& c : cases) {
        OutputSettings s;
        s.printerOutputFolder = u"printer";
        s.imageOutputFolder = u"images";
        s.outputType = c.type;
        s.SetOutputFolder(u"set");
        EXPECT_EQ(s.printerOutputFolder, c.printerFolder) << c.type;
        EXPECT_EQ(s.imageOutputFolder, c.imageFolder) << c.type;
        EXPECT_EQ(s.GetOutputFolder(), c.folder) << c.type;
    }
}

TEST(OutputSettings, ThePrinterIsStoredAsACopy)
{
    std::vector<BYTE> block(180, 0x11);
    // dmSize 168 plus dmDriverExtra 12 is 180, the block's length, so the block is a consistent
    // DEVMODE. Both sizes are WORDs stored low byte first at offsets 68 and 70.
    block[68] = 168; // dmSize
    block[69] = 0;
    block[70] = 12; // dmDriverExtra
    block[71] = 0;
    PrinterSelection printer(u"Photo");
    printer.SetDevMode(block.data(), block.size());
    OutputSettings s;
    s.SetPrinter(printer);
    // Changing the original after SetPrinter, even clearing its DEVMODE, must not reach the stored
    // copy.
    printer.SetName(u"Changed");
    printer.SetDevMode(nullptr);
    EXPECT_EQ(s.printer.GetName(), u"Photo");
    EXPECT_EQ(DevModeBytesOf(s.printer), block);
}

// The GUI thread stores two different records into the active settings in
// turn while a worker copies them: every copy is one record or the other,
// never a mix.
TEST(OutputSettings, AThreadCopyingTheActiveSettingsNeverSeesHalfACopy)
{
    OutputSettings a;
    a.fileNamePrefix = u"a";
    a.outputProfile.assign(64, 0xAA);
    a.printer.SetName(u"A");
    a.resolution = 100;
    OutputSettings b;
    // Record b's strings and profile are far longer than a's, so a copy caught between stores
    // would hold lengths or bytes of both.
    b.fileNamePrefix = CString(u'b', 300);
    b.outputProfile.assign(4096, 0xBB);
    b.printer.SetName(CString(u'B', 200));
    b.resolution = 200;
    SetOutputSettings(a);

    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        while (!done) {
            const OutputSettings copy = GetOutputSettings();
            // A copy counts as a record only if all four compared fields match that record; any
            // other combination is counted as mixed.
            const bool isA = copy.fileNamePrefix == a.fileNamePrefix && copy.outputProfile == a.outputProfile &&
                             copy.printer.GetName() == a.printer.GetName() && copy.resolution == 100;
            const bool isB = copy.fileNamePrefix == b.fileNamePrefix && copy.outputProfile == b.outputProfile &&
                             copy.printer.GetName() == b.printer.GetName() && copy.resolution == 200;
            if (!isA && !isB)
                ++mixed;
        }
    });
    // Stores alternate b and a 2000 times while the reader keeps copying. done is set only after
    // the loop, so the reader runs for the whole of it.
    for (int i = 0; i < 2000; ++i)
        SetOutputSettings(i % 2 ? a : b);
    done = true;
    reader.join();
    EXPECT_EQ(mixed, 0);

    SetReceivedOutputSettings(b);
    // The received record, once made active, must be the active settings in full.
    SetOutputSettings(GetReceivedOutputSettings());
    EXPECT_EQ(GetOutputSettings().printer.GetName(), b.printer.GetName());
    // Storing the active record back from a copy just read must leave it unchanged.
    SetOutputSettings(GetOutputSettings());
    EXPECT_EQ(GetOutputSettings().resolution, 200);
}
