// A program run as a child of the benchmark: started with more environment
// variables and its output in a file, watched through /proc while it runs
// (CPU time, resident memory), signalled, and reaped with its resource use.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// What a reaped child used: its own and that of every descendant it waited
// for (the largest resident set among them).
struct ChildUsage {
    int status = -1;         // as waitpid gives it; -1 when not reaped
    double cpuSeconds = 0;   // user and system
    double peakMiB = 0;
    bool Succeeded() const { return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

class ChildProcess {
public:
    // Starts program with arguments, the environment of this process with
    // `extra` over it, standard output and error appended to `log`.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& extra, const std::filesystem::path& log)
    {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!extra.count(entry.substr(0, entry.find('='))))
                environment.push_back(entry);
        }
        for (const auto& [name, value] : extra)
            environment.push_back(name + "=" + value);
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());

        std::vector<char*> argp;
        for (std::string& a : argv)
            argp.push_back(a.data());
        argp.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argp.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A child still running is killed and reaped.
    ~ChildProcess()
    {
        if (Running()) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    bool Running() const { return pid_ > 0 && !usage_.has_value(); }
    pid_t Pid() const { return pid_; }
    void Signal(int signal) const
    {
        if (Running())
            ::kill(pid_, signal);
    }
    // Whether it has ended, without waiting.
    bool Ended()
    {
        if (!Running())
            return true;
        return Reap(WNOHANG);
    }
    // Waits for the end; the usage of the child.
    ChildUsage Wait()
    {
        if (Running())
            Reap(0);
        return usage_.value_or(ChildUsage{});
    }

    // While it runs: its CPU seconds so far, and its resident set now and
    // at its largest, from /proc.
    double CpuSecondsNow() const
    {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')'); // the name may hold spaces
        if (close == std::string::npos)
            return 0;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double ticks = 0;
        // Fields 3.. follow the name; utime and stime are fields 14 and 15.
        for (int n = 3; n <= 15 && fields >> field; ++n)
            if (n >= 14)
                ticks += std::stod(field);
        return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    double ResidentMiB() const { return StatusMiB("VmRSS:"); }
    double PeakResidentMiB() const { return StatusMiB("VmHWM:"); }

private:
    bool Reap(int options)
    {
        int status = 0;
        rusage usage{};
        const pid_t done = ::wait4(pid_, &status, options, &usage);
        if (done == 0)
            return false;
        ChildUsage result;
        if (done == pid_) {
            result.status = status;
            result.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                                usage.ru_stime.tv_usec / 1e6;
            result.peakMiB = usage.ru_maxrss / 1024.0;
        }
        usage_ = result;
        return true;
    }
    double StatusMiB(const char* key) const
    {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key, 0) == 0)
                return std::stod(line.substr(std::strlen(key))) / 1024.0; // kB
        return 0;
    }

    pid_t pid_ = -1;
    std::optional<ChildUsage> usage_;
};

} // namespace bench
