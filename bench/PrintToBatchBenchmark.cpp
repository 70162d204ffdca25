// A batch of bitmap pages put out as the RIP task puts it out: each page a
// 12-megapixel camera JPEG in the "8x10" pack, colour managed to a printer
// profile, its caption on, printed through the maker's photo printer into
// PWG Raster documents (the paper picked among the driver's prints) and,
// in a second run, saved as JPEG image files at 300 dpi. Beside them, in
// the same run, the same pixel work for the same number of pages by vips
// and by ImageMagick's convert (fit to 8 x 10 inches at 300 dpi, transform
// to the printer profile, save as JPEG). Each reports pages per minute;
// the ratios to vips and ImageMagick are printed at the end.
//
// A batch is 20 pages; RASTELO_BENCH_PAGES sets another size (the test
// build runs it with one page, only to keep it working).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <QApplication>

#include "StationFixture.h"
#include "platform/spool/default_printers.h"
#include "platform/spool/printer_store.h"
#include "platform/win32/error_codes.h"
#include "tazu/page/PageBitmap.h"
#include "tazu/printto/PrintTo.h"

namespace {

using bench::kDpi;
using bench::kPageHeight;
using bench::kPageWidth;

int BatchPages()
{
    const char* pages = std::getenv("RASTELO_BENCH_PAGES");
    const int count = pages ? std::atoi(pages) : 20;
    return count > 0 ? count : 20;
}

// Pages per minute of each benchmark, for the ratios at the end.
std::map<std::string, double>& PagesPerMinute()
{
    static std::map<std::string, double> figures;
    return figures;
}

// Times the loop of a benchmark that puts out `pages` pages an iteration
// and reports pages per minute.
class PageClock {
public:
    PageClock(benchmark::State& state, const char* name, int pages)
        : state_(state), name_(name), pages_(pages), start_(std::chrono::steady_clock::now())
    {
    }
    ~PageClock()
    {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
        if (state_.iterations() == 0 || elapsed.count() <= 0 || state_.error_occurred())
            return;
        const double perMinute = 60.0 * pages_ * static_cast<double>(state_.iterations()) / elapsed.count();
        state_.counters["pages/min"] = perMinute;
        PagesPerMinute()[name_] = perMinute;
    }
    PageClock(const PageClock&) = delete;
    PageClock& operator=(const PageClock&) = delete;

private:
    benchmark::State& state_;
    std::string name_;
    int pages_;
    std::chrono::steady_clock::time_point start_;
};

OutputSettings PrinterOutput(const bench::StationFixture& f)
{
    OutputSettings s;
    s.outputType = OutputSettingsRecord::Printer;
    s.printer = PrinterSelection(spool::kPhotoPrinterName);
    s.paperMode = OutputSettingsRecord::PickPaper;
    s.printerOutputFolder = CString((f.folder.path() / "out").string().c_str());
    s.fileExtension = u"pwg";
    return s;
}

OutputSettings ImageFileOutput()
{
    OutputSettings s;
    s.outputType = OutputSettingsRecord::ImageFiles;
    s.resolution = kDpi;
    s.imageFormat = 10;
    s.imageQuality = 2; // libjpeg quality 80
    return s;
}

// The batch through the output of the settings, as the RIP task drives it;
// what it wrote is removed after each batch.
void StationBatch(benchmark::State& state, const char* name, OutputSettings (*settings)(const bench::StationFixture&))
{
    bench::StationFixture& f = bench::SharedStation();
    std::filesystem::create_directories(f.folder.path() / "out");
    const int pages = BatchPages();
    const bench::StationRun run(f, settings(f));
    if (!run.Picture().item) {
        state.SkipWithError("the JPEG cannot be opened");
        return;
    }
    const std::string base = (f.folder.path() / "batch").string();
    PageClock clock(state, name, pages);
    for (auto _ : state) {
        const std::unique_ptr<CPrintTo> output = CPrintTo::Create();
        bool ok = output->BeginBatch(nullptr, {}, -1, -1);
        if (ok && output->WantsSpoolData())
            ok = output->PrintToFile(nullptr, CString(base.c_str()));
        for (int i = 0; ok && i < pages; ++i) {
            CPageBitmap page(run.Picture().item, CString());
            page.SetPack(run.Pack());
            ok = output->PrintToFile(&page, CString((base + std::to_string(i + 1)).c_str()));
        }
        const bool ended = output->EndBatch(ok);
        if (!ok || !ended) {
            state.SkipWithError(("the batch failed: " + output->GetErrorText().ToUtf8()).c_str());
            break;
        }
        output->RemoveBatchOutput();
        for (int i = 0; i <= pages; ++i)
            std::filesystem::remove(base + (i ? std::to_string(i) : std::string()) + ".spl");
    }
}

void BM_StationBatchToPwgRaster(benchmark::State& state)
{
    StationBatch(state, "station, PWG Raster", PrinterOutput);
}

void BM_StationBatchToJpegFiles(benchmark::State& state)
{
    StationBatch(state, "station, JPEG files", [](const bench::StationFixture&) { return ImageFileOutput(); });
}

void BM_VipsBatch(benchmark::State& state)
{
    bench::StationFixture& f = bench::SharedStation();
    PageClock clock(state, "vips", BatchPages());
    bench::RunCommand(state, bench::VipsCommand(f, kPageWidth, kPageHeight, (f.folder.path() / "vips.jpg").string()),
                      "vips is not installed: no comparison figure", BatchPages());
}

void BM_ImageMagickBatch(benchmark::State& state)
{
    bench::StationFixture& f = bench::SharedStation();
    PageClock clock(state, "ImageMagick", BatchPages());
    bench::RunCommand(state,
                      bench::ImageMagickCommand(f, kPageWidth, kPageHeight, (f.folder.path() / "magick.jpg").string()),
                      "ImageMagick's convert is not installed: no comparison figure", BatchPages());
}

void PrintRatios()
{
    const auto& figures = PagesPerMinute();
    for (const char* ours : {"station, PWG Raster", "station, JPEG files"})
        for (const char* theirs : {"vips", "ImageMagick"}) {
            const auto a = figures.find(ours);
            const auto b = figures.find(theirs);
            if (a != figures.end() && b != figures.end())
                std::printf("%s / %s: %.2f x the pages per minute\n", ours, theirs, a->second / b->second);
        }
}

} // namespace

// One batch an iteration; the run's minimum time is Google Benchmark's own.
BENCHMARK(BM_StationBatchToPwgRaster)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_StationBatchToJpegFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_VipsBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ImageMagickBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    // Per-user files and the machine hive (the spooler's default printers)
    // go into folders of the run.
    TempDir home;
    ::setenv("XDG_CONFIG_HOME", home.path().string().c_str(), 1);
    ::setenv("XDG_DATA_HOME", home.path().string().c_str(), 1);
    ::setenv("RASTELO_MACHINE_HIVE", (home.path() / "machine").string().c_str(), 1);
    if (spool::EnsurePrinters() != ERROR_SUCCESS)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the caption's fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
