// rastelo-settingswriter: writes a settings block from a JSON description,
// as the print server sends it. See tools/settingswriter/README.md.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include "tools/common/JsonFields.h"
#include "tools/settingswriter/SettingsDescription.h"

namespace {

constexpr const char* kUsage =
    "usage: rastelo-settingswriter DESCRIPTION.json OUTPUT\n"
    "Writes the settings block that DESCRIPTION.json describes; the files it names\n"
    "are taken relative to its folder. A DEVMODE taken from a printer is asked of\n"
    "the printers of the machine hive.\n";

int Run(const QString& descriptionPath, const QString& outputPath)
{
    std::string message;
    // On failure the helper returns nothing and fills message, which is printed as is.
    const std::optional<QByteArray> json = tools::ReadDescriptionFile(descriptionPath, message);
    if (!json) {
        std::fprintf(stderr, "rastelo-settingswriter: %s\n", message.c_str());
        return 1;
    }
    // The absolute folder of the description, so the file names in it do not depend on the working
    // directory.
    const QString folder = QFileInfo(descriptionPath).absolutePath();
    // Parse and encode errors are thrown and caught in main, giving exit code 1.
    const auto description = settingswriter::ParseSettingsDescription(*json, folder.toStdU16String());
    const std::vector<BYTE> bytes = settingswriter::EncodeSettingsDescription(description);
    // Whole or not at all: a print server must never serve half a block.
    QSaveFile out(outputPath);
    // A short write counts as a failure like a failed open or commit; code 2 separates write
    // failures from code 1 for bad arguments or descriptions.
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !out.commit()) {
        std::fprintf(stderr, "rastelo-settingswriter: cannot write %s\n", qPrintable(outputPath));
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly two arguments, the description and the output path.
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    try {
        return Run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rastelo-settingswriter: %s\n", e.what());
        return 1;
    }
}
