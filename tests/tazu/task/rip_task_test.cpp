// The RIP task over bitmap pages and an output whose answers the test sets:
// the signals of a run in their order, the RIP job file and the files
// beside it that a good run leaves, and what every other end leaves (nothing
// of the batch).
#include <optional>

#include <unistd.h>

#include <QTimer>

#include "imagecore/TestImages.h"
#include "support/rip_job_file.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/foundation/PrintedRecord.h"
#include "tazu/page/PageScript.h"
#include "tazu/rip/BitmapPreview.h"
#include "tazu/rip/JobFile.h"
#include "tazu/task/NoticeKey.h"
#include "tazu/task/RIPFixture.h"

namespace rip_test {
namespace {

using Events = std::vector<std::string>;

class RIPTask : public RIPTest {};

TEST_F(RIPTask, AGoodRunLeavesTheJobFileWithItsSpoolFiles)
{
    MakeScriptedTask([](ScriptedOutput& output) { output.jobSpool = "JOB-LEVEL"; });
    std::shared_ptr<CBatch> batch = Batch(u"Order 7/B");
    const QList<std::shared_ptr<CPage>> pages = Pages(2);
    Run(batch, pages);

    EXPECT_EQ(events_, (Events{"batchStarted", "page 1 started", "page 1 finished", "page 2 started",
                               "page 2 finished", "batchFinished", "printerFinished"}));
    EXPECT_FALSE(runningAtEnd_);
    EXPECT_TRUE(task_->IsBatchMode());
    EXPECT_EQ(output_->calls, (Events{"open", "job spool", "page 1", "page 2", "end"}));

    std::string name;
    const test_support::RIPJobFileContent file = ReadJobFile(&name);
    ASSERT_EQ(name.substr(0, 11), "@Order 7_B_");
    const std::string base = name.substr(0, name.size() - 4) + "#";
    EXPECT_EQ(FileNames(Rip()), (Events{base + "1.spl", base + "2.spl", name}));
    EXPECT_EQ(Utf8(file.kind), "<spool>");
    EXPECT_EQ(file.version, 0x0100);
    EXPECT_EQ(Utf8(file.targetPrinter), "Proof Station");
    EXPECT_EQ(file.jobId, batch->GetJobId());
    EXPECT_EQ(file.jobValue, 0x12345678u);
    EXPECT_EQ(Utf8(file.user), "ann");
    EXPECT_EQ(Utf8(file.computer), "DESK4");
    EXPECT_EQ(file.sent, 46000.25);
    EXPECT_EQ(Utf8(file.detail), "proofs");
    EXPECT_EQ(Utf8(file.title), "Order 7/B");
    EXPECT_EQ(Utf8(file.pageBase), base);
    EXPECT_EQ(std::string(file.jobSpool.begin(), file.jobSpool.end()), "JOB-LEVEL");
    ASSERT_EQ(file.pages.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const test_support::RIPPageRecord& page = file.pages[i];
        EXPECT_EQ(page.version, 0x0200);
        EXPECT_EQ(page.description, pages[i]->GetDescription());
        EXPECT_EQ(page.copies, i + 1);
        // The 8-pixel picture at 300 dpi.
        EXPECT_DOUBLE_EQ(page.width, pages[i]->GetPrintSize(300, 300).cx);
        EXPECT_GT(page.width, 0);
        ASSERT_GE(page.image.size(), 2u);
        EXPECT_EQ(page.image[0], 0xFF);
        EXPECT_EQ(page.image[1], 0xD8);
        EXPECT_TRUE(page.parts.empty());
    }
    // The page documents stay with the kept file; the spool data's
    // temporary files are gone.
    EXPECT_EQ(FileNames(Documents()), (Events{base + "1.prn", base + "2.prn"}));
    EXPECT_TRUE(FileNames(Temporary()).empty());
}

TEST_F(RIPTask, APagesPictureInTheJobFileKeepsToThePreviewBudget)
{
    // A 12-megapixel photo: 36 MB of pixels.
    MakeScriptedTask();
    WriteFile((dir_ / "photo.jpg").string(), MakeJpeg(TestPicture::Smooth(4000, 3000), 90, 300));
    const BitmapFileItem item = OpenBitmapFile(CString(dir_.wide("photo.jpg")));
    ASSERT_TRUE(item.item);
    Run(Batch(u"Photo"), {std::make_shared<CPageBitmap>(item.item, CString())});
    ASSERT_EQ(events_.back(), "printerFinished");

    const test_support::RIPJobFileContent file = ReadJobFile();
    ASSERT_EQ(file.pages.size(), 1u);
    const std::vector<BYTE>& image = file.pages[0].image;
    EXPECT_LE(image.size(), kPreviewBudget);
    const FileFacts picture = ReadJpegFacts(Bytes(image.begin(), image.end()), true);
    EXPECT_EQ(picture.width, 241);
    EXPECT_EQ(picture.height, 181);
    EXPECT_LE(3u * picture.width * picture.height, kPreviewBudget);
    EXPECT_LE(MaxDifference(picture.picture, TestPicture::Smooth(241, 181)), 12);
}

TEST_F(RIPTask, AJobPagesPictureInTheJobFileShowsItsServedPhotos)
{
    // The fixture's first page, 2 x 1 inches, takes its own bitmaps: green
    // in a lens on the left, blue on the right, both from "@Bitmaps".
    MakeScriptedTask();
    fs::copy_file(fs::path(RASTELO_JOB_FIXTURES) / "layout2.kpj", dir_ / "@layout2.kpj");
    const JobFileItems job = OpenJobFile(CString(dir_.wide("@layout2.kpj")));
    ASSERT_FALSE(job.items.isEmpty());
    Run(Batch(u"Portraits"), {std::make_shared<CPageScript>(job.items.front())});
    ASSERT_EQ(events_.back(), "printerFinished");

    const test_support::RIPJobFileContent file = ReadJobFile();
    ASSERT_EQ(file.pages.size(), 1u);
    const std::vector<BYTE>& image = file.pages[0].image;
    const FileFacts picture = ReadJpegFacts(Bytes(image.begin(), image.end()), true);
    ASSERT_EQ(picture.width, 200);
    ASSERT_EQ(picture.height, 100);
    const auto near = [](const std::uint8_t* bgr, int b, int g, int r) {
        return std::abs(bgr[0] - b) <= 8 && std::abs(bgr[1] - g) <= 8 && std::abs(bgr[2] - r) <= 8;
    };
    EXPECT_TRUE(near(picture.picture.At(50, 50), 0, 200, 0)) << "green on the left";
    EXPECT_TRUE(near(picture.picture.At(150, 50), 200, 0, 0)) << "blue on the right";
}

TEST_F(RIPTask, ABatchWithoutPagesIsAWholeFileOfNoPages)
{
    MakeScriptedTask();
    Run(Batch(u""), {});
    EXPECT_EQ(events_, (Events{"batchStarted", "batchFinished", "printerFinished"}));
    EXPECT_EQ(output_->calls, (Events{"open", "end"}));
    std::string name;
    const test_support::RIPJobFileContent file = ReadJobFile(&name);
    // An empty title: "@" and the number.
    EXPECT_EQ(name.size(), std::string("@_0000.kpj").size());
    EXPECT_TRUE(file.pageTable.empty());
    EXPECT_TRUE(file.jobSpool.empty());
}

TEST_F(RIPTask, AStopDuringTheSecondOfFivePagesEndsThatPageAndLeavesNothing)
{
    TestEvent reached;
    TestEvent go;
    MakeScriptedTask([&](ScriptedOutput& output) {
        output.onPage = [&](int page) {
            if (page == 2) {
                reached.Set();
                go.Wait();
            }
        };
    });
    Start(Batch(u"t"), Pages(5));
    ASSERT_TRUE(reached.Wait());
    // While it is written the file bears a name the print server does not
    // take up.
    for (const std::string& name : FileNames(Rip()))
        EXPECT_FALSE(name[0] == '@' && fs::path(name).extension() == ".kpj") << name;
    // Let the page go on once the stop was asked for: Stop asks first, then
    // delivers events while it waits.
    QTimer::singleShot(0, [&] { go.Set(); });
    task_->Stop();
    EXPECT_FALSE(task_->IsRunning());
    WaitForEnd();

    EXPECT_EQ(events_, (Events{"batchStarted", "page 1 started", "page 1 finished", "page 2 started",
                               "page 2 finished", "batchStopped", "printerFinished"}));
    EXPECT_EQ(output_->calls, (Events{"open", "page 1", "page 2", "end failed"}));
    EXPECT_TRUE(FileNames(Rip()).empty());
    EXPECT_TRUE(FileNames(Documents()).empty());
}

TEST_F(RIPTask, AStopAfterTheLastPageKeepsTheFileAndReportsTheBatchFinished)
{
    // The file is the print server's once kept: reporting the batch
    // stopped would give its source back to be printed again.
    TestEvent reached;
    TestEvent go;
    MakeScriptedTask([&](ScriptedOutput& output) {
        output.onEnd = [&] {
            reached.Set();
            go.Wait();
        };
    });
    Start(Batch(u"t"), Pages(1));
    ASSERT_TRUE(reached.Wait());
    QTimer::singleShot(0, [&] { go.Set(); });
    task_->Stop();
    WaitForEnd();

    EXPECT_EQ(events_, (Events{"batchStarted", "page 1 started", "page 1 finished", "batchFinished",
                               "printerFinished"}));
    EXPECT_EQ(ReadJobFile().pages.size(), 1u);
}

// From the moment its job file is the print server's, a batch's source says
// so itself: a station that dies before it is disposed of must not give the
// job back to be printed again, and a source let go of before the window
// hears of the batch's end is disposed of as printed.
TEST_F(RIPTask, OnlyAKeptJobFileRecordsItsSourcePrinted)
{
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "a page fails" : "kept");
        MakeScriptedTask([fail](ScriptedOutput& output) { output.failPage = fail ? 1 : 0; });
        std::ofstream(dir_ / "source.kpj") << "job";
        std::shared_ptr<CBatch> batch = Batch(u"t");
        // As the batch's end is sent, on the worker, before any receiver
        // of the window's thread runs.
        std::optional<bool> processedAtEnd;
        const auto seeEnd = [&processedAtEnd](std::shared_ptr<CBatch> ended) {
            processedAtEnd = ended->GetSource()->IsProcessed();
        };
        QObject::connect(task_.get(), &CRIPTask::batchFinished, task_.get(), seeEnd, Qt::DirectConnection);
        QObject::connect(task_.get(), &CRIPTask::batchError, task_.get(), seeEnd, Qt::DirectConnection);
        Run(batch, Pages(1));
        ASSERT_TRUE(processedAtEnd.has_value());
        EXPECT_EQ(*processedAtEnd, !fail);
        EXPECT_EQ(IsRecordedPrinted(batch->GetSource()->GetCurrentPath()), !fail);
        DropPrintedRecord(batch->GetSource()->GetCurrentPath());
        fs::remove(dir_ / "source.kpj");
    }
}

