// A photograph printed as a PWG Raster page: an 8 x 10 inch sheet at 300
// dpi (2400 x 3000) drawn into the photo printer's DC and written by the
// spooler (turned to RGB, framed by the sheet, compressed in bands on the
// cores given), beside the same rows written by a bare libcups writer in
// one stream, so the cost of the spooler's path shows as a ratio measured
// in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include "bench/bench_support.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/parallel.h"
#include "platform/gdi/printing.h"
#include "platform/gdi/surface.h"
#include "platform/spool/default_printers.h"
#include "platform/spool/printer_store.h"
#include "platform/spool/spool.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"

namespace {

constexpr int kWidth = 2400;
constexpr int kHeight = 3000;
constexpr double kMegapixels = kWidth * static_cast<double>(kHeight) / 1e6;

// A private folder for the machine hive (and so the printers) and the
// files written.
std::filesystem::path WorkFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f = bench_support::ProcessFolder();
        ::setenv("RASTELO_MACHINE_HIVE", (f / "machine").c_str(), 1);
        if (spool::EnsurePrinters() != ERROR_SUCCESS)
            std::abort();
        return f;
    }();
    return folder;
}

const std::vector<BYTE>& Photo()
{
    static const std::vector<BYTE> bgr = bench_support::PhotoPixels(kWidth, kHeight);
    return bgr;
}

void SetRate(benchmark::State& state)
{
    state.counters["Mpx/s"] =
        benchmark::Counter(kMegapixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void SpoolerPage(benchmark::State& state)
{
    const std::filesystem::path folder = WorkFolder();
    gdi::SetParallelThreads(static_cast<int>(state.range(0)));
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PAPERSIZE;
    mode.dmPaperSize = 259; // 8 x 10 in
    const gdi::DcHandle dc(CreateDCW(nullptr, spool::kPhotoPrinterName, nullptr, &mode));
    gdi::PixelView view;
    if (!dc || !gdi::GetPixelView(dc.get(), view) || view.width != kWidth || view.height != kHeight) {
        state.SkipWithError("no 8 x 10 page of the photo printer");
        return;
    }
    const std::filesystem::path file = folder / "page.pwg";
    const std::u16string output = Utf8ToWide(file.string());
    const std::vector<BYTE>& photo = Photo();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(file);
        DOCINFOW info{20, u"bench", output.c_str(), u"RAW", 0};
        StartDocW(dc.get(), &info);
        StartPage(dc.get());
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(view.Row(y), &photo[static_cast<size_t>(y) * kWidth * 3], kWidth * 3);
        state.ResumeTiming();
        if (EndPage(dc.get()) <= 0 || EndDoc(dc.get()) <= 0) {
            state.SkipWithError("the page was not written");
            break;
        }
    }
    gdi::SetParallelThreads(0);
    SetRate(state);
}

ssize_t WriteToFile(void* context, unsigned char* bytes, size_t length)
{
    return ::write(*static_cast<int*>(context), bytes, length);
}

// The same rows in RGB written by one libcups writer.
void BareLibcups(benchmark::State& state)
{
    const std::filesystem::path file = WorkFolder() / "bare.pwg";
    std::vector<BYTE> rgb = Photo();
    for (size_t i = 0; i < rgb.size(); i += 3)
        std::swap(rgb[i], rgb[i + 2]);
    for (auto _ : state) {
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        cups_raster_t* stream = cupsRasterOpenIO(&WriteToFile, &fd, CUPS_RASTER_WRITE_PWG);
        cups_page_header2_t header{};
        pwg_media_t* media = pwgMediaForPWG("na_govt-letter_8x10in");
        cupsRasterInitPWGHeader(&header, media, "srgb_8", 300, 300, "one-sided", nullptr);
        bool ok = stream && cupsRasterWriteHeader2(stream, &header) && header.cupsWidth == kWidth;
        for (int y = 0; ok && y < kHeight; ++y)
            ok = cupsRasterWritePixels(stream, &rgb[static_cast<size_t>(y) * kWidth * 3], kWidth * 3) == kWidth * 3;
        cupsRasterClose(stream);
        ::close(fd);
        if (!ok) {
            state.SkipWithError("libcups did not write the page");
            break;
        }
    }
    SetRate(state);
}

} // namespace

BENCHMARK(SpoolerPage)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BareLibcups)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(WorkFolder(), ignored);
    return 0;
}
