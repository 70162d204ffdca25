// The work cycle with the real tasks: a job put into the hot folder is
// found, claimed, shown in the tree, RIPed into the RIP folder and the
// output folder, and disposed of; the tree and the preview are read at every
// signal of the RIP task. Switching "Ok to RIP" off mid-batch asks whether
// to stop; a stopped batch gives its job back.
#include <QAction>
#include <QMenu>
#include <QSemaphore>

#include <atomic>
#include <fstream>

#include "MainDlgFixture.h"
#include "tazu/foundation/Options.h"
#include "tazu/shell/PreviewCtl.h"
#include "tazu/shell/Resources.h"

namespace {

using Button = QMessageBox::StandardButton;

// Closes each message box as it shows, keeping its text.
class BoxCloser : public QObject {
public:
    BoxCloser() { qApp->installEventFilter(this); }
    ~BoxCloser() override { qApp->removeEventFilter(this); }

    std::vector<std::string> texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show) {
            texts.push_back(box->text().toStdString());
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
        }
        return false;
    }
};

class WorkCycleTest : public MainDlgTest {
protected:
    void SetUp() override
    {
        MainDlgTest::SetUp();
        HotFolders[0].afterPrinting = AfterPrinting::Delete;
        savedOptions_ = GetOptions().Get();
        COptions::Values view = savedOptions_;
        view.ViewSizeWidth = 10;
        view.ViewSizeHeight = 10;
        GetOptions().Set(view);
        CopyJob("layout1.kpj", "@wedding.kpj");
        StartPeer();
    }
    void TearDown() override
    {
        // A worker still held is let go, so the dialog can stop it.
        hold_ = false;
        gate_.release(8);
        MainDlgTest::TearDown();
        GetOptions().Set(savedOptions_);
    }

    // Opens the dialog and counts the passes and runs as they end, after
    // the dialog's own slots have seen them.
    CMainDlg_RIP& OpenCounting()
    {
        CMainDlg_RIP& dialog = Open();
        QObject::connect(&dialog.GetHotTask(), &CHotTask::finished, &dialog, [this] { ++passes_; });
        CRIPTask& rip = dialog.GetRIPTask();
        QObject::connect(&rip, &CRIPTask::printerFinished, &dialog, [this] { ++runs_; });
        QObject::connect(&rip, &CRIPTask::printerError, &dialog, [this] { ++runs_; });
        return dialog;
    }

    // Holds the worker at the start of each page while hold_ is set, until
    // gate_ is released. Connected last, so every receiver connected before
    // has its event queued when the worker waits.
    void HoldPages()
    {
        hold_ = true;
        CRIPTask& rip = dialog_->GetRIPTask();
        QObject::connect(
            &rip, &CRIPTask::pageStarted, &rip,
            [this](std::shared_ptr<CPage>) {
                if (hold_) {
                    held_ = true;
                    gate_.acquire();
                }
            },
            Qt::DirectConnection);
    }

    // Two scan passes: the first sees the job, the second claims it, and
    // its end starts the batch.
    void ScanTwice()
    {
        for (int pass = 1; pass <= 2; ++pass) {
            ASSERT_NE(dialog_->GetHotTimer(), 0) << pass;
            Fire(dialog_->GetHotTimer());
            ASSERT_TRUE(WaitFor([&] { return passes_ == pass; })) << pass;
        }
    }

    // The tree as shown: each item's text and the index of its picture.
    std::string ShownTree() const
    {
        const CPageListCtl& tree = dialog_->GetMonitor().GetTree();
        const auto index = [&](const QTreeWidgetItem* item) {
            const QImage shown = item->icon(0).pixmap(16, 15).toImage();
            for (int i = 0; i < CPageListCtl::kImageCount; ++i)
                if (tree.Image(i).pixmap(16, 15).toImage() == shown)
                    return i;
            return -1;
        };
        std::string text;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* batch = tree.topLevelItem(i);
            text += Text(batch->text(0)) + "[" + std::to_string(index(batch)) + "]";
            for (int j = 0; j < batch->childCount(); ++j)
                text += " " + Text(batch->child(j)->text(0)) + "[" + std::to_string(index(batch->child(j))) + "]";
        }
        return text;
    }

    // Whether the preview shows more than its ground.
    bool PreviewShowsAPage() const
    {
        const QImage picture = dialog_->GetMonitor().GetPreview().Render(QSize(120, 120));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != CPreviewScriptCtl::kBackground)
                    return true;
        return false;
    }

    std::string Light() const
    {
        switch (dialog_->GetStatusIconId()) {
        case IDI_STATUS_IDLE: return "red";
        case IDI_STATUS_RIPPING: return "green";
        case IDI_STATUS_HELD: return "amber";
        default: return "none";
        }
    }

    COptions::Values savedOptions_;
    int passes_ = 0;
    int runs_ = 0;
    std::atomic<bool> hold_{false};
    std::atomic<bool> held_{false};
    QSemaphore gate_;
};