// A record folder that takes no record (here a file stands where it
// belongs) keeps no batch from printing; the operator is told once, with
// the folder and what it means for a kill, and again only once a record
// was written in between.
TEST_F(RIPTask, ARecordFolderThatTakesNoRecordIsToldOnceUntilItTakesOneAgain)
{
    TempDir state;
    ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());
    MakeScriptedTask();
    QStringList notices;
    QObject::connect(task_.get(), &CRIPTask::notice, task_.get(), [&](const QString&, const QString& text) { notices.append(text); });
    const struct {
        bool usable;
        bool told;
    } runs[] = {{false, true}, {false, false}, {true, false}, {false, true}};
    for (const auto& run : runs) {
        SCOPED_TRACE(&run - runs);
        std::ofstream(dir_ / "source.kpj") << "job";
        fs::remove_all(state / "rastelo");
        if (!run.usable)
            std::ofstream(state / "rastelo");
        notices.clear();
        std::shared_ptr<CBatch> batch = Batch(u"t");
        Run(batch, Pages(1));
        EXPECT_EQ(events_.back(), "printerFinished");
        EXPECT_EQ(IsRecordedPrinted(batch->GetSource()->GetCurrentPath()), run.usable);
        ASSERT_EQ(notices.size(), run.told ? 1 : 0) << notices.join('\n').toStdString();
        if (run.told) {
            EXPECT_TRUE(notices[0].contains(QString::fromStdString((state / "rastelo/printed").string())))
                << notices[0].toStdString();
            EXPECT_TRUE(notices[0].contains("printed again if the station is killed")) << notices[0].toStdString();
        }
        fs::remove(dir_ / "source.kpj");
    }
}

