// The station program run as on a studio's machine, inside a folder of the
// benchmark: its own hives, its image servers registered, the print
// server's peer serving a settings block (JPEG image files, colour managed
// to a printer profile, the caption on, sharpening on or off), a hot folder
// and a RIP folder. Photos dropped into the hot folder are RIPed by the
// station as it does for any studio, one batch per photo; the run is
// timed from the drop to the last finished RIP job file, with the
// station's CPU time and resident memory read from /proc.
//
// The including target defines the paths of the programs and libraries
// (RASTELO_STATION_PATH and the others below).
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ProfileFiles.h"
#include "support/guard.h"

namespace bench {

struct StationOptions {
    int dpi = 300;
    bool sharpen = false;
};

// Resident memory of the station after a number of finished pages.
struct MemoryMark {
    int pages = 0;
    double residentMiB = 0;
    double peakMiB = 0;
};

struct StationResult {
    std::string error; // empty when every page came out
    int pages = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
    std::vector<MemoryMark> marks;
};

class StationSandbox {
public:
    StationSandbox(const std::filesystem::path& root, const StationOptions& options) : root_(root)
    {
        namespace fs = std::filesystem;
        for (const char* folder : {"config", "data", "machine", "pipe", "hot", "out", "tmp", "server", "locks"})
            fs::create_directories(root_ / folder);
        ::chmod((root_ / "pipe").c_str(), 0700); // the peer refuses a folder open to others
        environment_ = {
            {"XDG_CONFIG_HOME", (root_ / "config").string()}, {"XDG_DATA_HOME", (root_ / "data").string()},
            {"RASTELO_MACHINE_HIVE", (root_ / "machine").string()}, {"RASTELO_PIPE_DIR", (root_ / "pipe").string()},
            {"TMPDIR", (root_ / "tmp").string()},           {"QT_QPA_PLATFORM", "offscreen"},
            // A computer of its own: a station of this computer's name that
            // runs beside the benchmark does not keep it from starting.
            {"RASTELO_LOCK_DIR", (root_ / "locks").string()},
        };
        WritePrinterProfile(root_ / "server" / "output.icc");
        std::ofstream(root_ / "server" / "settings.json") << SettingsDescription(options);
        if (!Tool(RASTELO_REGISTRAR_PATH, {IMAGECORE_LIBRARY_PATH, VYLIMAGE_LIBRARY_PATH}) ||
            !Tool(RASTELO_SETTINGSWRITER_PATH,
                  {(root_ / "server" / "settings.json").string(), (root_ / "server" / "settings.bin").string()}) ||
            !Tool(RASTELO_STATIONPROFILE_PATH,
                  {"--hot", "Bench=" + (root_ / "hot").string(), "--period", "1", "--rip-path",
                   (root_ / "out").string()})) {
            error_ = "the station could not be set up: " + LogTail(root_ / "setup.log");
            return;
        }
        peer_ = std::make_unique<ChildProcess>(
            RASTELO_PRINTSERVER_PATH,
            std::vector<std::string>{"--block", (root_ / "server" / "settings.bin").string(), "--pipe-folder",
                                     (root_ / "pipe").string()},
            environment_, root_ / "peer.log");
        if (!WaitForLog(root_ / "peer.log", "listening", kGuard))
            error_ = "the print server's peer did not start: " + LogTail(root_ / "peer.log");
    }
    ~StationSandbox()
    {
        if (peer_)
            peer_->Signal(SIGTERM);
    }
    StationSandbox(const StationSandbox&) = delete;
    StationSandbox& operator=(const StationSandbox&) = delete;

