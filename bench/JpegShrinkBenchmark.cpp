// Decoding a 12-megapixel JPEG and shrinking it to 2400 x 3000 pixels, the
// work of loading a camera picture for a 8 x 10 inch print at 300 dpi:
// through IBitmap (which decodes at a reduced size where the codec allows
// and area-averages the rest), and through ImageMagick's convert doing the
// same (when it is installed), in one run so the figures stand side by side.
#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "imagecore/BitmapObject.h"
#include "platform/com/apartment.h"
#include "platform/com/bstr_t.h"
#include "platform/com/com_ptr.h"

namespace {

constexpr int kSourceWidth = 3000;
constexpr int kSourceHeight = 4000;
constexpr int kTargetWidth = 2400;
constexpr int kTargetHeight = 3000;

// Photograph-like content: smooth shading with texture and edges, so the
// entropy coder has real work to do.
std::vector<unsigned char> SyntheticRow(int y)
{
    std::vector<unsigned char> row(static_cast<std::size_t>(kSourceWidth) * 3);
    for (int x = 0; x < kSourceWidth; ++x) {
        const double shade = 0.5 + 0.5 * std::sin(x * 0.002) * std::cos(y * 0.0015);
        const int texture = ((x * 7919 + y * 104729) >> 3) & 31;
        const bool edge = ((x / 150) + (y / 150)) % 2 == 0;
        row[3 * x] = static_cast<unsigned char>(std::min(255.0, 40 + 180 * shade + texture));
        row[3 * x + 1] = static_cast<unsigned char>(std::min(255.0, (edge ? 90 : 150) + texture * 2.0));
        row[3 * x + 2] = static_cast<unsigned char>(std::min(255.0, 220 - 150 * shade + texture));
    }
    return row;
}

std::string WriteSourceJpeg(const std::filesystem::path& folder)
{
    const std::string path = (folder / "source-12mp.jpg").string();
    FILE* out = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = kSourceWidth;
    c.image_height = kSourceHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < kSourceHeight; ++y) {
        std::vector<unsigned char> row = SyntheticRow(y);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(out);
    return path;
}

struct Fixture {
    std::filesystem::path folder;
    std::string jpeg;
    double imageCoreMs = 0;
    double convertMs = 0;

    Fixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rastelo-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        jpeg = WriteSourceJpeg(folder);
    }
    ~Fixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// The output of a command, empty when it cannot be run.
std::string CommandOutput(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return {};
    std::string text;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()))
        text += buffer.data();
    return text;
}

bool ImageMagickPresent()
{
    return CommandOutput("convert -version 2>/dev/null").rfind("Version: ImageMagick", 0) == 0;
}

void BM_ImageCoreLoadAtSize(benchmark::State& state)
{
    Fixture& f = Shared();
    CoInitialize(nullptr);
    const _bstr_t path(f.jpeg.c_str());
    for (auto _ : state) {
        ComPtr<IBitmap> bitmap;
        imagecore::BitmapObject::CreateObject(IID_IBitmap, bitmap.AsVoid());
        if (bitmap->LoadFileAtSize(path, kTargetWidth, kTargetHeight, 24) != S_OK) {
            state.SkipWithError("the load failed");
            break;
        }
        LONG width = 0;
        bitmap->GetWidth(&width);
        benchmark::DoNotOptimize(width);
    }
    CoUninitialize();
}

void BM_ImageMagickConvert(benchmark::State& state)
{
    if (!ImageMagickPresent()) {
        state.SkipWithError("ImageMagick's convert is not installed: no comparison figure");
        return;
    }
    Fixture& f = Shared();
    // The size hint lets ImageMagick decode at a reduced size too.
    const std::string command = "convert -define jpeg:size=" + std::to_string(kTargetWidth) + "x" +
                                std::to_string(kTargetHeight) + " '" + f.jpeg + "' -resize " +
                                std::to_string(kTargetWidth) + "x" + std::to_string(kTargetHeight) + "! null:";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("convert failed");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_ImageCoreLoadAtSize)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ImageMagickConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

BENCHMARK_MAIN();