// The notice that records cannot be kept goes once the record folder can
// take one again, without a batch to record: the owner's cycle asks the
// task, which looks only while the notice is in force. spoil keeps the
// record folder (in state) from taking a record, mend undoes it.
class RecordFolderCheck : public RIPTest {
protected:
    using Change = std::function<void(const fs::path& records)>;

    void ToldUntilMended(const Change& spoil, const Change& mend)
    {
        TempDir state;
        ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());
        const fs::path records = state / "rastelo/printed";
        MakeScriptedTask();
        QStringList told;
        QStringList ended;
        QObject::connect(task_.get(), &CRIPTask::notice, task_.get(),
                         [&](const QString& key, const QString&) { told.append(key); });
        QObject::connect(task_.get(), &CRIPTask::noticeEnded, task_.get(),
                         [&](const QString& key) { ended.append(key); });

        spoil(records);
        std::ofstream(dir_ / "source.kpj") << "job";
        Run(Batch(u"t"), Pages(1));
        ASSERT_EQ(told, QStringList{NoticeKey("records")});
        task_->CheckRecordFolder();
        DeliverWhatTheTaskSent();
        EXPECT_TRUE(ended.isEmpty()) << "withdrawn while no record can be written";

        mend(records);
        task_->CheckRecordFolder();
        DeliverWhatTheTaskSent();
        EXPECT_EQ(ended, QStringList{NoticeKey("records")});
        EXPECT_TRUE(fs::is_directory(records) && fs::is_empty(records)) << "the look leaves nothing behind";

