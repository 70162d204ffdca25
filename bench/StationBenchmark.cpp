// The station's real page path, timed: the station program RIPs different
// camera photos dropped into its hot folder to colour-managed JPEG pages
// with their caption (8 x 10 inches, 300 dpi), each page through
// everything the station does for it (the hot-folder pass and claim, the
// first load, the preview, the RIP job file and its record, the monitor).
// Beside it, in the same run, vips does the same pixel work on the same
// photos one after another and in parallel over the cores. Each run
// reports pages per minute, CPU seconds per page and peak resident memory;
// the ratios to vips are printed at the end. A batch with sharpening on
// follows, and a long run that reads the station's memory after a first
// and after a last number of pages, which stays flat when nothing grows
// with the batch.
//
// Environment (defaults in brackets):
//   RASTELO_BENCH_BATCHES  photos per batch run, comma-separated [20,60]
//   RASTELO_BENCH_PHOTO    the photos' size [3000x4000, 12 megapixels]
//   RASTELO_BENCH_DPI      the pages' resolution [300]
//   RASTELO_BENCH_SHARPEN  photos of the sharpened run, 0 for none [20]
//   RASTELO_BENCH_MEMORY   pages after which memory is read, the last being
//                          the run's length; empty for no run [20,200]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PhotoSet.h"
#include "ProfileFiles.h"
#include "StationSandbox.h"
#include "VipsRun.h"
#include "support/temp_dir.h"

