// The station's own program (rastelo), headless with hives of its own and a
// print server's peer each, ended by SIGTERM at moments spread over its
// start-up, from the first instant it holds the signal to its main window
// shown and working. Whatever phase the signal meets, the station must end
// in order: a normal exit, every session it opened closed again, and its
// settings saved, within a bound.
//
// The moments are taken from what the program shows from outside: the
// kernel's signal masks (the signal held, then caught) and the calls its
// main window makes to the print server once the splash has handed over.
// The runs go side by side, each in its own folder, so the table takes
// about as long as one start-up.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "tools/printserver/PrintServerPeer.h"
#include "tools/settingswriter/SettingsEncoder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The signal mask of a /proc status line such as "SigBlk:\t0000000000004000".
std::uint64_t StatusMask(const std::string& status, const std::string& key)
{
    const size_t at = status.find("\n" + key + ":");
    if (at == std::string::npos)
        return 0;
    return std::stoull(status.substr(at + key.size() + 2), nullptr, 16);
}

// The moment a delay counts from.
enum class Hook {
    Held,    // SIGTERM blocked or caught: the program has taken it in hand
    Caught,  // SIGTERM caught: the station's orderly end is installed
    Fetched, // the main window has fetched the print server's settings
};

bool Reached(Hook hook, qint64 pid, const peer::PrintServerPeer& peer)
{
    const std::uint64_t bit = std::uint64_t{1} << (SIGTERM - 1);
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    switch (hook) {
    case Hook::Held: return ((StatusMask(status, "SigBlk") | StatusMask(status, "SigCgt")) & bit) != 0;
    case Hook::Caught: return (StatusMask(status, "SigCgt") & bit) != 0;
    case Hook::Fetched:
        for (const peer::CallRecord& call : peer.Calls())
            if (call.procedure == peer::Procedure::GetPrintSettings)
                return true;
        return false;
    }
    return false;
}

struct Moment {
    const char* name;
    Hook hook;
    std::chrono::milliseconds delay;
};

struct StartRun {
    const Moment* moment = nullptr;
    TempDir dir;
    peer::PrintServerPeer peer;
    QProcess process;
    Clock::time_point reached{};
    bool signalled = false;
};

TEST(StationStartSignal, SigtermAtAnyMomentOfStartUpEndsTheStationInOrder)
{
    // The splash hands over 3 s after the main dialog is made, which comes
    // soon after the orderly end is installed (later on a busy machine), so
    // the moments in the splash's wait are spread over its length.
    const Moment moments[] = {
        {"the first instant", Hook::Held, 0ms},
        {"the orderly end just installed", Hook::Caught, 0ms},
        {"settings loaded, dialog made", Hook::Caught, 100ms},
        {"the splash waiting (0.7 s)", Hook::Caught, 700ms},
        {"the splash waiting (1.4 s)", Hook::Caught, 1400ms},
        {"the splash waiting (2.1 s)", Hook::Caught, 2100ms},
        {"the splash waiting (2.8 s)", Hook::Caught, 2800ms},
        {"the main window shown", Hook::Fetched, 0ms},
        {"the main window working", Hook::Fetched, 500ms},
    };
    // Generous for a sanitizer build on a busy machine; a station that
    // hangs never ends at all.
    constexpr auto kBound = 60s;

    settingswriter::SettingsContent content;
    content.outputKind = settingswriter::kOutputImageFiles;
    const std::vector<BYTE> block = settingswriter::EncodeSettingsBlock(content);

    std::vector<std::unique_ptr<StartRun>> runs;
    for (const Moment& moment : moments) {
        auto run = std::make_unique<StartRun>();
        run->moment = &moment;
        // The station's pipe and runtime folders are private to its user.
        for (const char* folder : {"pipes", "runtime"}) {
            std::filesystem::create_directory(run->dir / folder);
            std::filesystem::permissions(run->dir / folder, std::filesystem::perms::owner_all);
        }
        run->peer.SetSettingsBlock(block);
        run->peer.ListenLocal((run->dir / "pipes" / "kw_rastelo").string());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((run->dir / "config").string()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString((run->dir / "data").string()));
        environment.insert("RASTELO_MACHINE_HIVE", QString::fromStdString((run->dir / "machine").string()));
        environment.insert("RASTELO_PIPE_DIR", QString::fromStdString((run->dir / "pipes").string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((run->dir / "runtime").string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        run->process.setProcessEnvironment(environment);
        run->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run->process.setStandardOutputFile(QProcess::nullDevice());
        run->process.start(RASTELO_PROGRAM_PATH, QStringList{});
        ASSERT_TRUE(run->process.waitForStarted(10000));
        runs.push_back(std::move(run));
    }

    const auto start = Clock::now();
    for (;;) {
        bool pending = false;
        for (auto& run : runs) {
            if (run->signalled)
                continue;
            const qint64 pid = run->process.processId();
            if (run->reached == Clock::time_point{} && Reached(run->moment->hook, pid, run->peer))
                run->reached = Clock::now();
            if (run->reached != Clock::time_point{} && Clock::now() >= run->reached + run->moment->delay) {
                ::kill(static_cast<pid_t>(pid), SIGTERM);
                run->signalled = true;
                continue;
            }
            pending = true;
        }
        if (!pending)
            break;
        // A station that ended on its own, or hangs, never gets there.
        ASSERT_LT(Clock::now() - start, kBound) << "a station never reached its moment";
        std::this_thread::sleep_for(1ms);
    }

    const auto signalled = Clock::now();
    for (auto& run : runs) {
        SCOPED_TRACE(run->moment->name);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kBound - (Clock::now() - signalled));
        const bool finished = run->process.waitForFinished(static_cast<int>(std::max(left, 1ms).count()));
        EXPECT_TRUE(finished) << "still running " << kBound.count() << " s after the signal";
        if (!finished) {
            run->process.kill();
            run->process.waitForFinished(10000);
            continue;
        }
        EXPECT_EQ(run->process.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
        EXPECT_EQ(run->process.exitCode(), 0);
        EXPECT_TRUE(run->peer.OpenHandles().empty()) << "a session left open";
        const std::string hive = ReadFile(run->dir / "config" / "rastelo" / "user-hive.txt");
        for (const char* section :
             {"General]", "Hot]", "RIP]", "Index Line - Bitmaps]", "Index Line - Scripts]", "LUTs]"}) {
            EXPECT_NE(hive.find(std::string("Rastelo\\") + section), std::string::npos)
                << "section not saved: " << section;
        }
        run->peer.Stop();
    }
}

} // namespace
