// What the station benchmarks share: a 12-megapixel camera JPEG with
// photograph-like content, the printer profile and sRGB as files, the
// station set up to print bitmap pages colour managed to that profile with
// their caption on, and the comparison tools run as commands doing the same
// pixel work (fit to the page, transform to the printer profile, save).
// The including target defines IMAGECORE_LIBRARY_PATH.
#pragma once

#include <lcms2.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "SyntheticPhoto.h"
#include "support/printer_profile.h"
#include "platform/com/apartment.h"
#include "support/temp_dir.h"
#include "tazu/foundation/Icm.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/rip/ImageFileBitmap.h"
#include "tazu/rip/Packs.h"
#include "tools/jobwriter/ImageRuntime.h"

namespace bench {

inline constexpr int kSourceWidth = 3000;
inline constexpr int kSourceHeight = 4000;
// The page: 8 x 10 inches at 300 dpi.
inline constexpr int kDpi = 300;
inline constexpr int kPageWidth = 8 * kDpi;
inline constexpr int kPageHeight = 10 * kDpi;

inline void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> SrgbProfileBytes()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(srgb, nullptr, &size);
    std::vector<unsigned char> bytes(size);
    cmsSaveProfileToMem(srgb, bytes.data(), &size);
    cmsCloseProfile(srgb);
    return bytes;
}

struct StationFixture {
    TempDir folder;
    std::string jpeg = WriteSyntheticJpeg(folder.path() / "camera.jpg", kSourceWidth, kSourceHeight);
    std::vector<unsigned char> printer = test_profiles::PrinterProfileBytes();
    std::string printerPath = (folder.path() / "printer.icc").string();
    std::string srgbPath = (folder.path() / "srgb.icc").string();

    StationFixture()
    {
        WriteBytes(printerPath, printer);
        WriteBytes(srgbPath, SrgbProfileBytes());
    }
};

inline StationFixture& SharedStation()
{
    static StationFixture fixture;
    return fixture;
}

// Colour management on (sRGB pictures to the printer profile) and the
// output settings given, with the printer profile and the bitmap caption.
inline void SetUpStation(const StationFixture& f, OutputSettings output = {})
{
    auto colour = std::make_shared<CColorManagement::Settings>();
    colour->colorManagement = true;
    colour->renderingIntent = 0;
    colour->defaultSpaceId = 1; // sRGB
    CColorManagement::SetSettings(colour);
    output.outputProfile.assign(f.printer.begin(), f.printer.end());
    output.bitmapIndexLine = 1;
    SetOutputSettings(output);
}

inline void TearDownStation()
{
    CColorManagement::SetSettings(std::make_shared<const CColorManagement::Settings>());
    SetOutputSettings(OutputSettings());
}

// One benchmark's run of the station on this thread: COM initialised, the
// image runtime loaded, the station set up with the output given, the
// "8x10" pack and the camera picture opened; each given back in turn when
// it goes.
class StationRun {
public:
    explicit StationRun(const StationFixture& f, OutputSettings output = {}) : station_(f, std::move(output))
    {
        CPacks packs;
        packs.Load(); // no stored packs here: the four defaults, "8x10" first
        pack_ = packs.GetPack(CPacks::KEY{0, CString()});
        item_ = OpenBitmapFile(CString(f.jpeg.c_str()));
    }
    StationRun(const StationRun&) = delete;
    StationRun& operator=(const StationRun&) = delete;

    const CPacks::CPack& Pack() const { return pack_; }
    // Empty when the picture cannot be opened.
    const BitmapFileItem& Picture() const { return item_; }

private:
    struct Apartment {
        Apartment() { CoInitialize(nullptr); }
        ~Apartment() { CoUninitialize(); }
    };
    struct Station {
        Station(const StationFixture& f, OutputSettings output) { SetUpStation(f, std::move(output)); }
        ~Station() { TearDownStation(); }
    };

    Apartment apartment_;
    jobwriter::ImageRuntime runtime_{IMAGECORE_LIBRARY_PATH};
    Station station_;
    CPacks::CPack pack_;
    BitmapFileItem item_;
};

// vips and ImageMagick fitting the camera picture into width x height
// pixels, transforming it to the printer profile and saving it as a JPEG of
// quality 80 at out. Empty when the tool is not installed.
inline std::string VipsCommand(const StationFixture& f, int width, int height, const std::string& out)
{
    if (!VipsPresent())
        return {};
    return "vipsthumbnail '" + f.jpeg + "' --size " + std::to_string(width) + "x" + std::to_string(height) +
           " --import-profile '" + f.srgbPath + "' --export-profile '" + f.printerPath +
           "' --intent perceptual -o '" + out + "[Q=80]'";
}

inline std::string ImageMagickCommand(const StationFixture& f, int width, int height, const std::string& out)
{
    if (!ImageMagickPresent())
        return {};
    return "convert '" + f.jpeg + "' -resize " + std::to_string(width) + "x" + std::to_string(height) +
           " -intent Perceptual -profile '" + f.srgbPath + "' -profile '" + f.printerPath + "' -quality 80 '" +
           out + "'";
}

// Runs the command times times per iteration; a missing tool (empty
// command) skips the benchmark with the reason.
inline void RunCommand(benchmark::State& state, const std::string& command, const char* missing, int times = 1)
{
    if (command.empty()) {
        state.SkipWithError(missing);
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < times; ++i)
            if (std::system(command.c_str()) != 0) {
                state.SkipWithError("the command failed");
                return;
            }
    }
}

} // namespace bench
