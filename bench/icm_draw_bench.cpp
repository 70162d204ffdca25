// Colour-managed drawing of a 2400 x 3000 photograph (24 bits) into a
// 300 dpi printer page, from sRGB to a table-based printer profile, as the
// station prints it: IcmBase selects the spaces, the bitmap object draws,
// the DC converts. Beside it, the same pixels converted by a bare
// cmsDoTransform of the same profiles, so that the cost of the drawing path
// shows as a ratio measured on the same machine in the same run.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Almek/IcmBase.h"
#include "bench/bench_support.h"
#include "imagecore/BitmapObject.h"
#include "platform/com/com_ptr.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/parallel.h"
#include "platform/gdi/surface.h"
#include "platform/icm/icm.h"
#include "platform/win32/unicode.h"
#include "support/dib_info.h"
#include "support/printer_profile.h"

namespace {

// At 300 dpi, 2400 x 3000 pixels fill an 8 x 10 inch page. kMegapixels is 7.2, the pixels
// converted in each iteration.
constexpr int kWidth = 2400;
constexpr int kHeight = 3000;
constexpr int kDpi = 300;
constexpr double kMegapixels = kWidth * static_cast<double>(kHeight) / 1e6;

// A private folder for the colour directory and the temporary profiles.
std::filesystem::path WorkFolder()
{
    // Runs once, on the first call: the colour directory and temporary files then point into the
    // process folder, and main removes that folder at the end.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f = bench_support::ProcessFolder();
        std::filesystem::create_directories(f / "tmp");
        ::setenv("RASTELO_COLOR_DIRECTORY", (f / "color").c_str(), 1);
        ::setenv("TMPDIR", (f / "tmp").c_str(), 1);
        return f;
    }();
    return folder;
}

// Built once, before any benchmark runs, so making the pixels and the bitmap is never timed.
// Members are set up in declaration order, and the constructor body uses them all.
struct Scene {
    // Bottom-up rows, as a DIB holds them.
    std::vector<BYTE> pixels = bench_support::PhotoPixels(kWidth, kHeight);
    // The same bytes are written to printer.icc for the drawing path and opened from memory by
    // BareTransform, so both paths convert to one profile.
    std::vector<BYTE> printerBytes = test_profiles::PrinterProfileBytes();
    CString printerPath;
    std::shared_ptr<ColorSpace> srgb = ColorSpace::GetBuiltIn(1);
    std::vector<BYTE> sourceBytes; // the profile the DC converts from
    ComPtr<IBitmap> bitmap;

    Scene()
    {
        const std::filesystem::path file = WorkFolder() / "printer.icc";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(printerBytes.data()), static_cast<std::streamsize>(printerBytes.size()));
        printerPath = CString(Utf8ToWide(file.string()));

        LOGCOLORSPACEW logical{};
        GetLogColorSpaceW(srgb->GetHandle(0), &logical, sizeof logical);
        // The source profile comes from the same colour space whose handle PrinterTransform gives
        // to the draw, so both benchmarks convert from the same sRGB.
        CreateProfileFromLogColorSpaceW(&logical, sourceBytes);

        BITMAPINFO info = Rgb24Info(kWidth, kHeight);
        // 300 dpi in pixels per metre: 300 * 10000 / 254 = 11811 in integer division.
        info.bmiHeader.biXPelsPerMeter = info.bmiHeader.biYPelsPerMeter = kDpi * 10000 / 254;
        BYTE* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        // Rows of 2400 * 3 = 7200 bytes are a multiple of 4, so the DIB has no row padding and one
        // flat copy of 21,600,000 bytes fills it.
        std::memcpy(bits, pixels.data(), pixels.size());
        imagecore::BitmapObject::CreateObject(IID_IBitmap, bitmap.AsVoid());
        // The scene is built in main before the run, where there is no benchmark State to skip, so
        // a missing bitmap ends the process.
        if (!bitmap || FAILED(bitmap->SetDIBSection(dib)))
            std::abort();
        DeleteObject(dib);
    }
};

// A function-local static, built on the first call. main makes that call before the run.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// A printer: every image is in sRGB and goes to the printer profile.
class PrinterTransform : public IcmTransform {
public:
    PrinterTransform(HCOLORSPACE source, CString output) : m_source(source), m_output(std::move(output)) {}
    bool IsPrinter() override { return true; }
    bool IsBypassed(IUnknown*) override { return false; }
    HCOLORSPACE GetSourceSpace(IUnknown*) override { return m_source; }
    CString GetOutputProfile() override { return m_output; }
    CString GetProofProfile() override { return {}; }
    HCOLORSPACE GetDefaultSpace() override { return nullptr; }

private:
    HCOLORSPACE m_source;
    CString m_output;
};