TEST_F(WorkCycleTest, AJobIsFoundRIPedShownAndDisposedOf)
{
    CMainDlg_RIP& dialog = OpenCounting();
    std::vector<std::string> seen;
    const auto record = [&](const std::string& what, bool preview) {
        if (!dialog_)
            return; // the dialog's end
        seen.push_back(what + ": " + ShownTree() + (preview ? " +preview" : ""));
        Shot(dialog, std::to_string(seen.size()) + "-" + what);
    };
    CRIPTask& rip = dialog.GetRIPTask();
    QObject::connect(&rip, &CRIPTask::batchStarted, &dialog, [&](std::shared_ptr<CBatch>) {
        record("batch started", false);
        EXPECT_EQ(Light(), "green");
        for (int id : {CPageMonitorDlg::IDC_SOURCE, CPageMonitorDlg::IDC_SENT_BY})
            seen.push_back(Text(FindControl<QLabel>(&dialog.GetMonitor(), id)->text()));
    });
    // Each page is held at its start until its preview has been read: the
    // worker lets go of the page's miniature once the page is RIPed.
    QObject::connect(&rip, &CRIPTask::pageStarted, &dialog, [&](std::shared_ptr<CPage>) {
        record("page started", PreviewShowsAPage());
        gate_.release();
    });
    QObject::connect(&rip, &CRIPTask::pageFinished, &dialog,
                     [&](std::shared_ptr<CPage>) { record("page finished", false); });
    QObject::connect(&rip, &CRIPTask::batchFinished, &dialog, [&](std::shared_ptr<CBatch>) {
        record("batch finished", dialog.GetMonitor().GetPreview().IsActive());
    });
    HoldPages();

    ScanTwice();
    ASSERT_TRUE(WaitFor([&] { return runs_ == 1; }));
    ASSERT_TRUE(WaitIdle());

    EXPECT_EQ(seen, (std::vector<std::string>{
                        "batch started: Hot - School 2024[9] Sheet A[0] Sheet B[0]",
                        "Hot - School 2024 [Order 17]",
                        "@",
                        "page started: Hot - School 2024[9] Sheet A[3] Sheet B[0] +preview",
                        "page finished: Hot - School 2024[9] Sheet A[2] Sheet B[0]",
                        "page started: Hot - School 2024[9] Sheet A[2] Sheet B[3] +preview",
                        "page finished: Hot - School 2024[9] Sheet A[2] Sheet B[2]",
                        "batch finished: ",
                    }));
    EXPECT_EQ(Light(), "red");
    EXPECT_TRUE(dialog.IsOkToRIP());
    // Printed: the job file is deleted; the RIP folder holds the RIP job
    // file for the print server with a picture of each page beside it.
    EXPECT_TRUE(HotFiles().empty());
    EXPECT_EQ(FolderNames(rip_.path()).size(), 3u);
    // The batch's end runs the cycle: nothing left to RIP, a scan at once.
    EXPECT_TRUE(WaitFor([&] { return passes_ == 3; }));
}