        // With no notice in force nothing is looked at: a look would make
        // the folder again.
        fs::remove_all(state / "rastelo");
        task_->CheckRecordFolder();
        DeliverWhatTheTaskSent();
        EXPECT_FALSE(fs::exists(state / "rastelo"));
        EXPECT_EQ(ended.size(), 1);
        EXPECT_EQ(told.size(), 1);
    }

private:
    // Delivers what the task sent to this thread before now: a call queued
    // behind it arrives last.
    void DeliverWhatTheTaskSent()
    {
        bool delivered = false;
        QMetaObject::invokeMethod(task_.get(), [&delivered] { delivered = true; }, Qt::QueuedConnection);
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

TEST_F(RecordFolderCheck, AFileWhereTheRecordsBelongIsToldUntilItGoes)
{
    ToldUntilMended(
        [](const fs::path& records) {
            fs::create_directories(records.parent_path());
            std::ofstream(records.string());
        },
        [](const fs::path& records) { fs::remove(records); });
}

TEST_F(RecordFolderCheck, AReadOnlyRecordFolderIsToldUntilItIsWritable)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes in a folder whatever its mode";
    ToldUntilMended(
        [](const fs::path& records) {
            fs::create_directories(records);
            fs::permissions(records, fs::perms(0500));
        },
        [](const fs::path& records) { fs::permissions(records, fs::perms(0700)); });
}

