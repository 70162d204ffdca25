// The main dialog: its connection to the print server and the title, the
// "Ok to RIP" switch and the status light, the two timers of the work
// cycle, and the tabs.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QHelpEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "MainDlgFixture.h"
#include "tazu/shell/Resources.h"

namespace {

using peer::Procedure;

TEST_F(MainDlgTest, OpensConnectedWithTheOutputInTheTitleAndTheFirstScanArmed)
{
    StartPeer();
    CMainDlg_RIP& dialog = Open();
    EXPECT_EQ(dialog.objectName(), "202");
    EXPECT_TRUE(dialog.IsConnected());
    EXPECT_TRUE(dialog.IsOkToRIP());
    EXPECT_TRUE(OkBox()->isChecked());
    EXPECT_EQ(Text(dialog.windowTitle()), "Rastelo: Proof Station");
    ASSERT_GE(peer_->Calls().size(), 2u);
    EXPECT_EQ(peer_->Calls()[0].procedure, Procedure::OpenSession);
    EXPECT_EQ(peer_->Calls()[0].computer, kStation);
    EXPECT_EQ(Count(Procedure::GetPrintSettings), 1u);
    // The first scan comes 10 s after the start, whatever the period.
    EXPECT_NE(dialog.GetHotTimer(), 0);
    EXPECT_EQ(dialog.GetHotTimerInterval(), 10000);
    EXPECT_EQ(dialog.GetReconnectTimer(), 0);
    EXPECT_EQ(dialog.GetStatusIconId(), UINT(IDI_STATUS_IDLE));
    EXPECT_EQ(Text(FindControl<QLabel>(&dialog, CMainDlg_RIP::IDC_SERVER_LABEL)->text()), "Dunmerrow");
    Shot(dialog, "main-idle");

    // The tabs: each page shows only under its own tab.
    auto* tabs = FindControl<QTabBar>(&dialog, CMainDlg_RIP::IDC_TABS);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(Text(tabs->tabText(0)), " Monitor ");
    EXPECT_EQ(Text(tabs->tabText(1)), " Automatic Settings ");
    EXPECT_TRUE(dialog.GetMonitor().isVisible());
    EXPECT_FALSE(dialog.GetHotPage().isVisible());
    tabs->setCurrentIndex(1);
    EXPECT_EQ(dialog.GetCurrentTab(), 1);
    EXPECT_FALSE(dialog.GetMonitor().isVisible());
    EXPECT_TRUE(dialog.GetHotPage().isVisible());
    Shot(dialog, "main-hot-tab");
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(dialog.GetMonitor().isVisible());
}

TEST_F(MainDlgTest, TheTitleNamesTheServerAndTheOutput)
{
    const struct {
        const char16_t* server;
        BYTE outputKind;
        const char16_t* target;
        const char* title;
    } cases[] = {
        {u"", settingswriter::kOutputImageFiles, u"Proof Station", "Rastelo: Proof Station"},
        {u"", settingswriter::kOutputImageFiles, u"", "Rastelo"},
        // Not reached (nothing listens there): the defaults name no output.
        {u"127.0.0.1", settingswriter::kOutputImageFiles, u"Proof Station", "Rastelo - 127.0.0.1"},
    };
    StartPeer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        RipServerName = c.server;
        content_.outputKind = c.outputKind;
        content_.targetPrinterName = c.target;
        peer_->SetSettingsBlock(settingswriter::EncodeSettingsBlock(content_));
        if (!RipServerName.IsEmpty())
            rpc::SetDefaultTimeouts({300, 300});
        Open();
        EXPECT_EQ(Text(dialog_->windowTitle()), c.title);
        dialog_.reset();
    }
}

