// A named pipe put where a file is expected, and a check that a call given
// it returns by itself instead of waiting for the pipe's other end.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

inline void MakeNamedPipe(const std::filesystem::path& path)
{
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
}

// Runs call on a thread of its own. When it has not returned within a
// couple of seconds it is taken to wait on the pipe, which is then opened
// at both ends for an instant so that the test ends either way. True when
// call returned by itself.
inline bool ReturnsWithoutThePipesOtherEnd(const std::filesystem::path& pipe, const std::function<void()>& call)
{
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
        done.get();
        return true;
    }
    // Opening both ends lets a blocked reader's or writer's open go on; at
    // once closed again, so that a read after it meets the end of the pipe.
    const int release = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (release >= 0)
        ::close(release);
    done.get();
    return false;
}