// The text names the job and a file to look at: the failed bitmap page's
// own, else the job's.
TEST_F(RIPTask, AFailedRunSaysWhyAndLeavesNothingOfTheBatch)
{
    const struct {
        const char* name;
        std::function<void(ScriptedOutput&)> arrange;
        // Deletes the picture of the first page, so it has no image.
        bool lostPicture;
        Events events;
        // The page whose file the text names (1-based), 0 for the job's.
        int namedPage;
        const char* reason;
    } cases[] = {
        {"the output cannot open", [](ScriptedOutput& o) { o.failOpen = true; }, false,
         {"batchStarted", "batchError", "printerError"}, 0, "The printer is switched off."},
        {"the first page's output fails", [](ScriptedOutput& o) { o.failPage = 1; }, false,
         {"batchStarted", "page 1 started", "page 1 failed", "batchError", "printerError"}, 1, "The paper ran out."},
        {"the second page's output fails", [](ScriptedOutput& o) { o.failPage = 2; }, false,
         {"batchStarted", "page 1 started", "page 1 finished", "page 2 started", "page 2 failed", "batchError",
          "printerError"},
         2, "The paper ran out."},
        {"the first page has no picture", {}, true,
         {"batchStarted", "page 1 started", "page 1 failed", "batchError", "printerError"}, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScriptedTask(c.arrange);
        const int firstPage = 3 * static_cast<int>(&c - cases);
        const QList<std::shared_ptr<CPage>> pages = Pages(3);
        if (c.lostPicture)
            fs::remove(dir_ / ("page" + std::to_string(firstPage) + ".png"));
        std::shared_ptr<CBatch> batch = Batch(u"t");
        const std::weak_ptr<CBatch> held = batch;
        Run(std::move(batch), pages);
        EXPECT_EQ(events_, c.events);
        EXPECT_FALSE(runningAtEnd_);
        const std::string text = Utf8(task_->GetErrorText());
        const fs::path file =
            c.namedPage ? dir_ / ("page" + std::to_string(firstPage + c.namedPage - 1) + ".png") : dir_ / "source.kpj";
        const std::string named = "Job \"t\", file \"" + file.string() + "\": ";
        EXPECT_EQ(text.substr(0, named.size()), named) << text;
        EXPECT_GT(text.size(), named.size()) << text;
        if (c.reason) {
            EXPECT_EQ(text.substr(named.size()), c.reason);
        }
        EXPECT_TRUE(FileNames(Rip()).empty());
        EXPECT_TRUE(FileNames(Documents()).empty());
        // Neither the task nor its output holds the batch: the tree's
        // release gives the source back.
        EXPECT_TRUE(held.expired());
    }
}

// Every file of a batch reaches the disk before its job file is handed
// over; one that cannot fails the batch as a failed write does, and
// nothing of the batch is left.
TEST_F(RIPTask, AnOutputFileThatCannotReachTheDiskFailsTheBatch)
{
    fs::path lost;
    MakeScriptedTask([&](ScriptedOutput& output) {
        output.onEnd = [&] {
            for (const std::string& name : FileNames(Rip()))
                if (name.size() > 6 && name.substr(name.size() - 6) == "#2.spl")
                    lost = Rip() / name;
            fs::remove(lost);
        };
    });
    Run(Batch(u"t"), Pages(2));
    EXPECT_EQ(events_.back(), "printerError");
    EXPECT_EQ(events_[events_.size() - 2], "batchError");
    const std::string text = Utf8(task_->GetErrorText());
    ASSERT_FALSE(lost.empty());
    EXPECT_NE(text.find("The output " + lost.string() + " cannot be written to the disk"), std::string::npos) << text;
    EXPECT_TRUE(FileNames(Rip()).empty());
    EXPECT_TRUE(FileNames(Documents()).empty());
}

TEST_F(RIPTask, AJobFileThatCannotBeCreatedReleasesTheBatch)
{
    RipPath = CString((dir_ / "missing").string().c_str());
    MakeScriptedTask();
    std::shared_ptr<CBatch> batch = Batch(u"t");
    const std::weak_ptr<CBatch> held = batch;
    Run(std::move(batch), Pages(1));
    EXPECT_EQ(events_, (Events{"batchError", "printerError"}));
    EXPECT_FALSE(task_->IsRunning());
    EXPECT_NE(Utf8(task_->GetErrorText()).find("RIPJobFile"), std::string::npos) << Utf8(task_->GetErrorText());
    const std::string named = "Job \"t\", file \"" + (dir_ / "source.kpj").string() + "\": ";
    EXPECT_EQ(Utf8(task_->GetErrorText()).rfind(named, 0), 0u) << Utf8(task_->GetErrorText());
    EXPECT_TRUE(held.expired());
    EXPECT_TRUE(output_->calls.empty());
}

TEST_F(RIPTask, WithoutAnOutputNothingStarts)
{
    MakeTask([] { return nullptr; });
    std::shared_ptr<CBatch> batch = Batch(u"t");
    const std::weak_ptr<CBatch> held = batch;
    Start(std::move(batch), Pages(1));
    EXPECT_FALSE(task_->IsRunning());
    QCoreApplication::processEvents();
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(FileNames(Rip()).empty());
    // The task does not keep a batch it did not start on.
    EXPECT_TRUE(held.expired());
}

TEST_F(RIPTask, TheTaskRunsBatchAfterBatchAndStopsWhenDestroyed)
{
    MakeScriptedTask();
    for (int i = 0; i < 2; ++i) {
        Run(Batch(u"t"), Pages(1));
        EXPECT_EQ(events_.back(), "printerFinished");
    }
    EXPECT_EQ(FileNames(Rip()).size(), 4u);
    // Destroyed during a run: the run stops and nothing of it remains.
    TestEvent reached;
    TestEvent go;
    MakeScriptedTask([&](ScriptedOutput& output) {
        output.onPage = [&](int) {
            reached.Set();
            go.Wait();
        };
    });
    Start(Batch(u"u"), Pages(2));
    ASSERT_TRUE(reached.Wait());
    QTimer::singleShot(0, [&] { go.Set(); });
    task_.reset();
    EXPECT_EQ(FileNames(Rip()).size(), 4u);
}

} // namespace
} // namespace rip_test
