#include <atomic>
#include <condition_variable>
#include <mutex>

#include <QTimer>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "HotFixture.h"
#include "tazu/foundation/Batch.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/page/PageBitmap.h"
#include "tazu/page/PageScript.h"

namespace {

int CurrentNice()
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

std::string NameOf(const CString& path)
{
    return GetPathFileName(path).ToUtf8();
}

} // namespace

TEST_F(HotTest, AFileWaitsOnePassThenTheOldestIsClaimedOnePerPass)
{
    Copy("layout2.kpj", "@job.kpj");
    Copy("red.png", "@photo(3).kpj");
    SetTime("@job.kpj", 20);
    SetTime("@photo(3).kpj", 10);

    EXPECT_EQ(Pass(), (SignalCount{1, 0, 1})) << "seen for the first time: both wait";
    EXPECT_EQ(Files(), (std::set<std::string>{"@job.kpj", "@photo(3).kpj"}));

    EXPECT_EQ(Pass(), (SignalCount{1, 1, 1}));
    CHotTask::BATCH photo = task_->GetFoundBatch();
    ASSERT_TRUE(photo.batch);
    EXPECT_FALSE(task_->GetFoundBatch().batch) << "one batch per found()";
    EXPECT_EQ(Files(), (std::set<std::string>{"@job.kpj", std::string(kClaim) + "@photo(3).kpj"}));
    EXPECT_EQ(photo.source->GetFoundPath(), PathOf("@photo(3).kpj"));
    EXPECT_EQ(photo.source->GetCurrentPath(), PathOf(std::string(kClaim) + "@photo(3).kpj"));
    EXPECT_EQ(photo.batch->GetSource(), photo.source);
    EXPECT_EQ(photo.batch->GetName(), CString(u"Hot"));
    ASSERT_EQ(photo.pages.size(), 1);
    EXPECT_FALSE(photo.pages[0]->IsScript());
    EXPECT_EQ(photo.pages[0]->GetCopies(), 3);
    EXPECT_EQ(photo.pages[0]->GetBatch(), photo.batch);

    EXPECT_EQ(Pass(), (SignalCount{1, 1, 1})) << "built in the pass before, claimed now";
    CHotTask::BATCH job = task_->GetFoundBatch();
    ASSERT_TRUE(job.batch);
    EXPECT_EQ(NameOf(job.source->GetCurrentPath()), std::string(kClaim) + "@job.kpj");
    EXPECT_EQ(job.batch->GetName(), CString(u"Hot - Spring portraits"));
    ASSERT_EQ(job.pages.size(), 2);
    for (const auto& page : job.pages) {
        EXPECT_TRUE(page->IsScript());
        EXPECT_EQ(page->GetBatch(), job.batch);
    }
    EXPECT_EQ(job.pages[0]->GetCopies(), 3);
    EXPECT_EQ(job.pages[1]->GetCopies(), 1);

    EXPECT_EQ(Pass(), (SignalCount{1, 0, 1})) << "nothing left to claim";
}

TEST_F(HotTest, FilesOfEqualTimesAreClaimedInNameOrder)
{
    for (const char* name : {"@c.kpj", "@a.kpj", "@b.kpj", "@z.kpj"})
        Copy("green.png", name);
    SetTime("@c.kpj", 50);
    SetTime("@a.kpj", 50);
    SetTime("@b.kpj", 50);
    SetTime("@z.kpj", 40);
    std::vector<std::string> order;
    std::vector<CHotTask::BATCH> held; // let go, a batch's file would come back
    for (int i = 0; i < 4; ++i) {
        held.push_back(ClaimNext());
        ASSERT_TRUE(held.back().batch);
        order.push_back(NameOf(held.back().source->GetFoundPath()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"@z.kpj", "@a.kpj", "@b.kpj", "@c.kpj"}));
}

