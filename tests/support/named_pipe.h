// A named pipe put where a file is expected, and a check that a call given
// it returns by itself instead of waiting for the pipe's other end.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "support/guard.h"

inline void MakeNamedPipe(const std::filesystem::path& path)
{
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
}

namespace named_pipe {

inline std::filesystem::path Resolved(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved;
}

// The file an open file descriptor of this process names.
inline std::filesystem::path FileOf(std::uint64_t fd)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    return error ? std::filesystem::path() : file;
}

// The path a system call of this process was given, read from its memory.
inline std::filesystem::path PathAt(std::uint64_t address)
{
    std::ifstream memory("/proc/self/mem", std::ios::binary);
    memory.seekg(static_cast<std::streamoff>(address));
    std::string path;
    std::getline(memory, path, '\0');
    return memory ? std::filesystem::path(path) : std::filesystem::path();
}

// Whether the thread tid of this process waits in a system call on the
// pipe: an open of it, or a read or write of it (as /proc shows the call
// and its arguments while the thread sleeps in it).
inline bool WaitsOnPipe(pid_t tid, const std::filesystem::path& pipe)
{
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/syscall");
    std::string number;
    if (!(status >> number) || number == "running" || number == "-1")
        return false;
    std::uint64_t args[6] = {};
    long call = 0;
    try {
        for (std::uint64_t& arg : args) {
            std::string word;
            status >> word;
            arg = std::stoull(word, nullptr, 16);
        }
        call = std::stol(number);
    } catch (const std::exception&) {
        return false;
    }
    std::filesystem::path file;
    if (call == SYS_read || call == SYS_write || call == SYS_readv || call == SYS_writev || call == SYS_pread64 ||
        call == SYS_pwrite64) {
        file = FileOf(args[0]);
    } else if (call == SYS_openat) {
        file = PathAt(args[1]);
        if (file.is_relative() && static_cast<int>(args[0]) != AT_FDCWD)
            file = FileOf(args[0]) / file;
#ifdef SYS_open
    } else if (call == SYS_open) {
        file = PathAt(args[0]);
#endif
    }
    return !file.empty() && Resolved(file) == Resolved(pipe);
}

} // namespace named_pipe

// Runs call on a thread of its own. When that thread waits on the pipe (and
// still does a moment later: an open that does not wait may sleep an
// instant too), the pipe is opened at both ends for an instant so that the
// test ends either way. True when call returned by itself.
inline bool ReturnsWithoutThePipesOtherEnd(const std::filesystem::path& pipe, const std::function<void()>& call)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<pid_t> tid{0};
    auto done = std::async(std::launch::async, [&] {
        tid = static_cast<pid_t>(::syscall(SYS_gettid));
        call();
    });
    const auto until = Clock::now() + kGuard;
    Clock::time_point waiting{};
    while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        const bool waits = tid.load() != 0 && named_pipe::WaitsOnPipe(tid.load(), pipe);
        if (!waits)
            waiting = {};
        else if (waiting == Clock::time_point{})
            waiting = Clock::now();
        const bool waited = waits && Clock::now() - waiting >= std::chrono::milliseconds(100);
        if (!waited && Clock::now() < until)
            continue;
        // Opening both ends lets a blocked reader's or writer's open go on;
        // at once closed again, so that a read after it meets the end of
        // the pipe.
        const int release = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (release >= 0)
            ::close(release);
        done.get();
        return false;
    }
    done.get();
    return true;
}
