// The RIP setup dialog driven as an operator would: its controls, the
// globals it shows and stores, the connection test and the folder browser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/dialog_driver.h"
#include "support/print_server_peer.h"
#include "tazu/printserver/PrintServerBinding.h"
#include "tazu/printserver/RIPSettings.h"
#include "tazu/shell/RIPSetupDlg.h"

namespace {

using peer::Answer;
using peer::Procedure;

// Each test starts and ends with the RIP server name and path empty and the path choice at 1. The
// dialog reads these values when opened and writes them on OK.
class RIPSetupDialog : public RpcFixture {
protected:
    void SetUp() override
    {
        RpcFixture::SetUp();
        RipServerName.Empty();
        RipPath.Empty();
        RipPathChoice = 1;
    }
    void TearDown() override
    {
        dialog_.reset();
        // Releases every binding use still counted, so a binding acquired in one test does not
        // carry into the next.
        while (RipBindingUses > 0)
            ReleaseRpcBinding();
        RipServerName.Empty();
        RipPath.Empty();
        RipPathChoice = 1;
        RpcFixture::TearDown();
    }

    void Open()
    {
        dialog_ = std::make_unique<CRIPSetupDlg>();
        dialog_->show();
    }

    template <class T>
    T* Control(int id)
    {
        return FindControl<T>(dialog_.get(), id);
    }
    std::string Text(int id) { return Control<QLineEdit>(id)->text().toStdString(); }
    void Type(int id, const char* text) { TypeInto(Control<QLineEdit>(id), text); }
    void Click(int id) { ClickButton(Control<QAbstractButton>(id)); }

    // Clicks Test and returns the text of the message box it shows, closing
    // it with OK.
    std::string Test()
    {
        // This text stays as it is if no message box appears, so the caller's check fails with a
        // readable text.
        std::string shown = "(no message box)";
        // Click blocks in the message box's modal loop. The zero-delay timer fires inside that
        // loop, reads the box and presses OK so that Click can return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), "AfxMessageBox");
            EXPECT_EQ(box->buttons().size(), 1);
            shown = box->text().toStdString();
            box->button(QMessageBox::Ok)->click();
        });
        Click(CRIPSetupDlg::IDC_TEST);
        // No override cursor may be left once the test button's work is done.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        return shown;
    }

    std::unique_ptr<CRIPSetupDlg> dialog_;
};

TEST_F(RIPSetupDialog, CaptionsAndControls)
{
    Open();
    EXPECT_EQ(dialog_->windowTitle().toStdString(), "RIP Setup");
    // The dialog is named by its resource id, just as its controls are named by theirs.
    EXPECT_EQ(dialog_->objectName(), "222");
    const struct {
        int id;
        const char* text;
    } buttons[] = {
        {1212, "&Test"}, {1213, "As &specified by Dunmerrow"}, {1214, "&Explicit:"}, {1172, "..."}, {1, "OK"},
        {2, "Cancel"},
    };
    for (const auto& b : buttons)
        EXPECT_EQ(Control<QAbstractButton>(b.id)->text().toStdString(), b.text);
    Control<QLineEdit>(1211);
    Control<QLineEdit>(1171);

    std::vector<std::string> groups;
    for (QGroupBox* box : dialog_->findChildren<QGroupBox*>())
        groups.push_back(box->title().toStdString());
    EXPECT_EQ(groups, (std::vector<std::string>{"Dunmerrow Connection", "Output path"}));
    std::vector<std::string> labels;
    for (QLabel* label : dialog_->findChildren<QLabel*>())
        labels.push_back(label->text().toStdString() + " -> " + label->buddy()->objectName().toStdString());
    EXPECT_EQ(labels, std::vector<std::string>{"Computer &name: -> 1211"});
}

TEST_F(RIPSetupDialog, ShowsTheGlobalsAndOkStoresTheFields)
{
    // Choice 1 checks the Explicit button and 0 checks the server-specified one. Each case clicks
    // the other button, so OK stores the opposite choice.
    const struct {
        BYTE choice;
        int checked;
        int click;
        BYTE stored;
    } cases[] = {
        {1, 1214, 1213, 0},
        {0, 1213, 1214, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checked);
        // The globals are set before Open because the dialog reads them when it opens.
        RipServerName = u"PRINTSRV";
        RipPath = u"/srv/rip";
        RipPathChoice = c.choice;
        Open();
        EXPECT_EQ(Text(1211), "PRINTSRV");
        EXPECT_EQ(Text(1171), "/srv/rip");
        EXPECT_TRUE(Control<QRadioButton>(c.checked)->isChecked());

        Type(1211, "OTHER");
        Type(1171, "/tmp/out");
        Click(c.click);
        Click(1);
        EXPECT_EQ(dialog_->result(), QDialog::Accepted);
        EXPECT_EQ(RipServerName, CString(u"OTHER"));
        EXPECT_EQ(RipPath, CString(u"/tmp/out"));
        EXPECT_EQ(RipPathChoice, c.stored);

        // Reopened, the dialog shows the choice made.
        Open();
        EXPECT_TRUE(Control<QRadioButton>(c.click)->isChecked());
    }
}

