// One 8 x 10 inch bitmap page at 300 dpi from a 12-megapixel camera JPEG,
// printed through the "8x10" pack with colour management to a printer
// profile and its index-line caption, into a 24-bit raster that is then
// saved as a JPEG: the whole of what the station does for such a page.
// Beside it, in the same run, the same pixel work done by vips (thumbnail
// to the size, transform to the printer profile, save) and by ImageMagick's
// convert, when they are installed. Counters: page faults per page and the
// peak memory of this process.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

#include <QApplication>

#include "StationFixture.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/bstr_t.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "support/dib_info.h"
#include "tazu/page/PageBitmap.h"
#include "tazu/render/PrinterDevice.h"
#include "tazu/rip/RuntimeObject.h"

namespace {

using bench::kDpi;
using bench::kPageHeight;
using bench::kPageWidth;

constexpr LONG kJpegFormat = 10;
constexpr LONG kJpegQuality = 2; // libjpeg quality 80

// A white 24-bit DIB at 300 dpi in a memory DC: the image-file output's
// bitmap device context.
class PageRaster {
public:
    PageRaster()
    {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info = Rgb24Info(kPageWidth, kPageHeight);
        info.bmiHeader.biXPelsPerMeter = info.bmiHeader.biYPelsPerMeter = static_cast<LONG>(kDpi / 0.0254 + 0.5);
        void* bits = nullptr;
        dib_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        previous_ = SelectObject(dc_, dib_);
        PatBlt(dc_, 0, 0, kPageWidth, kPageHeight, WHITENESS);
    }
    ~PageRaster()
    {
        if (previous_)
            SelectObject(dc_, previous_);
        DeleteObject(dib_);
        DeleteDC(dc_);
    }
    PageRaster(const PageRaster&) = delete;
    PageRaster& operator=(const PageRaster&) = delete;

    HDC Dc() const { return dc_; }
    // Hands the DIB to a bitmap object and saves it as the output does.
    bool Save(const std::string& path)
    {
        SelectObject(dc_, previous_);
        previous_ = nullptr;
        ComPtr<IBitmap> bitmap;
        if (FAILED(CreateRuntimeObject(oztImage::CLSID_BitmapObject, bitmap)) || bitmap->Reset(0) != S_OK ||
            bitmap->SetDIBSection(dib_) != S_OK)
            return false;
        return bitmap->SaveFile(_bstr_t(path.c_str()), kJpegFormat, 0, kJpegQuality) == S_OK;
    }

private:
    HDC dc_ = nullptr;
    HBITMAP dib_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double PeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_StationBitmapPage(benchmark::State& state)
{
    bench::StationFixture& f = bench::SharedStation();
    const bench::StationRun run(f);
    if (!run.Picture().item) {
        state.SkipWithError("the JPEG cannot be opened");
        return;
    }
    const std::string out = (f.folder.path() / "page.jpg").string();
    long faults = 0;
    for (auto _ : state) {
        const long before = MinorFaults();
        CPageBitmap page(run.Picture().item, CString());
        page.SetPack(run.Pack());
        PageRaster raster;
        bool drawn = false;
        {
            PrinterDevice device(raster.Dc());
            drawn = page.Render(device, RECT{0, 0, kPageWidth, kPageHeight},
                                oztImage::ParentFrame(oztImage::Units::Inch, 8, 10, 0));
        }
        if (!drawn || !raster.Save(out)) {
            state.SkipWithError(("the page failed: " + page.GetErrorText().ToUtf8()).c_str());
            break;
        }
        faults += MinorFaults() - before;
    }
    state.counters["faults/page"] = benchmark::Counter(static_cast<double>(faults) / state.iterations());
    state.counters["peak MiB"] = PeakMiB();
}

void BM_VipsThumbnailTransformSave(benchmark::State& state)
{
    bench::StationFixture& f = bench::SharedStation();
    bench::RunCommand(state, bench::VipsCommand(f, kPageWidth, kPageHeight, (f.folder.path() / "vips.jpg").string()),
                      "vips is not installed: no comparison figure");
}

void BM_ImageMagickResizeTransformSave(benchmark::State& state)
{
    bench::StationFixture& f = bench::SharedStation();
    bench::RunCommand(state,
                      bench::ImageMagickCommand(f, kPageWidth, kPageHeight, (f.folder.path() / "magick.jpg").string()),
                      "ImageMagick's convert is not installed: no comparison figure");
}

} // namespace

// The run's minimum time is Google Benchmark's own, so that the test build's
// brief run stays at one page each.
BENCHMARK(BM_StationBitmapPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsThumbnailTransformSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageMagickResizeTransformSave)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Per-user files (colour directory, settings) go into a folder of the run.
    TempDir home;
    ::setenv("XDG_CONFIG_HOME", home.path().string().c_str(), 1);
    ::setenv("XDG_DATA_HOME", home.path().string().c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the caption's fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