// Unreachable, the station says nothing, works on the defaults and tries
// again every 10 s; the first refresh that succeeds takes up the cycle.
TEST_F(MainDlgTest, AnUnreachableServerIsTriedAgainByTheReconnectTimer)
{
    CMainDlg_RIP& dialog = Open();
    const int& passes = CountHotPasses();
    EXPECT_FALSE(dialog.IsConnected());
    EXPECT_EQ(Text(dialog.windowTitle()), "Rastelo");
    EXPECT_NE(dialog.GetReconnectTimer(), 0);
    EXPECT_EQ(dialog.GetHotTimer(), 0) << "no scan before the settings are there";
    Shot(dialog, "main-unreachable");

    // Still unreachable: armed again.
    Fire(dialog.GetReconnectTimer());
    EXPECT_NE(dialog.GetReconnectTimer(), 0);
    EXPECT_EQ(passes, 0);

    StartPeer();
    Fire(dialog.GetReconnectTimer());
    EXPECT_TRUE(dialog.IsConnected());
    EXPECT_EQ(dialog.GetReconnectTimer(), 0);
    EXPECT_EQ(Text(dialog.windowTitle()), "Rastelo: Proof Station");
    // Nothing to RIP: the cycle goes on with a scan pass.
    EXPECT_TRUE(WaitFor([&] { return passes == 1; }));
    EXPECT_TRUE(WaitIdle());

    // The peer stopped: the next refresh fails, tries a fresh connection at
    // once and arms the reconnect timer; restarted, it is reconnected.
    peer_->Stop();
    dialog.RunCycle();
    EXPECT_FALSE(dialog.IsConnected());
    EXPECT_NE(dialog.GetReconnectTimer(), 0);
    EXPECT_EQ(Text(dialog.windowTitle()), "Rastelo");
    StartPeer();
    Fire(dialog.GetReconnectTimer());
    EXPECT_TRUE(dialog.IsConnected());
    EXPECT_EQ(Count(Procedure::OpenSession), 1u) << "a new connection on the new peer";
    EXPECT_EQ(dialog.GetReconnectTimer(), 0);
}

// With "Ok to RIP" off the reconnect timer only keeps the connection: it
// starts no scan pass (which would claim a job nobody prints).
TEST_F(MainDlgTest, WithOkToRIPOffTheReconnectTimerOnlyReconnects)
{
    CMainDlg_RIP& dialog = Open();
    const int& passes = CountHotPasses();
    EXPECT_EQ(ClickOkToRIPAnswering(std::nullopt), "(no question)");
    EXPECT_FALSE(dialog.IsOkToRIP());
    ASSERT_NE(dialog.GetReconnectTimer(), 0);

    StartPeer();
    Fire(dialog.GetReconnectTimer());
    EXPECT_TRUE(dialog.IsConnected());
    EXPECT_EQ(dialog.GetReconnectTimer(), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.GetHotTask().IsRunning());
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(dialog.GetHotTimer(), 0);

    // Switched on again, the cycle runs at once.
    ClickOkToRIP();
    EXPECT_TRUE(dialog.IsOkToRIP());
    EXPECT_TRUE(WaitFor([&] { return passes == 1; }));
    EXPECT_TRUE(WaitIdle());
}

// The period field re-arms the scan timer while "Ok to RIP" is on, with 10 s
// for 0 or less, at most a day, and leaves an unchanged interval running.
TEST_F(MainDlgTest, ThePeriodArmsTheScanTimerOnlyWhileOkToRIPIsOn)
{
    StartPeer();
    CMainDlg_RIP& dialog = Open();
    const struct {
        int period;
        int interval;
    } cases[] = {{30, 30000}, {0, 10000}, {-5, 10000}, {86400, 86400000}, {INT_MAX, 86400000}, {1, 1000}};
    for (const auto& c : cases) {
        HotPeriod = c.period;
        dialog.ArmHotTimer();
        EXPECT_NE(dialog.GetHotTimer(), 0) << c.period;
        EXPECT_EQ(dialog.GetHotTimerInterval(), c.interval) << c.period;
    }
    const int running = dialog.GetHotTimer();
    dialog.ArmHotTimer();
    EXPECT_EQ(dialog.GetHotTimer(), running) << "the same interval leaves the timer running";

    // Typed into the period field.
    auto* period = FindControl<QLineEdit>(&dialog.GetHotPage(), CPageHotDlg::IDC_PERIOD);
    TypeInto(period, "45");
    EXPECT_EQ(dialog.GetHotTimerInterval(), 45000);

    // Off: the scan timer stops, and a changed period does not arm it.
    ClickOkToRIPAnswering(std::nullopt);
    EXPECT_EQ(dialog.GetHotTimer(), 0);
    TypeInto(period, "20");
    EXPECT_EQ(HotPeriod, 20);
    EXPECT_EQ(dialog.GetHotTimer(), 0);
}

