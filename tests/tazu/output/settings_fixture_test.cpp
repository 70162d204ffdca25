// The settings writer's program on the described blocks of
// tests/fixtures/settings: its output reads into the records the
// descriptions give.
#include <QFile>
#include <QProcess>
#include <QStringList>

#include "OutputFixture.h"
#include "platform/spool/driver_devmode.h"
#include "support/temp_dir.h"
#include "tazu/output/PrintSettings.h"

namespace {

// A file that cannot be opened is marked as a test failure but still yields an empty vector, so
// the caller goes on.
std::vector<BYTE> ReadAll(const std::filesystem::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    const QByteArray bytes = file.readAll();
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// Runs the program; its exit status, with what it said on failure.
int WriteBlock(const std::string& description, const std::filesystem::path& output, std::string& said)
{
    QProcess writer;
    // The first argument is the description under the settings fixtures; the second is the block
    // file to write.
    writer.start(SETTINGSWRITER_PATH,
                 {QString(RASTELO_SETTINGS_FIXTURES) + "/" + QString::fromStdString(description),
                  QString::fromStdString(output.string())});
    // After 60 seconds without an exit the result is -1, which no caller expects, and said keeps
    // its old text.
    if (!writer.waitForFinished(60000))
        return -1;
    said = writer.readAllStandardError().toStdString();
    return writer.exitCode();
}

} // namespace

using SettingsFixtures = OutputTest;

TEST_F(SettingsFixtures, TheWrittenBlocksReadIntoTheDescribedSettings)
{
    TempDir out;
    std::string said;
    // On failure, the program's standard error is printed with the exit status.
    ASSERT_EQ(WriteBlock("printer.json", out / "printer.bin", said), 0) << said;
    ASSERT_EQ(WriteBlock("images.json", out / "images.bin", said), 0) << said;
    // The profile the descriptions refer to, in the jobs fixtures next to the settings ones.
    const std::vector<BYTE> profile = ReadAll(std::filesystem::path(RASTELO_SETTINGS_FIXTURES) / "../jobs/profile.icc");

    const std::vector<BYTE> printerBlock = ReadAll(out / "printer.bin");
    CColorManagement::Settings colour;
    OutputSettings output;
    // Read fills the colour settings and the output settings from one block.
    PrintSettings(printerBlock.data(), static_cast<DWORD>(printerBlock.size())).Read(colour, output);
    EXPECT_TRUE(colour.colorManagement);
    EXPECT_TRUE(colour.softProof);
    EXPECT_EQ(colour.renderingIntent, 2);
    EXPECT_EQ(colour.defaultSpaceId, -2);
    // The same profile bytes come back twice: as the colour profile and as the output profile.
    EXPECT_EQ(colour.profile, profile);
    EXPECT_EQ(output.outputProfile, profile);
    EXPECT_EQ(output.outputType, OutputSettings::Printer);
    EXPECT_EQ(output.printer.GetName(), u"Photo Roll 8");
    ASSERT_NE(output.printer.GetDevMode(), nullptr);
    const DEVMODEW& mode = *output.printer.GetDevMode();
    EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(mode.dmPaperSize, 258);
    EXPECT_EQ(mode.dmCopies, 2);
    spool::DriverData data;
    // The driver part of the block's DEVMODE must parse; its values are not checked here.
    EXPECT_TRUE(spool::ReadDriverData(mode, data));
    EXPECT_EQ(output.paperMode, OutputSettings::PickPaper);
    EXPECT_EQ(output.bitmapPlacement, 5);
    EXPECT_EQ(output.printerOutputFolder, u"spool");
    EXPECT_EQ(output.fileNamePrefix, u"Lab-");
    EXPECT_EQ(output.fileNaming, 0);
    EXPECT_EQ(output.fileExtension, u"spl");
    // The printer the block names is found on this computer by its UNC
    // name, and its driver takes the DEVMODE the block brought.
    PrinterSelection unc(output.printer);
    // Without a computer argument, the UNC name is built with this computer's name.
    unc.SetName(output.printer.GetUncName());
    ASSERT_TRUE(unc.RefreshDevMode());
    EXPECT_EQ(unc.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_TRUE(unc.IsMakersDriver());

    const std::vector<BYTE> imageBlock = ReadAll(out / "images.bin");
    // Both records are reset, so nothing read from the printer block is left over to pass the
    // image-block checks.
    colour = {};
    output = OutputSettings();
    PrintSettings(imageBlock.data(), static_cast<DWORD>(imageBlock.size())).Read(colour, output);
    EXPECT_FALSE(colour.colorManagement);
    EXPECT_EQ(output.outputType, OutputSettings::ImageFiles);
    EXPECT_EQ(output.targetPrinterName, u"Raster Printer");
    EXPECT_EQ(output.rotationLimit, 8);
    EXPECT_EQ(output.rotationFlags, 16);
    EXPECT_EQ(output.sharpen.On, 0);
    EXPECT_EQ(output.jobIndexLine, 1);
    EXPECT_EQ(output.repeatedPartsOnce, 0);
    EXPECT_EQ(output.imageOutputFolder, u"images");
    EXPECT_EQ(output.fileNameSuffix, u"_proof");
    EXPECT_EQ(output.lutName, u"Warm");

    // A description naming a printer the hive does not have writes nothing.
    const std::string bad = (out / "bad.json").string();
    {
        QFile file(QString::fromStdString(bad));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The only printer named is Nobody, which no first run installs, so the writer cannot open
        // it.
        file.write(R"({"printer": {"name": "X", "devmode": {"printer": "Nobody"}}})");
    }
    QProcess writer;
    writer.start(SETTINGSWRITER_PATH,
                 {QString::fromStdString(bad), QString::fromStdString((out / "bad.bin").string())});
    ASSERT_TRUE(writer.waitForFinished(60000));
    // Exit status 1, the printer named in the message, and no output file: a failed write leaves
    // nothing behind.
    EXPECT_EQ(writer.exitCode(), 1);
    EXPECT_NE(writer.readAllStandardError().toStdString().find("cannot open printer Nobody"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out / "bad.bin"));
}
