// rastelo-jobwriter: writes a job file from a JSON description, as the
// page-composition programs would write it. See tools/jobwriter/README.md.
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include <QFileInfo>
#include <QString>

#include "platform/com/apartment.h"
#include "tools/common/JsonFields.h"
#include "tools/jobwriter/ImageRuntime.h"
#include "tools/jobwriter/JobDescription.h"

namespace {

// Printed to stderr when the arguments do not end in exactly one description and one output path.
constexpr const char* kUsage =
    "usage: rastelo-jobwriter [--runtime LIBRARY] [--library LIBRARY] DESCRIPTION.json OUTPUT.kpj\n"
    "Writes the job file that DESCRIPTION.json describes; the files it names are\n"
    "taken relative to its folder. --runtime names the image runtime to build page\n"
    "images and bitmaps with, --library the image library whose elements they may\n"
    "hold (default: the ones of this build).\n";

std::u16string Wide(const QString& text)
{
    return text.toStdU16String();
}

// Returns 1 when the description file cannot be read and 2 when writing the job fails; anything
// thrown while parsing or writing passes to main.
int Run(const std::string& runtimePath, const std::string& libraryPath, const QString& descriptionPath,
        const QString& outputPath)
{
    std::string message;
    const std::optional<QByteArray> json = tools::ReadDescriptionFile(descriptionPath, message);
    if (!json) {
        std::fprintf(stderr, "rastelo-jobwriter: %s\n", message.c_str());
        return 1;
    }
    // The description's relative file names are resolved against this absolute folder.
    const QString folder = QFileInfo(descriptionPath).absolutePath();
    const jobwriter::JobDescription job = jobwriter::ParseJobDescription(*json, Wide(folder));
    const jobwriter::ImageRuntime runtime(runtimePath, libraryPath);
    const HRESULT hr =
        jobwriter::WriteJobDescription(Wide(QFileInfo(outputPath).absoluteFilePath()), job, runtime);
    // The failing HRESULT is printed as eight hex digits.
    if (FAILED(hr)) {
        std::fprintf(stderr, "rastelo-jobwriter: writing %s failed: 0x%08X\n", qPrintable(outputPath),
                     static_cast<unsigned>(hr));
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string runtimePath = IMAGECORE_LIBRARY_PATH;
    std::string libraryPath = VYLIMAGE_LIBRARY_PATH;
    int first = 1;
    // Options come as name-value pairs while more than two arguments remain, and an unknown name
    // stops the scan. For "--runtime R d.json o.kpj", argc is 5: the pair is consumed, first
    // becomes 3, and two remain.
    while (argc - first > 2) {
        if (std::strcmp(argv[first], "--runtime") == 0)
            runtimePath = argv[first + 1];
        else if (std::strcmp(argv[first], "--library") == 0)
            libraryPath = argv[first + 1];
        else
            break;
        first += 2;
    }
    // Catches a missing path, extra arguments, and an unknown option left in place.
    if (argc - first != 2) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    // COM is initialised before any object is created; if that fails, the status is 2.
    if (FAILED(CoInitialize(nullptr)))
        return 2;
    int result = 1;
    // A std::exception from parsing or building is reported and gives status 1; CoUninitialize
    // runs in both cases.
    try {
        result = Run(runtimePath, libraryPath, QString::fromLocal8Bit(argv[first]),
                     QString::fromLocal8Bit(argv[first + 1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rastelo-jobwriter: %s\n", e.what());
        result = 1;
    }
    CoUninitialize();
    return result;
}