// The counter is divided by the measured time: 10 iterations in 2 s give 72 / 2 = 36 Mpx/s.
void SetRate(benchmark::State& state)
{
    state.counters["Mpx/s"] =
        benchmark::Counter(kMegapixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BareTransform(benchmark::State& state)
{
    Scene& scene = TheScene();
    cmsHPROFILE source = cmsOpenProfileFromMem(scene.sourceBytes.data(), static_cast<cmsUInt32Number>(scene.sourceBytes.size()));
    cmsHPROFILE printer =
        cmsOpenProfileFromMem(scene.printerBytes.data(), static_cast<cmsUInt32Number>(scene.printerBytes.size()));
    // TYPE_BGR_8 matches the blue, green, red byte order of the DIB pixels. The transform is made
    // before the loop, so only the conversion is timed.
    cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_BGR_8, printer, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    if (!transform) {
        state.SkipWithError("LittleCMS made no transform");
        return;
    }
    // Allocated once, outside the timed loop.
    std::vector<BYTE> out(scene.pixels.size());
    for (auto _ : state) {
        // The rows of 2400 pixels have no padding: one call converts them all.
        cmsDoTransform(transform, scene.pixels.data(), out.data(), static_cast<cmsUInt32Number>(kWidth) * kHeight);
        // Keeps the converted buffer counted as used, so the call is not dropped.
        benchmark::DoNotOptimize(out.data());
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(source);
    cmsCloseProfile(printer);
    SetRate(state);
}

// The page has the image's size and dpi, so the target rectangle covers the whole page and the
// draw is 1:1. range(0) is the thread count registered with Arg.
void ColourManagedDraw(benchmark::State& state)
{
    Scene& scene = TheScene();
    gdi::PrinterPage page;
    page.dpiX = page.dpiY = kDpi;
    page.physicalWidth = page.printableWidth = kWidth;
    page.physicalHeight = page.printableHeight = kHeight;
    HDC dc = gdi::CreatePrinterDC(page, nullptr);
    if (!dc) {
        // This return comes before the thread count is set, so there is nothing to reset.
        state.SkipWithError("no printer DC");
        return;
    }
    gdi::SetParallelThreads(static_cast<int>(state.range(0)));
    PrinterTransform transform(scene.srgb->GetHandle(0), scene.printerPath);
    const RECT target{0, 0, kWidth, kHeight};
    {
        // The transform is made once and cached; time the drawing only.
        IcmBase warmUp(dc, false, true);
        warmUp.DrawBitmap(transform, scene.bitmap.Get(), &target, nullptr, SRCCOPY);
    }
    for (auto _ : state) {
        // A fresh IcmBase in each iteration, so selecting the spaces is timed with every draw.
        IcmBase icm(dc, false, true);
        if (FAILED(icm.DrawBitmap(transform, scene.bitmap.Get(), &target, nullptr, SRCCOPY))) {
            state.SkipWithError("the draw failed");
            // The benchmark library requires leaving the loop after SkipWithError.
            break;
        }
    }
    // Set back to 0 before returning, so the count is not left to the next benchmark.
    gdi::SetParallelThreads(0);
    DeleteDC(dc);
    SetRate(state);
}

// hardware_concurrency answers 0 when it cannot tell, and 1 is used then. The registration and
// main both call this, so the registered argument and the name main looks up agree.
int Cores()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores ? static_cast<int>(cores) : 1;
}

// Keeps the rates for the summary while the console shows every run.
class Reporter : public benchmark::ConsoleReporter {
public:
    // Only runs without an error that carry the Mpx/s counter are kept, keyed by their full name,
    // such as "colour_managed_draw/threads:1/real_time".
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("Mpx/s");
            if (rate != run.counters.end() && !run.error_occurred)
                rates[run.benchmark_name()] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

} // namespace

// Registered during static initialisation, so Cores() is called before main.
BENCHMARK(BareTransform)->Name("bare_cmsDoTransform")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ColourManagedDraw)
    ->Name("colour_managed_draw")
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(Cores())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Builds the scene and sets the environment before the first benchmark, so neither lands in
    // its time.
    TheScene();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Answers 0 when no kept run matches, for example one that was skipped or filtered out, and
    // the ratios below then print 0 instead of dividing by zero.
    const auto find = [&](const std::string& prefix) {
        for (const auto& [name, rate] : reporter.rates)
            if (name.rfind(prefix, 0) == 0)
                return rate;
        return 0.0;
    };
    const double bare = find("bare_cmsDoTransform");
    // The trailing slash keeps "threads:1" from also matching "threads:12". On a single core both
    // lookups find the same name.
    const double one = find("colour_managed_draw/threads:1/");
    const double all = find("colour_managed_draw/threads:" + std::to_string(Cores()) + "/");
    std::printf("\n%dx%d px, sRGB to a table-based printer profile, perceptual\n", kWidth, kHeight);
    std::printf("  bare cmsDoTransform, 1 thread:     %8.1f Mpx/s\n", bare);
    std::printf("  colour-managed draw, 1 thread:     %8.1f Mpx/s  (%.2f of bare)\n", one, bare > 0 ? one / bare : 0.0);
    std::printf("  colour-managed draw, %2d threads:   %8.1f Mpx/s  (%.2f of bare)\n", Cores(), all,
                bare > 0 ? all / bare : 0.0);

    std::error_code ignored;
    // The bitmap is released here, while main still runs, and not when the static Scene is
    // destroyed after main returns.
    TheScene().bitmap.Reset();
    // The error_code overload does not throw, so a folder that cannot be removed still ends with
    // exit code 0.
    std::filesystem::remove_all(WorkFolder(), ignored);
    return 0;
}
