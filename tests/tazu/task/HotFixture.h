// A hot folder in a temporary folder watched by a hot-folder task of a
// station with a name of its own, with the image runtime registered in a
// temporary machine hive (as other station processes find it), and job and
// bitmap files copied from the job fixtures.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QEventLoop>

#include "Almek/FileHelpers.h"
#include "platform/win32/system_info.h"
#include "support/guard.h"
#include "support/registered_runtime.h"
#include "support/temp_dir.h"
#include "tazu/task/HotTask.h"

namespace fs = std::filesystem;

inline const fs::path kJobFixtures = RASTELO_JOB_FIXTURES;

inline CString Wide(const std::string& s)
{
    return CString(s.c_str());
}

// Signals of a task, counted as they reach the test's thread.
struct SignalCount {
    int started = 0;
    int found = 0;
    int finished = 0;
    friend bool operator==(const SignalCount&, const SignalCount&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const SignalCount& c)
{
    return out << "{started " << c.started << ", found " << c.found << ", finished " << c.finished << "}";
}

class HotTest : public RegisteredRuntimeSuite {
protected:
    static constexpr const char* kStation = "STATIONT";
    static constexpr const char* kClaim = "~#STATIONT#";
    static constexpr const char* kLock = "~#STATIONT.lock";

    void SetUp() override
    {
        RegisteredRuntimeSuite::SetUp();
        if (HasFatalFailure())
            return;
        folder_.path = Wide(hot_.path().string());
        folder_.description = u"Hot";
        folder_.afterPrinting = AfterPrinting::None;
        MakeTask();
    }
    void TearDown() override
    {
        task_.reset();
        RegisteredRuntimeSuite::TearDown();
    }

    // A new task (the computer name is read on its first claim).
    void MakeTask(const CPacks& packs = CPacks())
    {
        task_.reset();
        task_ = std::make_unique<CHotTask>(nullptr, packs);
        QObject::connect(task_.get(), &CHotTask::started, task_.get(), [this] { ++signals_.started; });
        QObject::connect(task_.get(), &CHotTask::found, task_.get(), [this] { ++signals_.found; });
        QObject::connect(task_.get(), &CHotTask::finished, task_.get(), [this] { ++signals_.finished; });
    }

    // Runs one pass over the folders to its end; the signals it sent.
    SignalCount Pass(bool reset = false) { return Pass(QList<CHotFolder>{folder_}, reset); }
    SignalCount Pass(const QList<CHotFolder>& folders, bool reset = false)
    {
        signals_ = {};
        EXPECT_TRUE(task_->Start(folders, reset));
        WaitIdle();
        return signals_;
    }

    // Delivers events until no pass runs, and those it sent.
    void WaitIdle()
    {
        const auto deadline = std::chrono::steady_clock::now() + kGuard;
        while (task_->IsRunning() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_FALSE(task_->IsRunning());
        QCoreApplication::processEvents();
    }

    // Passes until one claims a batch (at most limit); the claimed batch.
    CHotTask::BATCH ClaimNext(int limit = 3)
    {
        for (int i = 0; i < limit; ++i)
            if (Pass().found == 1)
                return task_->GetFoundBatch();
        return {};
    }

    void Copy(const std::string& fixture, const std::string& name, const fs::path& under = {})
    {
        fs::create_directories(hot_.path() / under);
        fs::copy_file(kJobFixtures / fixture, hot_.path() / under / name, fs::copy_options::overwrite_existing);
    }
    void Put(const std::string& name, const std::string& content)
    {
        std::ofstream(hot_.path() / name, std::ios::binary) << content;
    }
    // Sets a file's last-write time to the given seconds after a fixed past.
    void SetTime(const std::string& name, int seconds)
    {
        fs::last_write_time(hot_.path() / name, timeBase_ + std::chrono::seconds(seconds));
    }

    bool Exists(const std::string& name) const { return fs::exists(hot_.path() / name); }
    CString PathOf(const std::string& name) const { return Wide((hot_.path() / name).string()); }

    // Every file below the hot folder by relative path, but the station's
    // lock of the folder, held while its task lives.
    std::set<std::string> Files() const
    {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(hot_.path()))
            if (!entry.is_directory() && !entry.is_symlink())
                files.insert(fs::relative(entry.path(), hot_.path()).generic_string());
        files.erase(kLock);
        return files;
    }

    ScopedEnvironment station_{kComputerNameVariable, kStation};
    TempDir hot_;
    CHotFolder folder_;
    std::unique_ptr<CHotTask> task_;
    SignalCount signals_;
    const fs::file_time_type timeBase_ = fs::file_time_type::clock::now() - std::chrono::hours(24);
};