TEST_F(RIPSetupDialog, CancelAndEscapeChangeNothing)
{
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "cancel");
        RipServerName = u"PRINTSRV";
        RipPath = u"/srv/rip";
        RipPathChoice = 1;
        Open();
        Type(1211, "OTHER");
        Type(1171, "/tmp/out");
        Click(1213);
        if (escape)
            QTest::keyClick(dialog_.get(), Qt::Key_Escape);
        else
            Click(2);
        EXPECT_EQ(dialog_->result(), QDialog::Rejected);
        EXPECT_EQ(RipServerName, CString(u"PRINTSRV"));
        EXPECT_EQ(RipPath, CString(u"/srv/rip"));
        EXPECT_EQ(RipPathChoice, 1);
    }
}

TEST_F(RIPSetupDialog, TestTellsWhatItFound)
{
    const struct {
        const char* name;
        std::function<void(RIPSetupDialog&)> arrange;
        const char* computer;
        const char* message;
    } cases[] = {
        {"running", [](RIPSetupDialog& t) { t.StartLocalPeer(); }, "", "Dunmerrow is running and communicating."},
        {"ping answered with status 3",
         [](RIPSetupDialog& t) { t.StartLocalPeer().SetAnswer(Procedure::Ping, Answer::WithStatus(3)); }, "",
         "Error (3)."},
        {"no answer from the computer", [](RIPSetupDialog&) { SetPipePort(ClosedPort()); }, "127.0.0.1",
         "Either Dunmerrow is not running or the Dunmerrow computer name is incorrect."},
        {"not a computer name", [](RIPSetupDialog&) {}, "two words",
         "The Dunmerrow computer name is possibly incorrect."},
        {"running on a named computer", [](RIPSetupDialog& t) { t.StartTcpPeer(); }, "127.0.0.1",
         "Dunmerrow is running and communicating."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Arranging runs before Open, so a peer started here is already listening when Test is
        // clicked.
        c.arrange(*this);
        Open();
        Type(1211, c.computer);
        EXPECT_EQ(Test(), c.message);
        // Testing stores nothing.
        EXPECT_TRUE(RipServerName.IsEmpty());
        // peer_ is the fixture's running peer, if any. It is stopped and dropped so the next case
        // starts without one.
        if (peer_) {
            peer_->Stop();
            peer_.reset();
        }
    }
}

TEST_F(RIPSetupDialog, TestingAnotherComputerLeavesTheConnectionAlone)
{
    peer::PrintServerPeer& server = StartLocalPeer();
    // A null name binds to the local peer, giving the shared binding with one use counted.
    AcquireRpcBinding(nullptr);
    const RPC_BINDING_HANDLE shared = RipBinding;
    Open();
    SetPipePort(ClosedPort());
    Type(1211, "127.0.0.1");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Test(), "Either Dunmerrow is not running or the Dunmerrow computer name is incorrect.");
    // The shared binding is neither replaced nor released, and it still reaches the peer. The
    // peer's single call is this ping, so the failed tests never reached it.
    EXPECT_EQ(RipBinding, shared);
    EXPECT_EQ(RipBindingUses, 1);
    EXPECT_EQ(rpc::printserver::Ping(RipBinding), 0);
    EXPECT_EQ(server.Calls().size(), 1u);
}

TEST_F(RIPSetupDialog, BrowsePutsTheChosenFolderIntoThePath)
{
    // pipes_ is the fixture's scratch folder. The browser starts on it, and its new subfolder is
    // the one chosen.
    std::filesystem::create_directory(pipes_ / "out");
    const QString start = QString::fromStdString(pipes_.path().string());
    const QString chosen = QString::fromStdString((pipes_ / "out").string());
    RipPath = CString(start);
    Open();
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "chosen" : "cancelled");
        // The file dialog runs modally inside the button click. This timer fires in its loop and
        // either rejects the dialog or picks the folder and accepts it.
        QTimer::singleShot(0, [&] {
            auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(browser, nullptr);
            EXPECT_EQ(browser->windowTitle().toStdString(), "Path to put ripped files into");
            if (!accept) {
                browser->reject();
                return;
            }
            browser->selectFile(chosen);
            // accept is invoked as a slot by name, closing the browser the way OK does.
            QMetaObject::invokeMethod(browser, "accept");
        });
        QTest::mouseClick(Control<QPushButton>(1172), Qt::LeftButton);
        // A cancelled browse leaves the path field at its start, and an accepted one puts the
        // chosen folder in it.
        EXPECT_EQ(QString::fromStdString(Text(1171)), accept ? chosen : start);
    }
    // The folder is taken only with OK.
    EXPECT_EQ(RipPath, CString(start));
}

} // namespace