// The notice that records cannot be kept leaves the Monitor tab at the
// cycle's next tick once a record can be written again, with no batch to
// record.
TEST_F(WorkCycleTest, TheRecordsNoticeGoesAtTheNextTickOnceRecordsCanBeKept)
{
    TempDir state;
    ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());
    std::ofstream(state / "rastelo");
    CMainDlg_RIP& dialog = OpenCounting();
    const auto toldOfRecords = [&] {
        for (const QString& notice : dialog.GetMonitor().GetNotices())
            if (notice.contains("cannot keep its records"))
                return true;
        return false;
    };
    ScanTwice();
    ASSERT_TRUE(WaitFor([&] { return runs_ == 1; }));
    ASSERT_TRUE(WaitFor([&] { return passes_ == 3; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(toldOfRecords());

    fs::remove(state / "rastelo");
    ASSERT_NE(dialog.GetHotTimer(), 0);
    Fire(dialog.GetHotTimer());
    EXPECT_TRUE(WaitFor([&] { return !toldOfRecords(); }));
}

} // namespace

// "Ok to RIP" switched off while a batch is RIPed asks whether to stop it:
// Cancel keeps the switch on and the batch running, No lets the batch end
// and starts nothing after it (the amber light meanwhile), Yes stops the
// batch, whose job goes back to the hot folder under its own name.
TEST_F(WorkCycleTest, SwitchingOkToRIPOffMidBatchAsksWhetherToStop)
{
    const struct {
        Button answer;
        bool boxChecked;
        const char* lightWhileRunning; // "" when the batch no longer runs
        std::vector<std::string> hotAfter;
        size_t ripFilesAfter;
        bool cycleGoesOn;
    } cases[] = {
        {QMessageBox::Cancel, true, "green", {}, 3, true},
        {QMessageBox::No, false, "amber", {}, 3, false},
        {QMessageBox::Yes, false, "", {"@wedding.kpj"}, 0, false},
    };
    for (const auto& c : cases) {
        const std::string name = c.answer == QMessageBox::Cancel ? "cancel" : c.answer == QMessageBox::No ? "no" : "yes";
        SCOPED_TRACE(name);
        dialog_.reset();
        for (const std::string& file : FolderNames(rip_.path()))
            fs::remove(rip_.path() / file);
        CopyJob("layout1.kpj", "@wedding.kpj");
        passes_ = runs_ = 0;
        held_ = false;
        CMainDlg_RIP& dialog = OpenCounting();
        HoldPages();
        ScanTwice();
        ASSERT_TRUE(WaitFor([&] { return held_.load(); }));
        ASSERT_TRUE(dialog.GetRIPTask().IsRunning());

        // Yes stops the batch, waiting for the worker: it goes on once the
        // stop is asked for.
        std::function<void()> release;
        if (c.answer == QMessageBox::Yes)
            release = [this] {
                hold_ = false;
                gate_.release(2);
            };
        const std::string asked = ClickOkToRIPAnswering(c.answer, release);
        EXPECT_EQ(asked, "Do you want to stop RIPing the batch?");
        EXPECT_EQ(OkBox()->isChecked(), c.boxChecked);
        EXPECT_EQ(dialog.IsOkToRIP(), c.boxChecked);
        if (*c.lightWhileRunning) {
            EXPECT_TRUE(dialog.GetRIPTask().IsRunning());
            EXPECT_EQ(Light(), c.lightWhileRunning);
            Shot(dialog, "switched-off-" + name);
            if (!c.boxChecked) {
                // Close while a batch runs: a beep, the dialog stays, but
                // its connection is closed.
                dialog.close();
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_FALSE(dialog.IsConnected());
            }
            hold_ = false;
            gate_.release(2);
        }
        ASSERT_TRUE(WaitFor([&] { return runs_ == 1; }));
        ASSERT_TRUE(WaitIdle());
        QCoreApplication::processEvents();
        EXPECT_EQ(Light(), "red");
        EXPECT_EQ(dialog.GetMonitor().GetTree().topLevelItemCount(), 0);
        EXPECT_EQ(HotFiles(), c.hotAfter);
        EXPECT_EQ(FolderNames(rip_.path()).size(), c.ripFilesAfter);
        if (c.cycleGoesOn) {
            EXPECT_TRUE(WaitFor([&] { return passes_ == 3; }));
        } else {
            EXPECT_EQ(passes_, 2);
            EXPECT_EQ(dialog.GetHotTimer(), 0);
        }
        ASSERT_TRUE(WaitIdle());
    }
}

// No batch starts on settings that were not received; a page that fails
// marks its page and batch and switches "Ok to RIP" off, and the RIP task's
// error is shown in a message box.
TEST_F(WorkCycleTest, NoBatchStartsWithoutSettingsAndAFailedPageStopsTheChain)
{
    BoxCloser boxes;
    CMainDlg_RIP& dialog = OpenCounting();
    const auto batch = MakeBatch(u"loose job");
    const auto page = MakePage(batch, u"Page 1");
    dialog.AddBatchToMonitor(batch, {page});

    // The server answers, but without its settings.
    peer_->SetAnswer(peer::Procedure::GetPrintSettings, peer::Answer::WithStatus(5));
    dialog.RunCycle();
    EXPECT_FALSE(dialog.GetRIPTask().IsRunning());
    EXPECT_EQ(batch->GetState(), CBatch::STATE_NEW);
    EXPECT_EQ(Text(dialog.windowTitle()), "Rastelo");
    ASSERT_NE(dialog.GetReconnectTimer(), 0);
    EXPECT_FALSE(dialog.StartNextBatch());

    // Settings again: the reconnect timer's cycle starts the batch.
    peer_->SetAnswer(peer::Procedure::GetPrintSettings, peer::Answer{});
    Fire(dialog.GetReconnectTimer());
    ASSERT_TRUE(WaitFor([&] { return runs_ == 1; }));
    ASSERT_TRUE(WaitIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(page->GetState(), CPage::STATE_ERROR);
    EXPECT_EQ(batch->GetState(), CBatch::STATE_ERROR);
    EXPECT_FALSE(dialog.IsOkToRIP());
    EXPECT_FALSE(OkBox()->isChecked());
    EXPECT_EQ(Light(), "red");
    EXPECT_EQ(dialog.GetMonitor().GetTree().topLevelItemCount(), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0].rfind("RIP Error: ", 0), 0u) << boxes.texts[0];
    EXPECT_GT(boxes.texts[0].size(), std::string("RIP Error: ").size());
    // Nothing chains on: the first scan's timer, still armed, checks the
    // switch and scans nothing of the folder that holds a job.
    ASSERT_NE(dialog.GetHotTimer(), 0);
    Fire(dialog.GetHotTimer());
    EXPECT_EQ(dialog.GetHotTimer(), 0);
    EXPECT_FALSE(dialog.GetHotTask().IsRunning());
    QCoreApplication::processEvents();
    EXPECT_EQ(passes_, 0);
    EXPECT_EQ(HotFiles(), std::vector<std::string>{"@wedding.kpj"});
}

// While a batch is RIPed the File menu greys "Setup RIP" and "Exit", and
// Exit and the setup are refused; once it has ended they are open again.
TEST_F(WorkCycleTest, WhileABatchRunsSetupAndExitAreRefused)
{
    CMainDlg_RIP& dialog = OpenCounting();
    HoldPages();
    ScanTwice();
    ASSERT_TRUE(WaitFor([&] { return held_.load(); }));
    const auto action = [&](int id) { return dialog.findChild<QAction*>(QString::number(id)); };
    auto* file = qobject_cast<QMenu*>(action(CMainDlg_RIP::ID_SETUP_RIP)->parent());
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    EXPECT_FALSE(action(CMainDlg_RIP::ID_SETUP_RIP)->isEnabled());
    EXPECT_FALSE(action(CMainDlg_RIP::ID_APP_EXIT)->isEnabled());
    EXPECT_TRUE(action(CMainDlg_RIP::ID_OPTIONS)->isEnabled());

    // Triggered all the same (a shortcut): a beep, no setup dialog, no end.
    QTimer watcher;
    bool modal = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QWidget* shown = QApplication::activeModalWidget()) {
            modal = true;
            shown->close();
        }
    });
    watcher.start(0);
    action(CMainDlg_RIP::ID_SETUP_RIP)->trigger();
    action(CMainDlg_RIP::ID_APP_EXIT)->trigger();
    watcher.stop();
    EXPECT_FALSE(modal);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.GetRIPTask().IsRunning());

    hold_ = false;
    gate_.release(2);
    ASSERT_TRUE(WaitFor([&] { return runs_ == 1; }));
    emit file->aboutToShow();
    EXPECT_TRUE(action(CMainDlg_RIP::ID_SETUP_RIP)->isEnabled());
    EXPECT_TRUE(action(CMainDlg_RIP::ID_APP_EXIT)->isEnabled());
    ASSERT_TRUE(WaitIdle());
}