    // Starts the station, waits until it has its settings, drops the photos
    // into the hot folder (in turn, `pages` of them) and waits for every
    // batch to be finished; marks: the page counts after which the
    // station's memory is read. The station is then ended by SIGTERM.
    StationResult Run(const std::vector<std::filesystem::path>& photos, int pages, const std::vector<int>& marks = {})
    {
        StationResult result;
        if (!error_.empty()) {
            result.error = error_;
            return result;
        }
        ChildProcess station(RASTELO_STATION_PATH, {}, environment_, root_ / "station.log");
        if (!station.Started() ||
            !WaitForLog(root_ / "peer.log", "GetPrintSettings", kGuard, &station)) {
            result.error = "the station did not fetch its settings: " + LogTail(root_ / "station.log");
            return result;
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = station.CpuSecondsNow();
        for (int i = 0; i < pages; ++i) {
            // Hard links: the station deletes each file once printed.
            const std::filesystem::path target = root_ / "hot" / ("@page-" + std::to_string(i + 1) + ".kpj");
            std::error_code failed;
            std::filesystem::create_hard_link(photos[i % photos.size()], target, failed);
            if (failed)
                std::filesystem::copy_file(photos[i % photos.size()], target);
        }
        size_t nextMark = 0;
        int done = 0;
        auto progress = std::chrono::steady_clock::now();
        while (done < pages) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const int now = FinishedJobs();
            if (now != done)
                progress = std::chrono::steady_clock::now();
            done = now;
            while (nextMark < marks.size() && done >= marks[nextMark]) {
                result.marks.push_back({marks[nextMark], station.ResidentMiB(), station.PeakResidentMiB()});
                ++nextMark;
            }
            if (station.Ended()) {
                result.error = "the station ended during the run: " + LogTail(root_ / "station.log");
                return result;
            }
            if (std::chrono::steady_clock::now() - progress > std::chrono::minutes(5)) {
                result.error = "no page came out for five minutes: " + LogTail(root_ / "station.log");
                return result;
            }
        }
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.cpuSeconds = station.CpuSecondsNow() - cpuStart;
        result.peakMiB = station.PeakResidentMiB();
        result.pages = pages;
        station.Signal(SIGTERM);
        const ChildUsage ended = station.Wait();
        if (!ended.Succeeded())
            result.error = "the station did not end in order (status " + std::to_string(ended.status) +
                           "): " + LogTail(root_ / "station.log");
        return result;
    }


private:
    static std::string SettingsDescription(const StationOptions& options)
    {
        // Stamp 0x256CC2 carries no sharpening; the current one carries it.
        std::ostringstream json;
        json << "{\"stamp\": \"" << (options.sharpen ? "0x2574CA" : "0x256CC2") << "\",\n"
             << " \"colour\": {\"mode\": 1, \"intent\": 0, \"source\": 1},\n"
             << " \"outputProfile\": \"output.icc\",\n"
             << " \"images\": {\"target\": \"Bench image output\", \"resolution\": " << options.dpi
             << ", \"format\": 10, \"quality\": 2"
             << (options.sharpen ? ", \"sharpen\": {\"kernel\": 3, \"strength\": 100}" : "") << "},\n"
             << " \"placement\": {\"bitmaps\": 5, \"jobs\": 0},\n"
             << " \"indexLine\": {\"bitmaps\": 1, \"jobs\": 1},\n"
             << " \"parts\": 0, \"extension\": \"jpg\"}\n";
        return json.str();
    }

    // Runs a tool of the build to its end; whether it succeeded.
    bool Tool(const std::string& program, const std::vector<std::string>& arguments)
    {
        ChildProcess tool(program, arguments, environment_, root_ / "setup.log");
        return tool.Started() && tool.Wait().Succeeded();
    }

    // Batches finished: RIP job files under their final names.
    int FinishedJobs() const
    {
        int count = 0;
        std::error_code failed;
        for (const auto& entry : std::filesystem::directory_iterator(root_ / "out", failed)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > 5 && name[0] == '@' && name.ends_with(".kpj"))
                ++count;
        }
        return count;
    }

    // Waits for a line holding text in a log; false at the limit or when
    // the watched process ends first.
    static bool WaitForLog(const std::filesystem::path& log, const std::string& text, std::chrono::seconds limit,
                           ChildProcess* watched = nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(log);
            for (std::string line; std::getline(in, line);)
                if (line.find(text) != std::string::npos)
                    return true;
            if (watched && watched->Ended())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    static std::string LogTail(const std::filesystem::path& log)
    {
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
    }

    std::filesystem::path root_;
    std::map<std::string, std::string> environment_;
    std::unique_ptr<ChildProcess> peer_;
    std::string error_;
};

} // namespace bench