// A refused settings block is shown until a block is taken: the reason in
// the title, the red light, and in the answer of the RIP setup's test of
// that server. Dots inside a name are no reason.
TEST_F(MainDlgTest, ARefusedSettingsBlockIsShownUntilAGoodOneComes)
{
    content_.fileNamePrefix = u"Proof..v2";
    content_.fileExtension = u"tar..gz";
    StartPeer();
    CMainDlg_RIP& dialog = Open();
    EXPECT_EQ(Text(dialog.windowTitle()), "Rastelo: Proof Station");
    EXPECT_TRUE(dialog.GetSettingsRefusal().IsEmpty());
    EXPECT_EQ(dialog.GetReconnectTimer(), 0);
    EXPECT_TRUE(WaitIdle());

    const std::string refused =
        "Settings refused: Archive Exception [The settings block of stamp 0x2574CA holds 64 bytes after its fields]";
    content_.trailing = std::vector<BYTE>(64, 0);
    peer_->SetSettingsBlock(settingswriter::EncodeSettingsBlock(content_));
    dialog.RunCycle();
    EXPECT_EQ(Text(dialog.windowTitle()), "Rastelo - " + refused);
    EXPECT_EQ(dialog.GetStatusIconId(), UINT(IDI_STATUS_IDLE));
    EXPECT_NE(dialog.GetReconnectTimer(), 0);

    // The setup's test finds the server running, and says what was refused.
    std::string answer = "(no answer)";
    QTimer::singleShot(0, [&] {
        QWidget* setup = QApplication::activeModalWidget();
        ASSERT_NE(setup, nullptr);
        QTimer::singleShot(0, [&, setup] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                answer = Text(box->text());
                box->button(QMessageBox::Ok)->click();
            }
            setup->close();
        });
        ClickButton(FindControl<QPushButton>(setup, 1212));
    });
    dialog.findChild<QAction*>(QString::number(CMainDlg_RIP::ID_SETUP_RIP))->trigger();
    EXPECT_EQ(answer, "Dunmerrow is running and communicating.\n" + refused);
    // The setup's own refresh was refused again.
    EXPECT_EQ(Text(dialog.windowTitle()), "Rastelo - " + refused);

    // A failed fetch keeps what was refused in view.
    peer_->SetAnswer(Procedure::GetPrintSettings, peer::Answer::WithStatus(5));
    dialog.RefreshConnection();
    EXPECT_EQ(Text(dialog.windowTitle()), "Rastelo - " + refused);

    peer_->SetAnswer(Procedure::GetPrintSettings, peer::Answer{});
    content_.trailing.clear();
    peer_->SetSettingsBlock(settingswriter::EncodeSettingsBlock(content_));
    Fire(dialog.GetReconnectTimer());
    EXPECT_EQ(Text(dialog.windowTitle()), "Rastelo: Proof Station");
    EXPECT_TRUE(dialog.GetSettingsRefusal().IsEmpty());
    EXPECT_EQ(dialog.GetReconnectTimer(), 0);
    EXPECT_TRUE(WaitIdle());
}

