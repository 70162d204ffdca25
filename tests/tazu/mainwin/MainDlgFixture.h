// The main dialog against the print server's peer on a pipe of a temporary
// folder, with a hot folder, a RIP folder and an image output folder of its
// own. Timers are fired by sending their events, so no test waits for one.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "MainWinFixture.h"
#include "platform/rpc/print_server.h"
#include "platform/win32/system_info.h"
#include "support/dialog_driver.h"
#include "support/guard.h"
#include "tazu/foundation/Hot.h"
#include "tazu/printserver/RIPSettings.h"
#include "tazu/shell/MainDlgRIP.h"
#include "tazu/shell/PageHotDlg.h"
#include "tazu/shell/PageListCtl.h"
#include "tazu/shell/PageMonitorDlg.h"
#include "tazu/task/HotTask.h"
#include "tazu/task/RIPTask.h"
#include "tools/printserver/PrintServerPeer.h"
#include "tools/settingswriter/SettingsEncoder.h"

class MainDlgTest : public MainWinTest {
protected:
    static constexpr const char* kStation = "STATIONM";
    // The station's lock of its hot folder, held while the dialog's task
    // lives.
    static constexpr const char* kHotLock = "~#STATIONM.lock";

    // The names in the hot folder but the station's lock.
    std::vector<std::string> HotFiles() const
    {
        std::vector<std::string> names = FolderNames(hot_.path());
        std::erase(names, std::string(kHotLock));
        return names;
    }

    void SetUp() override
    {
        MainWinTest::SetUp();
        saved_ = rpc::GetDefaultTimeouts();
        rpc::SetDefaultTimeouts({kGuardMs, kGuardMs});
        RipServerName.Empty();
        RipPath = CString(rip_.path().string().c_str());
        HotPeriod = 600;
        HotEnabled = true;
        HotFolders.clear();
        CHotFolder folder;
        folder.path = CString(hot_.path().string().c_str());
        folder.description = u"Hot";
        folder.afterPrinting = AfterPrinting::None;
        HotFolders.append(folder);
        content_.outputKind = settingswriter::kOutputImageFiles;
        content_.targetPrinterName = u"Proof Station";
        content_.outputFolder = out_.path().u16string();
        content_.fileNamePrefix = u"out";
    }
    void TearDown() override
    {
        dialog_.reset();
        if (peer_)
            peer_->Stop();
        HotFolders.clear();
        rpc::SetDefaultTimeouts(saved_);
    }

    peer::PrintServerPeer& StartPeer()
    {
        if (peer_)
            peer_->Stop();
        peer_ = std::make_unique<peer::PrintServerPeer>();
        peer_->SetSettingsBlock(settingswriter::EncodeSettingsBlock(content_));
        peer_->ListenLocal((pipes_.path() / "kw_rastelo").string());
        return *peer_;
    }

    // Makes the dialog and shows it: it connects and refreshes at once.
    CMainDlg_RIP& Open()
    {
        dialog_ = std::make_unique<CMainDlg_RIP>();
        dialog_->resize(720, 600);
        dialog_->show();
        return *dialog_;
    }

    // What the timer's running out does.
    void Fire(int timer)
    {
        ASSERT_NE(timer, 0);
        QTimerEvent event(timer);
        QApplication::sendEvent(dialog_.get(), &event);
    }

    // The number of hot passes the open dialog starts from now on. It is
    // kept by the fixture: the dialog's end delivers the signals of a pass
    // still under way, after the test's own variables are gone.
    const int& CountHotPasses()
    {
        hotPasses_ = 0;
        QObject::connect(&dialog_->GetHotTask(), &CHotTask::started, dialog_.get(), [this] { ++hotPasses_; });
        return hotPasses_;
    }

    QCheckBox* OkBox() { return FindControl<QCheckBox>(dialog_.get(), CMainDlg_RIP::IDC_OK_TO_RIP); }
    void ClickOkToRIP() { ClickButton(OkBox()); }

    // Clicks "Ok to RIP" and answers the question it asks with the button
    // (none: no question is expected, and one asked is cancelled); then
    // runs afterAnswer from the events. The question's text, or "(no
    // question)".
    std::string ClickOkToRIPAnswering(std::optional<QMessageBox::StandardButton> answer,
                                      std::function<void()> afterAnswer = {})
    {
        std::string asked = "(no question)";
        QTimer answerer;
        answerer.setSingleShot(true);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked = box->text().toStdString();
            Shot(*box, "stop-question");
            box->button(answer.value_or(QMessageBox::Cancel))->click();
            if (afterAnswer)
                QTimer::singleShot(0, afterAnswer);
        });
        answerer.start(0);
        ClickOkToRIP();
        return asked;
    }

    // How many calls of the procedure the peer received.
    size_t Count(peer::Procedure procedure) const
    {
        const std::vector<peer::CallRecord> calls = peer_->Calls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const peer::CallRecord& call) {
            return call.procedure == procedure;
        }));
    }

    bool WaitIdle()
    {
        return WaitFor([&] { return !dialog_->GetHotTask().IsRunning() && !dialog_->GetRIPTask().IsRunning(); });
    }

    void CopyJob(const std::string& fixture, const std::string& name)
    {
        fs::copy_file(kJobFixtures / fixture, hot_.path() / name, fs::copy_options::overwrite_existing);
    }

    ScopedEnvironment station_{kComputerNameVariable, kStation};
    TempDir pipes_;
    ScopedEnvironment pipeFolder_{"RASTELO_PIPE_DIR", pipes_.path().string()};
    TempDir hot_;
    TempDir rip_;
    TempDir out_;
    settingswriter::SettingsContent content_;
    rpc::Timeouts saved_{};
    std::unique_ptr<peer::PrintServerPeer> peer_;
    std::unique_ptr<CMainDlg_RIP> dialog_;
    int hotPasses_ = 0;
};