TEST_F(HotTest, OnlyJobFilesOfTheFolderAreTaken)
{
    struct Case {
        const char* what;
        const char* name;
        // file, dir, fifo, text
        char kind;
        LONG afterPrinting;
        const char* prefix;
        bool taken;
    };
    const Case cases[] = {
        {"a bitmap", "@x.kpj", 'f', AfterPrinting::None, "~", true},
        {"the extension in capitals", "@x.KPJ", 'f', AfterPrinting::None, "~", true},
        {"claimed by another station", "~#OTHER#@x.kpj", 'f', AfterPrinting::None, "~", false},
        {"another name", "x.kpj", 'f', AfterPrinting::None, "~", false},
        {"printed and prefixed", "@old-x.kpj", 'f', AfterPrinting::Prefix, "@OLD-", false},
        {"the prefix of another action", "@old-x.kpj", 'f', AfterPrinting::Delete, "@old-", true},
        {"an empty prefix", "@x.kpj", 'f', AfterPrinting::Prefix, "", true},
        {"a folder", "@x.kpj", 'd', AfterPrinting::None, "~", false},
        {"a pipe", "@x.kpj", 'p', AfterPrinting::None, "~", false},
        {"neither job nor bitmap", "@x.kpj", 't', AfterPrinting::None, "~", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        CHotFolder folder = folder_;
        folder.path = Wide(dir.path().string());
        folder.afterPrinting = c.afterPrinting;
        folder.prefix = Wide(c.prefix);
        const fs::path file = dir / c.name;
        switch (c.kind) {
        case 'f': fs::copy_file(kJobFixtures / "red.png", file); break;
        case 'd': fs::create_directory(file); break;
        case 'p': ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
        default: std::ofstream(file) << "notes"; break;
        }
        MakeTask();
        int found = 0;
        for (int pass = 0; pass < 3; ++pass)
            found += Pass({folder}).found;
        EXPECT_EQ(found, c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(fs::exists(dir / (std::string(kClaim) + c.name)), c.taken) << c.what;
    }
}

TEST_F(HotTest, DisabledAndPathlessFoldersAreNotScanned)
{
    Copy("red.png", "@x.kpj");
    CHotFolder disabled = folder_;
    disabled.enabled = 0;
    CHotFolder pathless = folder_;
    pathless.path.Empty();
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(Pass({disabled, pathless}), (SignalCount{1, 0, 1}));
    EXPECT_TRUE(Exists("@x.kpj"));
}

TEST_F(HotTest, AFileStillBeingWrittenIsNotBuiltUntilItIsComplete)
{
    std::ifstream source(kJobFixtures / "layout1.kpj", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(source)), {});
    std::ofstream writer(hot_ / "@job.kpj", std::ios::binary);
    writer.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    writer.flush();
    EXPECT_EQ(Pass().found, 0) << "seen for the first time";
    // Unchanged since the pass before, but its writer still holds it open.
    EXPECT_EQ(Pass().found, 0);
    {
        HANDLE h = CreateFileW(PathOf("@job.kpj"), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            GTEST_SKIP() << "this file system offers no leases";
        }
    }
    writer.write(bytes.data() + bytes.size() / 2, static_cast<std::streamsize>(bytes.size() - bytes.size() / 2));
    writer.flush();
    EXPECT_EQ(Pass().found, 0) << "grown since the pass before";
    EXPECT_EQ(Pass().found, 0) << "complete, but still open for writing";
    writer.close();
    EXPECT_EQ(Pass().found, 1) << "closed, and as it was";
    const CHotTask::BATCH batch = task_->GetFoundBatch();
    ASSERT_TRUE(batch.batch);
    EXPECT_EQ(batch.pages.size(), 2) << "built from the whole file";
    EXPECT_EQ(batch.batch->GetName(), CString(u"Hot - School 2024"));
}

TEST_F(HotTest, AFileThatChangedAfterItWasBuiltIsBuiltAnewBeforeItIsClaimed)
{
    Copy("red.png", "@a.kpj");
    Copy("green.png", "@b.kpj");
    SetTime("@a.kpj", 10);
    SetTime("@b.kpj", 20);
    Pass();
    ASSERT_EQ(Pass().found, 1);
    const CHotTask::BATCH first = task_->GetFoundBatch();
    EXPECT_EQ(NameOf(first.source->GetFoundPath()), "@a.kpj");

    // @b.kpj is pending as a bitmap; now it becomes a job.
    Copy("layout1.kpj", "@b.kpj");
    SetTime("@b.kpj", 30);
    EXPECT_EQ(Pass(), (SignalCount{1, 0, 1})) << "the changed file is not claimed";
    EXPECT_TRUE(Exists("@b.kpj"));
    EXPECT_EQ(Pass().found, 0) << "seen anew: it waits a pass";
    ASSERT_EQ(Pass().found, 1);
    const CHotTask::BATCH batch = task_->GetFoundBatch();
    EXPECT_EQ(NameOf(batch.source->GetCurrentPath()), std::string(kClaim) + "@b.kpj");
    ASSERT_EQ(batch.pages.size(), 2);
    EXPECT_TRUE(batch.pages[0]->IsScript());
}

TEST_F(HotTest, AResetDropsThePendingBatchesAndBuildsEveryFileAgain)
{
    Copy("red.png", "@a.kpj");
    Copy("layout2.kpj", "@b.kpj");
    SetTime("@a.kpj", 10);
    SetTime("@b.kpj", 20);
    Pass();
    ASSERT_EQ(Pass().found, 1);
    CHotTask::BATCH first = task_->GetFoundBatch();

    Copy("green.png", "@c.kpj");
    SetTime("@c.kpj", 5);
    // @b.kpj was pending; the reset drops it and builds it again at once,
    // as it did not change. @c.kpj is new: it waits, though it is older.
    EXPECT_EQ(Pass(true), (SignalCount{1, 1, 1}));
    const CHotTask::BATCH second = task_->GetFoundBatch();
    EXPECT_EQ(NameOf(second.source->GetFoundPath()), "@b.kpj");
    EXPECT_EQ(second.pages.size(), 2);
    EXPECT_TRUE(Exists("@c.kpj"));
    EXPECT_EQ(NameOf(ClaimNext().source->GetFoundPath()), "@c.kpj");
}

TEST_F(HotTest, ABatchLetGoUnprintedGoesBackAndIsFoundAgain)
{
    Copy("red.png", "@a.kpj");
    CHotTask::BATCH batch = ClaimNext();
    ASSERT_TRUE(batch.batch);
    EXPECT_FALSE(Exists("@a.kpj"));
    batch = {};
    EXPECT_EQ(Files(), (std::set<std::string>{"@a.kpj"}));
    batch = ClaimNext();
    ASSERT_TRUE(batch.batch);
    EXPECT_EQ(NameOf(batch.source->GetCurrentPath()), std::string(kClaim) + "@a.kpj");

    // A claimed batch never taken out goes back with the task.
    Copy("green.png", "@b.kpj");
    ASSERT_EQ(Pass().found, 0);
    ASSERT_EQ(Pass().found, 1);
    task_.reset();
    EXPECT_EQ(Files(), (std::set<std::string>{std::string(kClaim) + "@a.kpj", "@b.kpj"}));
}

TEST_F(HotTest, AStationWithoutANameClaimsNothing)
{
    Copy("red.png", "@a.kpj");
    for (const char* name : {"", "a/b"}) {
        ScopedEnvironment computer(kComputerNameVariable, name);
        MakeTask();
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(Pass(), (SignalCount{1, 0, 1})) << name;
        EXPECT_EQ(Files(), (std::set<std::string>{"@a.kpj"})) << name;
    }
    MakeTask();
    EXPECT_TRUE(ClaimNext().batch);
}

TEST_F(HotTest, SubfoldersAreScannedExceptThePrintedFilesFolderAndLinks)
{
    struct Case {
        const char* what;
        LONG afterPrinting;
        const char* subfolder;
        std::set<std::string> claimed;
    };
    const Case cases[] = {
        {"moved into Done\\", AfterPrinting::Move, "Done\\",
         {"a/" + std::string(kClaim) + "@mid.kpj", "a/b/" + std::string(kClaim) + "@deep.kpj"}},
        {"moved into a nested folder", AfterPrinting::Move, "done/later/",
         {"a/" + std::string(kClaim) + "@mid.kpj", "a/b/" + std::string(kClaim) + "@deep.kpj",
          "done/" + std::string(kClaim) + "@printed.kpj", "a/done/" + std::string(kClaim) + "@printed.kpj"}},
        {"deleted", AfterPrinting::Delete, "Done",
         {"a/" + std::string(kClaim) + "@mid.kpj", "a/b/" + std::string(kClaim) + "@deep.kpj",
          "done/" + std::string(kClaim) + "@printed.kpj", "a/done/" + std::string(kClaim) + "@printed.kpj",
          "done/later/" + std::string(kClaim) + "@printed.kpj"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto put = [&](const std::string& name) {
            fs::create_directories((dir / name).parent_path());
            fs::copy_file(kJobFixtures / "blue.png", dir / name);
        };
        put("a/@mid.kpj");
        put("a/b/@deep.kpj");
        put("done/@printed.kpj");
        put("a/done/@printed.kpj");
        put("done/later/@printed.kpj");
        // A link back to the folder itself would make the walk endless.
        fs::create_directory_symlink(dir.path(), dir / "loop");
        CHotFolder folder = folder_;
        folder.path = Wide(dir.path().string());
        folder.includeSubfolders = 1;
        folder.afterPrinting = c.afterPrinting;
        folder.subfolder = Wide(c.subfolder);
        MakeTask();
        // Held, so every claimed file keeps its claimed name.
        std::vector<CHotTask::BATCH> held;
        for (int pass = 0; pass < 8; ++pass) {
            Pass({folder});
            for (CHotTask::BATCH batch = task_->GetFoundBatch(); batch.batch; batch = task_->GetFoundBatch())
                held.push_back(std::move(batch));
        }
        std::set<std::string> claimed;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file() && entry.path().filename().string().starts_with("~#") &&
                entry.path().filename() != kLock)
                claimed.insert(fs::relative(entry.path(), dir.path()).generic_string());
        EXPECT_EQ(claimed, c.claimed) << c.what;
    }
}

TEST_F(HotTest, AStoppedPassClaimsNothingAndEmitsNoFinished)
{
    Copy("red.png", "@a.kpj");
    CHotFolder second = folder_;
    TempDir other;
    second.path = Wide(other.path().string());
    fs::copy_file(kJobFixtures / "green.png", other / "@b.kpj");
    ASSERT_EQ(Pass({folder_, second}).found, 0);

    // The worker holds on in started() until the stop has been asked for.
    std::mutex mutex;
    std::condition_variable asked;
    bool stopping = false;
    const auto hold = QObject::connect(
        task_.get(), &CHotTask::started, task_.get(),
        [&] {
            std::unique_lock lock(mutex);
            asked.wait(lock, [&] { return stopping; });
        },
        Qt::DirectConnection);
    signals_ = {};
    ASSERT_TRUE(task_->Start({folder_, second}, false));
    QTimer::singleShot(0, [&] {
        std::lock_guard lock(mutex);
        stopping = true;
        asked.notify_all();
    });
    task_->Stop();
    QObject::disconnect(hold);
    EXPECT_FALSE(task_->IsRunning());
    EXPECT_EQ(signals_, (SignalCount{1, 0, 0}));
    EXPECT_TRUE(Exists("@a.kpj"));
    EXPECT_TRUE(fs::exists(other / "@b.kpj"));

    EXPECT_EQ(Pass({folder_, second}).found, 1) << "the next pass goes on where the stopped one left off";
}

TEST_F(HotTest, StopWhileIdleReturnsAtOnce)
{
    task_->Stop();
    EXPECT_FALSE(task_->IsRunning());
    EXPECT_EQ(Pass().finished, 1) << "a stop before a start does not stop the next pass";
}

TEST_F(HotTest, APassRunsOnAWorkerBelowTheOwnersPriority)
{
    std::atomic<long> worker{0};
    std::atomic<int> nice{0};
    QObject::connect(
        task_.get(), &CHotTask::started, task_.get(),
        [&] {
            worker = ::syscall(SYS_gettid);
            nice = CurrentNice();
        },
        Qt::DirectConnection);
    EXPECT_EQ(Pass().started, 1) << "the queued signal reached this thread too";
    EXPECT_NE(worker.load(), ::syscall(SYS_gettid));
    EXPECT_GT(nice.load(), CurrentNice());
}