std::string Text(const QSize& size)
{
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

std::string Describe(const QWidget* w)
{
    const std::string name = w->objectName().toStdString();
    return std::string(w->metaObject()->className()) + (name.empty() ? "" : " " + name);
}

// Widgets that draw their own insides: their children are their parts,
// laid out by the widget itself, not controls of the page.
bool IsControl(const QWidget* w)
{
    return w->inherits("QAbstractScrollArea") || w->inherits("QAbstractButton") || w->inherits("QLineEdit") ||
           w->inherits("QComboBox") || w->inherits("QAbstractSpinBox") || w->inherits("QTabBar") ||
           w->inherits("QLabel");
}

void SettleLayouts(QWidget* top)
{
    for (int i = 0; i < 3; ++i) {
        top->layout()->activate();
        QCoreApplication::processEvents();
    }
}

// Settles the window at its least size, which it answers.
QSize ShrinkToSmallest(CMainDlg_RIP& dialog)
{
    SettleLayouts(&dialog);
    const QSize smallest = dialog.minimumSize();
    dialog.resize(smallest);
    SettleLayouts(&dialog);
    return smallest;
}

// Each visible child of parent lies inside it and clear of its visible
// siblings, and so on down through the containers; each page of a tab
// widget is looked at in turn. The faults found, by path.
void CollectOverlaps(QWidget* top, QWidget* parent, const std::string& path, std::vector<std::string>& faults)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            SettleLayouts(top);
            CollectOverlaps(top, tabs->widget(i), path + " > tab " + tabs->tabText(i).toStdString(), faults);
        }
        tabs->setCurrentIndex(current);
        SettleLayouts(top);
        return;
    }
    std::vector<QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* w = qobject_cast<QWidget*>(object);
        if (w && !w->isWindow() && w->isVisibleTo(parent))
            children.push_back(w);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        const QRect r = children[i]->geometry();
        const std::string at = path + " > " + Describe(children[i]);
        if (!parent->rect().contains(r))
            faults.push_back(at + " leaves its parent");
        for (size_t j = i + 1; j < children.size(); ++j)
            if (const QRect both = r.intersected(children[j]->geometry()); !both.isEmpty())
                faults.push_back(at + " overlaps " + Describe(children[j]) + " by " + std::to_string(both.width()) +
                                 " x " + std::to_string(both.height()) + " px");
        if (!IsControl(children[i]))
            CollectOverlaps(top, children[i], at, faults);
    }
}

// At its smallest the window still holds every control of each tab's page
// apart from the others and inside the page.
TEST_F(MainDlgTest, AtItsSmallestTheWindowKeepsEveryPagesControlsApart)
{
    HotFolders.append(HotFolders.front());
    CMainDlg_RIP& dialog = Open();
    const QSize smallest = ShrinkToSmallest(dialog);
    ASSERT_FALSE(smallest.isEmpty());
    EXPECT_EQ(dialog.size(), smallest);
    auto* tabs = FindControl<QTabBar>(&dialog, CMainDlg_RIP::IDC_TABS);
    const struct {
        int tab;
        QWidget* page;
    } pages[] = {{0, &dialog.GetMonitor()}, {1, &dialog.GetHotPage()}};
    for (const auto& p : pages) {
        tabs->setCurrentIndex(p.tab);
        SettleLayouts(&dialog);
        ASSERT_TRUE(p.page->isVisible());
        SCOPED_TRACE(Describe(p.page));
        EXPECT_GE(p.page->width(), p.page->minimumSizeHint().width());
        EXPECT_GE(p.page->height(), p.page->minimumSizeHint().height());
        std::vector<std::string> faults;
        CollectOverlaps(&dialog, p.page, Describe(p.page), faults);
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
        Shot(dialog, "main-smallest-" + std::to_string(p.tab));
    }
}

// A name of 252 bytes, as the demo's hot folder held one; i sets it apart.
QString LongFileName(int i)
{
    return QStringLiteral("@%1%2.kpj").arg(i).arg(QString(246, QLatin1Char('x')));
}

const QLatin1String kDemoHotFolder("/home/operator/.local/share/rastelo/demo/hot/");

// About the longest notice the hot folders give: a damaged file of a long
// name, whose folder and reason come after the name.
QString DamagedFileNotice(const QString& name, const QString& folder = kDemoHotFolder)
{
    return QStringLiteral("The file \"%1\" in %2 cannot be printed: not a job file, and not a complete image: "
                          "the JPEG data ends without its end marker. It is left where it is; replace it with a "
                          "good file to have it printed.")
        .arg(name, folder);
}

QString DamagedFileNotice(int i)
{
    return DamagedFileNotice(LongFileName(i));
}

