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

#include "SyntheticPhoto.h"
#include "imagecore/BitmapObject.h"
#include "platform/com/apartment.h"
#include "platform/com/bstr_t.h"
#include "platform/com/com_ptr.h"

namespace {

constexpr int kSourceWidth = 3000;
constexpr int kSourceHeight = 4000;
constexpr int kTargetWidth = 2400;
constexpr int kTargetHeight = 3000;

struct Fixture {
    TempDir folder;
    std::string jpeg = bench::WriteSyntheticJpeg(folder.path() / "source-12mp.jpg", kSourceWidth, kSourceHeight);
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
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
    if (!bench::ImageMagickPresent()) {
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
