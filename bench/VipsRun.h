// The pixel work of the station's pages done by vips for comparison: each
// photo fitted into the page, transformed from sRGB to the printer profile
// (perceptual), sharpened when asked, saved as a JPEG of quality 80. The
// photos go one after another through one process, or are shared out to
// one process per core running at once.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "SyntheticPhoto.h"

namespace bench {

struct VipsResult {
    std::string error; // empty when every page was made
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0; // the sum of the processes' peaks when several ran
};

struct VipsJob {
    std::filesystem::path srgb;    // the source profile
    std::filesystem::path printer; // the output profile
    std::filesystem::path output;  // a folder for the pages
    int width = 0;
    int height = 0;
    bool sharpen = false;
};

inline std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The shell commands of one process over the photos given.
inline std::string VipsScript(const VipsJob& job, const std::vector<std::filesystem::path>& photos)
{
    const std::string profiles = " --import-profile " + Quoted(job.srgb.string()) + " --export-profile " +
                                 Quoted(job.printer.string()) + " --intent perceptual";
    if (!job.sharpen) {
        // One process takes the photos in turn, as vipsthumbnail does.
        std::string command = "exec vipsthumbnail";
        for (const auto& photo : photos)
            command += " " + Quoted(photo.string());
        return command + " --size " + std::to_string(job.width) + "x" + std::to_string(job.height) + profiles +
               " -o " + Quoted((job.output / "%s.jpg[Q=80]").string());
    }
    std::string script = "set -e";
    for (const auto& photo : photos) {
        const std::string stem = (job.output / photo.stem()).string();
        script += "; vips thumbnail " + Quoted(photo.string()) + " " + Quoted(stem + ".v") + " " +
                  std::to_string(job.width) + " --height " + std::to_string(job.height) + profiles +
                  "; vips sharpen " + Quoted(stem + ".v") + " " + Quoted(stem + ".jpg[Q=80]") + "; rm -f " +
                  Quoted(stem + ".v");
    }
    return script;
}

// Runs the photos through `processes` processes at once (1: one after
// another).
inline VipsResult RunVips(const VipsJob& job, const std::vector<std::filesystem::path>& photos, int processes)
{
    VipsResult result;
    if (!VipsPresent()) {
        result.error = "vips is not installed: no comparison figure";
        return result;
    }
    std::filesystem::create_directories(job.output);
    processes = std::clamp(processes, 1, static_cast<int>(photos.size()));
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<ChildProcess>> running;
    for (int p = 0; p < processes; ++p) {
        std::vector<std::filesystem::path> share;
        for (size_t i = static_cast<size_t>(p); i < photos.size(); i += static_cast<size_t>(processes))
            share.push_back(photos[i]);
        running.push_back(std::make_unique<ChildProcess>("/bin/sh", std::vector<std::string>{"-c", VipsScript(job, share)},
                                                         std::map<std::string, std::string>{},
                                                         job.output / "vips.log"));
    }
    for (auto& process : running) {
        const ChildUsage usage = process->Wait();
        if (!usage.Succeeded())
            result.error = "vips failed (see " + (job.output / "vips.log").string() + ")";
        result.cpuSeconds += usage.cpuSeconds;
        result.peakMiB += usage.peakMiB;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace bench