namespace {

// An 8 x 10 inch page.
constexpr double kPageWidthInches = 8;
constexpr double kPageHeightInches = 10;

std::string Setting(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

std::vector<int> Numbers(const std::string& text)
{
    std::vector<int> numbers;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (const int n = std::atoi(item.c_str()); n > 0)
            numbers.push_back(n);
    return numbers;
}

struct Config {
    std::vector<int> batches = Numbers(Setting("RASTELO_BENCH_BATCHES", "20,60"));
    int sharpened = std::atoi(Setting("RASTELO_BENCH_SHARPEN", "20").c_str());
    std::vector<int> memory = Numbers(Setting("RASTELO_BENCH_MEMORY", "20,200"));
    int dpi = std::max(1, std::atoi(Setting("RASTELO_BENCH_DPI", "300").c_str()));
    int photoWidth = 3000;
    int photoHeight = 4000;

    Config()
    {
        const std::string photo = Setting("RASTELO_BENCH_PHOTO", "3000x4000");
        const size_t x = photo.find('x');
        if (x != std::string::npos) {
            photoWidth = std::max(16, std::atoi(photo.substr(0, x).c_str()));
            photoHeight = std::max(16, std::atoi(photo.substr(x + 1).c_str()));
        }
    }
    int PageWidth() const { return static_cast<int>(kPageWidthInches * dpi); }
    int PageHeight() const { return static_cast<int>(kPageHeightInches * dpi); }
};

const Config& TheConfig()
{
    static const Config config;
    return config;
}

// The run's folder and its photos, made once.
struct Photos {
    TempDir folder;
    std::vector<std::filesystem::path> paths;
};

Photos& ThePhotos()
{
    static Photos photos;
    static const bool made = [] {
        const Config& c = TheConfig();
        // The long run takes them again in turn past the largest batch.
        int count = std::max(c.sharpened, c.memory.empty() ? 0 : std::min(c.memory.back(), 60));
        for (int n : c.batches)
            count = std::max(count, n);
        std::filesystem::create_directories(photos.folder.path() / "photos");
        photos.paths =
            bench::WritePhotoSet(photos.folder.path() / "photos", std::max(count, 1), c.photoWidth, c.photoHeight);
        return true;
    }();
    (void)made;
    return photos;
}

std::vector<std::filesystem::path> FirstPhotos(int count)
{
    const auto& all = ThePhotos().paths;
    return {all.begin(), all.begin() + std::min<size_t>(all.size(), static_cast<size_t>(count))};
}

// The figures of one run, kept for the table at the end.
struct Figures {
    int pages = 0;
    double pagesPerMinute = 0;
    double cpuPerPage = 0;
    double peakMiB = 0;
};

std::map<std::string, Figures>& Table()
{
    static std::map<std::string, Figures> table;
    return table;
}

std::string Name(const char* what, int pages, bool sharpened)
{
    return std::string(what) + (sharpened ? ", sharpened" : "") + ", " + std::to_string(pages) + " photos";
}

void Report(benchmark::State& state, const std::string& name, int pages, double seconds, double cpu, double peak)
{
    state.SetIterationTime(seconds);
    Figures f{pages, 60.0 * pages / seconds, cpu / pages, peak};
    state.counters["pages/min"] = f.pagesPerMinute;
    state.counters["CPU s/page"] = f.cpuPerPage;
    state.counters["peak MiB"] = f.peakMiB;
    Table()[name] = f;
}

bench::StationOptions Options(bool sharpen)
{
    bench::StationOptions options;
    options.dpi = TheConfig().dpi;
    options.sharpen = sharpen;
    return options;
}

void StationBatch(benchmark::State& state, int pages, bool sharpen)
{
    const std::vector<std::filesystem::path> photos = FirstPhotos(pages);
    if (photos.empty()) {
        state.SkipWithError("the photos could not be written");
        return;
    }
    for (auto _ : state) {
        TempDir root;
        bench::StationSandbox sandbox(root.path(), Options(sharpen));
        const bench::StationResult r = sandbox.Run(photos, pages);
        if (!r.error.empty()) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        Report(state, Name("station", pages, sharpen), pages, r.seconds, r.cpuSeconds, r.peakMiB);
    }
}

void VipsBatch(benchmark::State& state, int pages, bool sharpen, int processes)
{
    const std::vector<std::filesystem::path> photos = FirstPhotos(pages);
    for (auto _ : state) {
        TempDir root;
        bench::VipsJob job;
        job.srgb = root.path() / "srgb.icc";
        bench::WriteBytes(job.srgb, bench::SrgbProfileBytes());
        job.printer = root.path() / "printer.icc";
        bench::WritePrinterProfile(job.printer);
        job.output = root.path() / "out";
        job.width = TheConfig().PageWidth();
        job.height = TheConfig().PageHeight();
        job.sharpen = sharpen;
        const bench::VipsResult r = bench::RunVips(job, photos, processes);
        if (!r.error.empty()) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        Report(state, Name(processes > 1 ? "vips in parallel" : "vips one after another", pages, sharpen), pages,
               r.seconds, r.cpuSeconds, r.peakMiB);
    }
}

// Memory after the first and the last mark; the run drops as many pages as
// the last mark.
std::vector<bench::MemoryMark>& MemoryMarks()
{
    static std::vector<bench::MemoryMark> marks;
    return marks;
}

void StationMemory(benchmark::State& state, const std::vector<int>& marks)
{
    for (auto _ : state) {
        TempDir root;
        bench::StationSandbox sandbox(root.path(), Options(false));
        const bench::StationResult r = sandbox.Run(ThePhotos().paths, marks.back(), marks);
        if (!r.error.empty()) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        state.SetIterationTime(r.seconds);
        MemoryMarks() = r.marks;
        for (const bench::MemoryMark& m : r.marks)
            state.counters["peak MiB after " + std::to_string(m.pages)] = m.peakMiB;
    }
}

void PrintTable()
{
    const auto& table = Table();
    if (!table.empty())
        std::printf("\n%-46s %10s %11s %9s\n", "run", "pages/min", "CPU s/page", "peak MiB");
    for (const auto& [name, f] : table)
        std::printf("%-46s %10.1f %11.2f %9.1f\n", name.c_str(), f.pagesPerMinute, f.cpuPerPage, f.peakMiB);
    for (const auto& [name, f] : table) {
        if (name.rfind("station", 0) != 0)
            continue;
        const std::string rest = name.substr(std::string("station").size());
        for (const char* other : {"vips one after another", "vips in parallel"}) {
            const auto theirs = table.find(other + rest);
            if (theirs == table.end())
                continue;
            const Figures& v = theirs->second;
            std::printf("station / %s%s: %.2f x the pages per minute, %.2f x the CPU per page, %.2f x the peak "
                        "memory\n",
                        other, rest.c_str(), f.pagesPerMinute / v.pagesPerMinute, f.cpuPerPage / v.cpuPerPage,
                        f.peakMiB / v.peakMiB);
        }
    }
    const auto& marks = MemoryMarks();
    if (marks.size() >= 2)
        std::printf("station memory: peak %.1f MiB (resident %.1f) after %d pages, peak %.1f MiB (resident %.1f) "
                    "after %d pages: %+.1f MiB\n",
                    marks.front().peakMiB, marks.front().residentMiB, marks.front().pages, marks.back().peakMiB,
                    marks.back().residentMiB, marks.back().pages, marks.back().peakMiB - marks.front().peakMiB);
}

void Register(const std::string& name, std::function<void(benchmark::State&)> run)
{
    benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& state) { run(state); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
}

void RegisterAll()
{
    const Config& c = TheConfig();
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    auto batch = [&](int pages, bool sharpen) {
        const std::string suffix = std::string(sharpen ? "Sharpened" : "") + "/" + std::to_string(pages);
        Register("Station" + suffix, [=](benchmark::State& s) { StationBatch(s, pages, sharpen); });
        Register("VipsOneAfterAnother" + suffix, [=](benchmark::State& s) { VipsBatch(s, pages, sharpen, 1); });
        Register("VipsInParallel" + suffix, [=](benchmark::State& s) { VipsBatch(s, pages, sharpen, cores); });
    };
    for (int pages : c.batches)
        batch(pages, false);
    if (c.sharpened > 0)
        batch(c.sharpened, true);
    if (!c.memory.empty())
        Register("StationMemory/" + std::to_string(c.memory.back()),
                 [marks = c.memory](benchmark::State& s) { StationMemory(s, marks); });
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