// A name of 252 bytes of wide letters: 84 of 3 bytes each in UTF-8. These
// syllabics are the widest letters the test machine's fonts draw (it has no
// font of Chinese letters, whose boxes are narrower).
QString WideFileName()
{
    return QString(84, QChar(0x1671));
}

// A hot folder whose own name is as long as a folder's name may be.
QString DeepHotFolder()
{
    return QStringLiteral("/srv/studio/%1/hot/").arg(QString(240, QLatin1Char('y')));
}

QPlainTextEdit* NoticesOf(CMainDlg_RIP& dialog)
{
    return dialog.GetMonitor().findChild<QPlainTextEdit*>(QString::number(CPageMonitorDlg::IDC_NOTICES));
}

// Expects the newest notice's last line to be the last the line shows: no
// room for a line left blank below it while earlier lines are scrolled
// away above. The edit shows whole lines from the top, so less than a line
// may stay blank.
void ExpectNewestEndsTheView(const QPlainTextEdit* notices)
{
    if (notices->verticalScrollBar()->value() == 0)
        return;
    QTextCursor end(notices->document());
    end.movePosition(QTextCursor::End);
    const int blank = notices->viewport()->rect().bottom() - notices->cursorRect(end).bottom();
    EXPECT_LT(blank, notices->fontMetrics().lineSpacing())
        << "a line left blank below the newest notice, and one of those before it hidden: it ends " << blank
        << " pixels above the bottom of a view " << notices->viewport()->height() << " high";
}

// The notices below the page change neither the window's size nor its
// least size as they come and go, however long a file's name and however
// many are in force, and at the least size they stay clear of every other
// control; what they say in full is in their tool tip.
TEST_F(MainDlgTest, NoticesNeitherWidenTheWindowNorRunOverItsControls)
{
    CMainDlg_RIP& dialog = Open();
    const QSize smallest = ShrinkToSmallest(dialog);
    ASSERT_FALSE(smallest.isEmpty());
    const auto expectSmallest = [&](const std::string& after) {
        SettleLayouts(&dialog);
        EXPECT_EQ(Text(dialog.minimumSize()), Text(smallest)) << after;
        EXPECT_EQ(Text(dialog.size()), Text(smallest)) << after;
    };

    QStringList told;
    for (int i = 0; i < 6; ++i) {
        told.append(QStringLiteral("The file \"%1\" in %2 is not taken: its name is too long to be claimed "
                                   "(252 bytes, at most 244 here). Rename it to have it printed.")
                        .arg(LongFileName(i), kDemoHotFolder));
        dialog.GetMonitor().AddNotice(LongFileName(i), told.back());
        expectSmallest("after notice " + std::to_string(i + 1));
    }

    QPlainTextEdit* notices = NoticesOf(dialog);
    ASSERT_TRUE(notices);
    EXPECT_TRUE(notices->isVisible());
    EXPECT_EQ(notices->toolTip(), told.join(QLatin1Char('\n')));
    std::vector<std::string> faults;
    CollectOverlaps(&dialog, &dialog.GetMonitor(), Describe(&dialog.GetMonitor()), faults);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    Shot(dialog, "main-smallest-notices");

    for (int i = 0; i < 6; ++i) {
        dialog.GetMonitor().EndNotice(LongFileName(i));
        expectSmallest("after the end of notice " + std::to_string(i + 1));
    }
    EXPECT_FALSE(notices->isVisible());
}

