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
// Two runs meet a print server that holds its answer (to the session's
// opening, to the settings fetch): their end must not wait for the call's
// time-out, and no session may be opened after the signal.
// The runs go side by side, each in its own folder and under a station name
// of its own, so the table takes about as long as one start-up.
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

#include "support/guard.h"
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
    Held,     // SIGTERM blocked or caught: the program has taken it in hand
    Caught,   // SIGTERM caught: the station's orderly end is installed
    Fetched,  // the main window has fetched the print server's settings
    Answering, // the print server holds its answer to the moment's call
};

size_t CallsOf(const peer::PrintServerPeer& peer, peer::Procedure procedure)
{
    size_t count = 0;
    for (const peer::CallRecord& call : peer.Calls())
        count += call.procedure == procedure ? 1 : 0;
    return count;
}

bool Reached(Hook hook, qint64 pid, const peer::PrintServerPeer& peer, peer::Procedure held)
{
    const std::uint64_t bit = std::uint64_t{1} << (SIGTERM - 1);
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    switch (hook) {
    case Hook::Held: return ((StatusMask(status, "SigBlk") | StatusMask(status, "SigCgt")) & bit) != 0;
    case Hook::Caught: return (StatusMask(status, "SigCgt") & bit) != 0;
    case Hook::Fetched: return CallsOf(peer, peer::Procedure::GetPrintSettings) > 0;
    case Hook::Answering: return CallsOf(peer, held) > 0;
    }
    return false;
}

struct Moment {
    const char* name;
    Hook hook;
    std::chrono::milliseconds delay;
    // Hook::Answering: the call whose answer the print server holds.
    peer::Procedure held = peer::Procedure::Ping;
};

struct StartRun {
    const Moment* moment = nullptr;
    TempDir dir;
    peer::PrintServerPeer peer;
    QProcess process;
    Clock::time_point reached{};
    bool signalled = false;
    Clock::time_point signalledAt{};
    Clock::time_point endedAt{};
    size_t opensAtSignal = 0;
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
        {"the session's opening held", Hook::Answering, 0ms, peer::Procedure::OpenSession},
        {"the settings fetch held", Hook::Answering, 0ms, peer::Procedure::GetPrintSettings},
    };
    // A station that hangs never ends at all.
    constexpr auto kBound = kGuard;
    // A held call ends with the signal, not with its 15 s time-out (nor
    // with a second one when the station would try again); the end itself
    // takes a few seconds of a sanitizer build on a busy machine.
    constexpr auto kHeldBound = 12s;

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
        if (moment.hook == Hook::Answering)
            run->peer.SetAnswer(moment.held, peer::Answer::Held());
        run->peer.ListenLocal((run->dir / "pipes" / "kw_rastelo").string());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((run->dir / "config").string()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString((run->dir / "data").string()));
        environment.insert("RASTELO_MACHINE_HIVE", QString::fromStdString((run->dir / "machine").string()));
        environment.insert("RASTELO_PIPE_DIR", QString::fromStdString((run->dir / "pipes").string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((run->dir / "runtime").string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // One station of a name runs on a computer.
        environment.insert("RASTELO_COMPUTER_NAME",
                           QStringLiteral("START%1-%2").arg(::getpid()).arg(runs.size()));
        environment.insert("RASTELO_LOCK_DIR", QString::fromStdString(run->dir.path().string()));
        run->process.setProcessEnvironment(environment);
        run->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run->process.setStandardOutputFile(QProcess::nullDevice());
        run->process.start(RASTELO_PROGRAM_PATH, QStringList{});
        ASSERT_TRUE(run->process.waitForStarted(kGuardMs));
        runs.push_back(std::move(run));
    }

    const auto start = Clock::now();
    for (;;) {
        bool pending = false;
        for (auto& run : runs) {
            if (run->signalled)
                continue;
            const qint64 pid = run->process.processId();
            if (run->reached == Clock::time_point{} &&
                Reached(run->moment->hook, pid, run->peer, run->moment->held))
                run->reached = Clock::now();
            if (run->reached != Clock::time_point{} && Clock::now() >= run->reached + run->moment->delay) {
                run->opensAtSignal = CallsOf(run->peer, peer::Procedure::OpenSession);
                ::kill(static_cast<pid_t>(pid), SIGTERM);
                run->signalled = true;
                run->signalledAt = Clock::now();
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

    // Each end is seen within a few milliseconds of when it comes, so that
    // it can be held against the bound of its moment.
    const auto signalled = Clock::now();
    for (bool pending = true; pending && Clock::now() - signalled < kBound;) {
        pending = false;
        for (auto& run : runs) {
            if (run->endedAt != Clock::time_point{})
                continue;
            if (run->process.state() == QProcess::NotRunning || run->process.waitForFinished(5))
                run->endedAt = Clock::now();
            else
                pending = true;
        }
    }
    for (auto& run : runs) {
        SCOPED_TRACE(run->moment->name);
        const bool finished = run->endedAt != Clock::time_point{};
        EXPECT_TRUE(finished) << "still running " << kBound.count() << " s after the signal";
        if (!finished) {
            run->process.kill();
            run->process.waitForFinished(kGuardMs);
            continue;
        }
        EXPECT_EQ(run->process.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
        EXPECT_EQ(run->process.exitCode(), 0);
        if (run->moment->hook == Hook::Answering) {
            // The held call's connection is gone with the station; its
            // session runs down with it once the held answer is let go.
            run->peer.Release();
            for (const auto until = Clock::now() + kGuard; !run->peer.OpenHandles().empty() && Clock::now() < until;)
                std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(run->peer.OpenHandles().empty()) << "a session left open";
        if (run->moment->hook == Hook::Answering) {
            EXPECT_LT(run->endedAt - run->signalledAt, kHeldBound) << "the end waited for the held call";
            EXPECT_EQ(CallsOf(run->peer, peer::Procedure::OpenSession), run->opensAtSignal)
                << "a session opened after the signal";
        }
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
