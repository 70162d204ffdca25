// The main dialog's window: its controls and menu, and the handlers of the
// operator's commands.
#include "tazu/shell/MainDlgRIP.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/mfc/message_box.h"
#include "platform/mfc/wait_cursor.h"
#include "tazu/printserver/RIPSettings.h"
#include "tazu/shell/DialogControls.h"
#include "tazu/shell/DialogUnits.h"
#include "tazu/shell/HotPeriod.h"
#include "tazu/shell/OptionsDlg.h"
#include "tazu/shell/PageHotDlg.h"
#include "tazu/shell/PageListCtl.h"
#include "tazu/shell/PageMonitorDlg.h"
#include "tazu/shell/RIPSetupDlg.h"
#include "tazu/shell/Resources.h"
#include "tazu/shell/StationRefusal.h"
#include "tazu/task/HotTask.h"
#include "tazu/task/RIPTask.h"

namespace {

// Loads string resource id into a fresh CString.
CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The action's object name comes from its id through ControlName, so the command can be found by
// name.
QAction* AddCommand(QMenu* menu, int id, const QString& text)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(ControlName(id));
    return action;
}

} // namespace

// Both tasks are made and wired to the monitor before any control exists. m_okToRIP is forced to 0
// and pushed into the box, which stays clear until OnInitDialog sets it.
CMainDlg_RIP::CMainDlg_RIP(QWidget* parent) : CMainDlg_Base(parent)
{
    setWindowTitle(QStringLiteral("Rastelo"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_monitor = new CPageMonitorDlg(this);
    m_hotPage = new CPageHotDlg(*this, this);
    // The hot task gets the station's packs, which the base constructor has already loaded.
    m_hotTask = std::make_unique<CHotTask>(this, GetStationPacks());
    m_ripTask = std::make_unique<CRIPTask>(this);
    ConnectHotTask(*m_hotTask, *this);
    ConnectRIPTask(*m_ripTask, *this);
    connect(m_hotTask.get(), &CHotTask::notice, m_monitor, &CPageMonitorDlg::AddNotice);
    connect(m_hotTask.get(), &CHotTask::noticeEnded, m_monitor, &CPageMonitorDlg::EndNotice);
    connect(m_ripTask.get(), &CRIPTask::notice, m_monitor, &CPageMonitorDlg::AddNotice);
    connect(m_ripTask.get(), &CRIPTask::noticeEnded, m_monitor, &CPageMonitorDlg::EndNotice);
    // A refusal from the hot task ends the whole dialog through OnHotRefused.
    connect(m_hotTask.get(), &CHotTask::refused, this, &CMainDlg_RIP::OnHotRefused);
    BuildControls();
    BuildMenu();
    m_okToRIP = 0;
    UpdateData(false);
}

CMainDlg_RIP::~CMainDlg_RIP()
{
    // OnDestroy runs first, so timers and tasks stop before the pages they report to are deleted.
    // If done() has already run it, m_destroyed makes this call do nothing.
    OnDestroy();
    delete m_monitor;
    m_monitor = nullptr;
    delete m_hotPage;
    m_hotPage = nullptr;
    m_hotTask.reset();
    m_ripTask.reset();
}

void CMainDlg_RIP::BuildControls()
{
    m_okToRIPBox = Named(new QCheckBox(QStringLiteral("&Ok to RIP")), IDC_OK_TO_RIP);
    m_serverLabel = Named(new QLabel(QStringLiteral("Dunmerrow")), IDC_SERVER_LABEL);
    m_serverLabel->setAlignment(Qt::AlignCenter);
    m_serverLabel->setTextFormat(Qt::PlainText);
    auto* statusText = Named(new QLabel(QStringLiteral("RIP status")), IDC_RIP_STATUS_TEXT);
    statusText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_statusIcon = Named(new QLabel, IDC_STATUS_ICON);
    m_statusIcon->setFixedSize(32, 32);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* top = new QHBoxLayout;
    top->addWidget(m_okToRIPBox);
    top->addWidget(m_serverLabel, 1);
    top->addWidget(statusText);
    top->addWidget(m_statusIcon);

    // The tabs stand on the left; both pages share the rectangle beside
    // them, and only the current tab's page is shown.
    m_tabCtrl = Named(new QTabBar, IDC_TABS);
    m_tabCtrl->setShape(QTabBar::RoundedWest);
    m_tabCtrl->setFocusPolicy(Qt::NoFocus);
    auto* pageRect = Named(new QWidget, IDC_PAGE_RECT);
    auto* pages = new QGridLayout(pageRect);
    pages->setContentsMargins(0, 0, 0, 0);
    pages->addWidget(m_monitor, 0, 0);
    pages->addWidget(m_hotPage, 0, 0);
    // The rectangle takes what the larger page's own layout needs, the
    // hidden one's too, with the template's size as the least: the window
    // never gets small enough to squeeze either page's controls together.
    for (QWidget* page : {static_cast<QWidget*>(m_monitor), static_cast<QWidget*>(m_hotPage)}) {
        QSizePolicy policy = page->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        page->setSizePolicy(policy);
    }
    // The least size is 320 by 258 dialog units of the dialog's font, turned into pixels.
    const QSize least = DialogUnitsToPixels(font(), 320, 258);
    pages->setColumnMinimumWidth(0, least.width());
    pages->setRowMinimumHeight(0, least.height());

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(m_tabCtrl, 0, Qt::AlignTop);
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(pageRect);
    body->addWidget(frame, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(line);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    // clicked, unlike toggled, is not sent when the box is set from code, so UpdateData(false)
    // does not re-enter OnOkToRIP.
    connect(m_okToRIPBox, &QCheckBox::clicked, this, &CMainDlg_RIP::OnOkToRIP);
}

void CMainDlg_RIP::BuildMenu()
{
    auto* menuBar = new QMenuBar(this);
    m_fileMenu = menuBar->addMenu(QStringLiteral("&File"));
    m_setupRIPAction = AddCommand(m_fileMenu, ID_SETUP_RIP, QStringLiteral("Setup &RIP ..."));
    QAction* options = AddCommand(m_fileMenu, ID_OPTIONS, QStringLiteral("Options ..."));
    m_fileMenu->addSeparator();
    m_exitAction = AddCommand(m_fileMenu, ID_APP_EXIT, QStringLiteral("E&xit"));
    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    QAction* about = AddCommand(help, ID_APP_ABOUT, QStringLiteral("&About Rastelo ..."));
    // The menu bar goes into the layout that BuildControls made, so BuildMenu must run after it;
    // layout() is null before then.
    layout()->setMenuBar(menuBar);

    // Setup RIP and Exit are enabled afresh each time the File menu opens.
    connect(m_fileMenu, &QMenu::aboutToShow, this, &CMainDlg_RIP::OnInitMenuPopup);
    connect(m_setupRIPAction, &QAction::triggered, this, &CMainDlg_RIP::OnSetupRIP);
    connect(options, &QAction::triggered, this, &CMainDlg_RIP::OnOptions);
    connect(m_exitAction, &QAction::triggered, this, &CMainDlg_RIP::OnAppExit);
    connect(about, &QAction::triggered, this, &CMainDlg_RIP::OnAppAbout);
}

void CMainDlg_RIP::UpdateData(bool save)
{
    // Only the Ok to RIP box is exchanged; save true reads it into m_okToRIP.
    DDX_Check(save, m_okToRIPBox, m_okToRIP);
}

void CMainDlg_RIP::OnInitDialog()
{
    CMainDlg_Base::OnInitDialog();
    // Tab 0 is the monitor and tab 1 the automatic page; these are the indexes OnSelChangeTab maps
    // to pages.
    m_tabCtrl->addTab(QStringLiteral(" ") + LoadText(IDS_TAB_MONITOR).ToQString() + QStringLiteral(" "));
    m_tabCtrl->addTab(QStringLiteral(" ") + LoadText(IDS_TAB_AUTOMATIC).ToQString() + QStringLiteral(" "));
    m_tabCtrl->setCurrentIndex(0);
    // Connected after the tabs are added, so selecting the first tab does not run the handler.
    connect(m_tabCtrl, &QTabBar::currentChanged, this, &CMainDlg_RIP::OnSelChangeTab);
    m_monitor->show();
    m_hotPage->hide();
    UpdateStatusIcon();
    // Ok to RIP turns on only once the window has been initialised.
    m_okToRIP = 1;
    UpdateData(false);
    Connect();
    // The first scan comes 10 s after the start, whatever the period.
    if (RefreshConnection() && !m_arming) {
        // This runs only after a good refresh. Otherwise RefreshConnection has armed the reconnect
        // timer, whose RunCycle starts a scan once settings arrive.
        KillHotTimer();
        m_hotTimer = startTimer(kDefaultHotInterval);
        m_hotTimerInterval = kDefaultHotInterval;
    }
}

bool CMainDlg_RIP::IsRIPRunning() const
{
    // The null checks let these be called during destruction, after the tasks are reset.
    return m_ripTask && m_ripTask->IsRunning();
}

bool CMainDlg_RIP::IsHotRunning() const
{
    return m_hotTask && m_hotTask->IsRunning();
}

bool CMainDlg_RIP::CanEnd() const
{
    // The dialog may end only while neither the RIP task nor the hot task is running.
    return !IsRIPRunning() && !IsHotRunning();
}

void CMainDlg_RIP::Refuse()
{
    QApplication::beep();
}

void CMainDlg_RIP::closeEvent(QCloseEvent* event)
{
    // The dialog ends through done(); the window system's close is only
    // the request.
    event->ignore();
    // The window's close button arrives here and gets the same CanEnd check as Exit.
    OnClose();
}

void CMainDlg_RIP::OnClose()
{
    // The connection is dropped even when the end is then refused.
    Disconnect();
    if (CanEnd())
        done(0);
    else
        Refuse();
}

void CMainDlg_RIP::OnAppExit()
{
    if (CanEnd())
        done(0);
    else
        Refuse();
}

void CMainDlg_RIP::Shutdown()
{
    // Ends without the CanEnd check; done() then stops any running task through OnDestroy.
    done(0);
}

void CMainDlg_RIP::OnHotRefused(const QString& text)
{
    // Only the first refusal is told. m_ending is set before that, so no timer or cycle starts
    // anything while the station is being told.
    if (m_ending)
        return;
    m_ending = true;
    TellStationRefused(CString(text));
    done(kStationRefusedResult);
}

void CMainDlg_RIP::done(int result)
{
    CMainDlg_Base::done(result);
    // Runs after the base's done(), which ends any splash wait. OnDestroy then stops the tasks and
    // timers once.
    OnDestroy();
}

void CMainDlg_RIP::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // From here on, timerEvent, RunCycle, StartNextBatch, StartHotScan, ArmHotTimer and Connect
    // start nothing.
    m_ending = true;
    KillHotTimer();
    KillReconnectTimer();
    // Signals the tasks sent before they stopped are delivered while they
    // stop; with m_ending set they start nothing new.
    if (m_ripTask)
        m_ripTask->Stop();
    if (m_hotTask)
        m_hotTask->Stop();
    if (m_monitor)
        m_monitor->ClearMonitor();
    if (m_hotPage)
        m_hotPage->OnDestroy();
    // Disconnect comes last, after both tasks have stopped.
    Disconnect();
}

void CMainDlg_RIP::OnInitMenuPopup()
{
    // Options stays enabled while a RIP runs; only Setup RIP and Exit are greyed.
    const bool idle = !IsRIPRunning();
    m_setupRIPAction->setEnabled(idle);
    m_exitAction->setEnabled(idle);
}

void CMainDlg_RIP::OnSelChangeTab(int index)
{
    // An index outside 0 and 1 keeps the previous tab, for example the -1 that QTabBar sends when
    // it has no tabs.
    if (index == 0 || index == 1)
        m_currentTab = index;
    m_monitor->setVisible(m_currentTab == 0);
    m_hotPage->setVisible(m_currentTab == 1);
}

void CMainDlg_RIP::OnOkToRIP()
{
    // Reads the state the operator just clicked into m_okToRIP.
    UpdateData(true);
    if (m_okToRIP) {
        RunCycle();
        UpdateStatusIcon();
        return;
    }
    // Only a RIP in batch mode asks. Otherwise turning the box off only kills the hot timer, and a
    // running RIP goes on.
    if (IsRIPRunning() && m_ripTask->IsBatchMode()) {
        switch (AfxMessageBox(LoadText(IDS_STOP_BATCH), MB_YESNOCANCEL)) {
        // Cancel puts the box back on, as if it had not been clicked.
        case IDCANCEL:
            m_okToRIP = 1;
            UpdateData(false);
            // The batch may have ended while the question was open, and
            // then nothing chained on from it: the cycle goes on here.
            if (!IsRIPRunning())
                RunCycle();
            UpdateStatusIcon();
            return;
        // Yes stops the batch and No lets it finish. Either way m_okToRIP stays 0 and the hot
        // timer is killed below.
        case IDYES:
            m_ripTask->Stop();
            break;
        default:
            break;
        }
    }
    if (m_okToRIP)
        RunCycle();
    else
        KillHotTimer();
    UpdateStatusIcon();
}

void CMainDlg_RIP::OnSetupRIP()
{
    // While a RIP runs, setup is refused with a beep.
    if (IsRIPRunning()) {
        Refuse();
        return;
    }
    UpdateData(true);
    const bool okToRIP = m_okToRIP != 0;
    if (okToRIP) {
        // Ok to RIP is held off while the box is open: the reconnect timer then only refreshes,
        // and the hot timer kills itself.
        m_okToRIP = 0;
        UpdateData(false);
    }
    // The server name from before the box, kept to tell whether the box changed RipServerName.
    const CString server = RipServerName;
    CRIPSetupDlg setup(this);
    setup.SetSettingsRefusal(server, m_settingsRefusal);
    // A connection to another print server than the one named now is
    // closed, so the refresh below reaches the one named.
    if (setup.exec() == QDialog::Accepted && RipServerName != server)
        Disconnect();
    if (okToRIP) {
        m_okToRIP = 1;
        UpdateData(false);
        RunCycle();
    } else {
        // With Ok to RIP off, only the connection, the title and the settings are refreshed.
        RefreshConnection();
    }
    UpdateStatusIcon();
}

void CMainDlg_RIP::OnOptions()
{
    COptionsDlg options(this);
    options.exec();
}

void CMainDlg_RIP::AddBatchToMonitor(const std::shared_ptr<CBatch>& batch, const QList<std::shared_ptr<CPage>>& pages)
{
    // The wait cursor stays up for the whole insertion, and repaint draws the tree at once instead
    // of waiting for the next paint event.
    CWaitCursor wait;
    CPageListCtl& tree = m_monitor->GetTree();
    tree.AddBatch(batch);
    for (const std::shared_ptr<CPage>& page : pages)
        tree.AddPage(page);
    tree.repaint();
}