// At the size the window opens at, its least, the newest notice reads to its
// end without scrolling, its last line the line's last, however long the
// file's name, which the line shortens and the tool tip keeps whole; in a
// taller window a longer one does too, the line taking the height the page
// can spare. Older notices may scroll away. The window keeps its size.
TEST_F(MainDlgTest, TheNewestNoticeShowsWhole)
{
    const struct {
        const char* name;
        const char* shot;
        int taller;
        QString newest;
    } cases[] = {
        {"at the opening size", "opening", 0, DamagedFileNotice(1)},
        {"a name of wide letters at the opening size", "wide", 0, DamagedFileNotice(WideFileName())},
        {"a long name in a folder of a long name", "deep", 0, DamagedFileNotice(LongFileName(1), DeepHotFolder())},
        {"a double notice in a taller window", "taller", 160,
         DamagedFileNotice(1) + QLatin1Char(' ') + DamagedFileNotice(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog_ = std::make_unique<CMainDlg_RIP>();
        CMainDlg_RIP& dialog = *dialog_;
        dialog.show();
        SettleLayouts(&dialog);
        EXPECT_EQ(Text(dialog.size()), Text(dialog.minimumSize()));
        dialog.resize(dialog.size() + QSize(0, c.taller));
        SettleLayouts(&dialog);
        const QSize size = dialog.size();

        dialog.GetMonitor().AddNotice(QString(), DamagedFileNotice(0));
        dialog.GetMonitor().AddNotice(QString(), c.newest);
        SettleLayouts(&dialog);
        EXPECT_EQ(Text(dialog.size()), Text(size));
        QPlainTextEdit* notices = NoticesOf(dialog);
        ASSERT_TRUE(notices);
        const QTextBlock newest = notices->document()->lastBlock();
        EXPECT_TRUE(newest.text().endsWith(QStringLiteral("to have it printed."))) << Text(newest.text());
        QTextCursor start(newest);
        QTextCursor end(notices->document());
        end.movePosition(QTextCursor::End);
        const QRect view = notices->viewport()->rect();
        EXPECT_TRUE(view.contains(notices->cursorRect(start))) << "the newest notice's start is out of view";
        EXPECT_TRUE(view.contains(notices->cursorRect(end))) << "the newest notice's end is out of view";
        ExpectNewestEndsTheView(notices);
        EXPECT_TRUE(notices->toolTip().endsWith(c.newest)) << "the tool tip holds the newest notice whole";
        std::vector<std::string> faults;
        CollectOverlaps(&dialog, &dialog.GetMonitor(), Describe(&dialog.GetMonitor()), faults);
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
        Shot(dialog, std::string("main-newest-notice-") + c.shot);
    }
}

// A notice told or withdrawn while another tab is shown leaves the newest
// notice at the bottom of the line when the monitor is shown again, as it
// is after a change while the monitor is shown: the newest reads whole, the
// one before it above, no line left blank below.
TEST_F(MainDlgTest, TheNewestNoticeEndsTheLineAfterChangesOnAnotherTab)
{
    const struct {
        const char* name;
        const char* shot;
        std::function<void(CPageMonitorDlg&)> change;
    } cases[] = {
        {"a notice withdrawn", "withdrawn", [](CPageMonitorDlg& monitor) { monitor.EndNotice(LongFileName(1)); }},
        {"a notice told", "told",
         [](CPageMonitorDlg& monitor) { monitor.AddNotice(LongFileName(3), DamagedFileNotice(3)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMainDlg_RIP& dialog = Open();
        ShrinkToSmallest(dialog);
        for (int i = 0; i < 3; ++i)
            dialog.GetMonitor().AddNotice(LongFileName(i), DamagedFileNotice(i));
        SettleLayouts(&dialog);
        auto* tabs = FindControl<QTabBar>(&dialog, CMainDlg_RIP::IDC_TABS);
        tabs->setCurrentIndex(1);
        SettleLayouts(&dialog);
        c.change(dialog.GetMonitor());
        SettleLayouts(&dialog);
        tabs->setCurrentIndex(0);
        SettleLayouts(&dialog);

        QPlainTextEdit* notices = NoticesOf(dialog);
        ASSERT_TRUE(notices);
        ASSERT_TRUE(notices->isVisible());
        const QTextBlock newest = notices->document()->lastBlock();
        QTextCursor before(newest.previous());
        before.movePosition(QTextCursor::EndOfBlock);
        QTextCursor end(notices->document());
        end.movePosition(QTextCursor::End);
        const QRect view = notices->viewport()->rect();
        const QRect endRect = notices->cursorRect(end);
        EXPECT_TRUE(view.contains(notices->cursorRect(before))) << "the notice before the newest is out of view";
        EXPECT_TRUE(view.contains(notices->cursorRect(QTextCursor(newest))))
            << "the newest notice's start is out of view";
        EXPECT_TRUE(view.contains(endRect)) << "the newest notice's end is out of view";
        ExpectNewestEndsTheView(notices);
        Shot(dialog, std::string("main-notices-after-another-tab-") + c.shot);
    }
}

// Shows the notices' tool tip as a pause of the mouse at the point of the
// screen over them does; the tip's label, or null when none shows.
QLabel* ShowNoticesTip(QPlainTextEdit* notices, const QPoint& pointer)
{
    QHelpEvent help(QEvent::ToolTip, notices->mapFromGlobal(pointer), pointer);
    QApplication::sendEvent(notices, &help);
    const auto tops = QApplication::topLevelWidgets();
    const auto shown = std::find_if(tops.begin(), tops.end(),
                                    [](const QWidget* w) { return w->inherits("QTipLabel") && w->isVisible(); });
    return shown == tops.end() ? nullptr : qobject_cast<QLabel*>(*shown);
}

QString WithoutTrailingSpaces(QString line)
{
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

// The lines a text document is given: its paragraphs, broken where it
// holds a line break.
QStringList GivenLines(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (const QString& line : block.text().split(QChar::LineSeparator))
            lines.append(WithoutTrailingSpaces(line));
    return lines;
}

// The lines a text document is drawn in, as it was laid out last.
QStringList DrawnLines(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append(WithoutTrailingSpaces(block.text().mid(line.textStart(), line.textLength())));
        }
    }
    return lines;
}

// A text without its spaces and line breaks, to find the words of one in
// the other however either is wrapped.
QString Squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// The tool tip that holds the notices in full stays on the screen however
// many there are: it shows the newest whole, as many as fit, and tells how
// many earlier ones the line holds. It stays up where the mouse rests on the
// line, wherever the line is on the screen: a tip under the pointer would
// have the pointer leave the line for the tip, which closes it. Its lines are
// drawn as the line wrapped them for the screen, a long file name broken
// where it must be, never broken again by the tip; a name that reads as
// markup is shown as it is.
TEST_F(MainDlgTest, NoticesToolTipStaysOnTheScreen)
{
    QStringList many;
    for (int i = 0; i < 28; ++i)
        many.append(DamagedFileNotice(i));
    const struct {
        const char* name;
        QStringList told;
        // Where the line's middle is brought on the screen, as a share of
        // the screen's height; none leaves the window where it opens, which
        // sets the line low on this screen.
        std::optional<double> lineAt;
    } cases[] = {
        {"one notice", {DamagedFileNotice(0)}, {}},
        {"a name that reads as markup", {DamagedFileNotice(QStringLiteral("<b>@1</b>&amp;<br>.jpg"))}, {}},
        {"more notices than the screen's height holds", many, {}},
        {"as many, the line halfway down the screen", many, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMainDlg_RIP& dialog = Open();
        ShrinkToSmallest(dialog);
        const QStringList& told = c.told;
        for (const QString& notice : told)
            dialog.GetMonitor().AddNotice(notice, notice);
        SettleLayouts(&dialog);
        QPlainTextEdit* notices = NoticesOf(dialog);
        ASSERT_TRUE(notices);
        EXPECT_EQ(notices->toolTip(), told.join(QLatin1Char('\n')));
        const QRect screen = notices->screen()->availableGeometry();
        if (c.lineAt) {
            const int middle = screen.top() + qRound(screen.height() * *c.lineAt);
            dialog.move(dialog.pos() + QPoint(0, middle - notices->mapToGlobal(notices->rect().center()).y()));
            SettleLayouts(&dialog);
        }

        const QPoint pointer = notices->mapToGlobal(notices->rect().center());
        const QPointer<QLabel> tip = ShowNoticesTip(notices, pointer);
        ASSERT_TRUE(tip);
        const auto where = [&] {
            return "tip " + Text(tip->size()) + " at " + std::to_string(tip->x()) + ", " + std::to_string(tip->y()) +
                   " on a screen of " + Text(screen.size()) + ", the pointer at " + std::to_string(pointer.x()) +
                   ", " + std::to_string(pointer.y());
        };
        EXPECT_TRUE(screen.contains(tip->frameGeometry())) << where();
        EXPECT_FALSE(tip->frameGeometry().contains(pointer)) << "the tip is under the pointer: " << where();
        QApplication::processEvents();
        ASSERT_TRUE(tip && tip->isVisible()) << "the tip closed";

        // The label lays out and draws its text in a document of its own.
        tip->repaint();
        const auto* drawn = tip->findChild<const QTextDocument*>();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(Text(DrawnLines(*drawn).join(QLatin1Char('\n'))), Text(GivenLines(*drawn).join(QLatin1Char('\n'))))
            << "the tip breaks the lines it was given again";

        const QString words = Squeezed(drawn->toPlainText());
        EXPECT_TRUE(words.endsWith(Squeezed(told.back()))) << "the newest notice is shown whole, last";
        int whole = 0;
        for (const QString& notice : told)
            whole += words.contains(Squeezed(notice)) ? 1 : 0;
        EXPECT_TRUE(words.endsWith(Squeezed(told.mid(told.size() - whole).join(QString()))))
            << "the notices shown are the newest, in their order";
        const QRegularExpressionMatch left =
            QRegularExpression(QStringLiteral("(\\d+) earlier notice")).match(drawn->toPlainText());
        EXPECT_EQ(left.hasMatch() ? left.captured(1).toInt() : 0, told.size() - whole)
            << whole << " of " << told.size() << " shown whole: " << Text(drawn->toPlainText().left(200));
        QToolTip::hideText();
    }
}

TEST_F(MainDlgTest, EnterAndEscapeNeverEndTheDialogCloseAndExitDo)
{
    StartPeer();
    CMainDlg_RIP& dialog = Open();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());

    // Close closes the connection first, then ends the dialog.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_FALSE(dialog.IsConnected());
    EXPECT_EQ(Count(Procedure::CloseSession), 1u);

    Open();
    dialog_->findChild<QAction*>(QString::number(CMainDlg_RIP::ID_APP_EXIT))->trigger();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(Count(Procedure::CloseSession), 2u) << "the end closes the connection";
}

} // namespace

namespace {

// "Setup RIP" holds "Ok to RIP" off while its dialog is open, then sets it
// again and runs the cycle (which refreshes the settings); with the switch
// off it only refreshes.
TEST_F(MainDlgTest, SetupRIPHoldsOkToRIPOffWhileItIsOpen)
{
    StartPeer();
    CMainDlg_RIP& dialog = Open();
    const int& passes = CountHotPasses();
    const struct {
        bool okToRIP;
        int passesAfter;
    } cases[] = {{true, 1}, {false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.okToRIP);
        if (dialog.IsOkToRIP() != c.okToRIP)
            ClickOkToRIPAnswering(std::nullopt);
        ASSERT_TRUE(WaitIdle());
        const size_t refreshes = Count(Procedure::GetPrintSettings);
        std::optional<bool> checkedWhileOpen;
        QTimer::singleShot(0, [&] {
            QWidget* setup = QApplication::activeModalWidget();
            ASSERT_NE(setup, nullptr);
            EXPECT_EQ(setup->objectName(), "222");
            checkedWhileOpen = OkBox()->isChecked();
            setup->close();
        });
        dialog.findChild<QAction*>(QString::number(CMainDlg_RIP::ID_SETUP_RIP))->trigger();
        EXPECT_EQ(checkedWhileOpen, std::optional<bool>(false));
        EXPECT_EQ(OkBox()->isChecked(), c.okToRIP);
        EXPECT_EQ(Count(Procedure::GetPrintSettings), refreshes + 1);
        EXPECT_TRUE(WaitFor([&] { return passes == c.passesAfter; }));
        ASSERT_TRUE(WaitIdle());
        QCoreApplication::processEvents();
        EXPECT_EQ(passes, c.passesAfter) << "the cycle scans only with the switch on";
    }
}

} // namespace
