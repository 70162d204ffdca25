// CMainDlg_RIP: the main dialog, the program's only main window and the
// owner of all work.
//
// It holds the "Monitor" and "Automatic Settings" tabs, the "Ok to RIP"
// switch and the status light; it owns the hot-folder task and the RIP task
// and receives their signals; it keeps the connection to the print server
// and refreshes the server's output and colour-management settings; and two
// timers drive the work cycle, which alternates between RIPing the
// unprinted batches of the monitor tree and scanning the hot folders:
//
// - the hot-folder timer starts a scan pass (first 10 s after start, then
//   every HotPeriod seconds); a found batch is added to the tree; when the
//   pass ends, the next unprinted batch is started or, when there is none,
//   the timer is armed again;
// - when a batch ends, the cycle refreshes the settings and starts the next
//   unprinted batch or, when there is none, a scan pass at once;
// - while the print server cannot be reached, the reconnect timer retries
//   every 10 s;
// - at each tick of either timer, a notice that the station cannot keep
//   its records is withdrawn once a record can be written again.
//
// The work chains on only while "Ok to RIP" is on: switched off, no batch or
// pass is started (the timers only reconnect), and no batch starts unless
// the last refresh of the settings succeeded. Everything here runs on the
// GUI thread, every call to the print server included.
//
// Life: constructed (tasks and tabs exist) -> shown (splash handed over,
// initialised: connected or reconnecting, first scan armed) -> working ->
// ended by Close or Exit (refused while a task runs) or by Shutdown -> the
// end's work (both tasks stopped, the tree emptied so that claimed files go
// back, the hot-folder switch and period stored, the connection closed) ->
// destroyed.
#pragma once

#include <memory>

#include <QIcon>
#include <QList>

#include "platform/mfc/cstring.h"
#include "platform/rpc/print_server.h"
#include "platform/win32/types.h"
#include "tazu/shell/HotPageOwner.h"
#include "tazu/shell/MainDlgBase.h"
#include "tazu/shell/MainDlgRIPSlots.h"

class CHotTask;
class CPageHotDlg;
class CPageMonitorDlg;
class CRIPTask;
class QAction;
class QCheckBox;
class QCloseEvent;
class QLabel;
class QMenu;
class QTabBar;
class QTimerEvent;

class CMainDlg_RIP : public CMainDlg_Base, public CMainDlg_RIPSlots, public CHotPageOwner {
    Q_OBJECT

public:
    // Control ids; each control's object name is its id in decimal.
    enum {
        IDC_RIP_STATUS_TEXT = 1130,
        IDC_STATUS_ICON = 1169,
        IDC_OK_TO_RIP = 1031,
        IDC_PAGE_RECT = 1040,
        IDC_TABS = 1048,
        IDC_SERVER_LABEL = 1218,
    };
    // Menu commands; each action's object name is its id in decimal.
    enum {
        ID_SETUP_RIP = 32791,
        ID_OPTIONS = 32790,
        ID_APP_EXIT = 32783,
    };
    enum { kReconnectInterval = 10000 };

    // The tabs, the tasks and their twelve connections; "Ok to RIP" off
    // until the window is initialised. No window and no connection yet.
    explicit CMainDlg_RIP(QWidget* parent = nullptr);
    // Ends as the window's end does when that has not happened, then
    // deletes the tabs, the hot-folder task and the RIP task, in that order.
    ~CMainDlg_RIP() override;

    // Ends the dialog whatever runs, as a request to end the program from
    // outside (a signal) does: the end's work stops the batch being RIPed,
    // whose job then goes back to its folder, and the scan pass.
    void Shutdown();

    // CHotPageOwner.
    const CPacks& GetPacks() const override { return GetStationPacks(); }
    // Arms the hot-folder timer with HotPeriod (0 or less: 10 s; at most a
    // day); an interval already armed keeps running. Nothing while "Ok to
    // RIP" is off or the timer is being armed.
    void ArmHotTimer() override;

    // What the window shows and the cycle's state, for those who watch it.
    CPageMonitorDlg& GetMonitor() const { return *m_monitor; }
    CPageHotDlg& GetHotPage() const { return *m_hotPage; }
    CHotTask& GetHotTask() const { return *m_hotTask; }
    CRIPTask& GetRIPTask() const { return *m_ripTask; }
    bool IsOkToRIP() const { return m_okToRIP != 0; }
    bool IsConnected() const { return static_cast<bool>(m_connection); }
    // The timers' ids (0: not armed) and the hot-folder timer's interval.
    int GetReconnectTimer() const { return m_reconnectTimer; }
    int GetHotTimer() const { return m_hotTimer; }
    int GetHotTimerInterval() const { return m_hotTimerInterval; }
    int GetCurrentTab() const { return m_currentTab; }
    // The resource id of the status light shown.
    UINT GetStatusIconId() const { return m_statusIconId; }
    // Why the print server's last settings block was refused; empty once a
    // block has been taken. Shown in the title, with the red light.
    const CString& GetSettingsRefusal() const { return m_settingsRefusal; }

    // The cycle's steps, as the handlers and slots use them.
    bool Connect();
    void Disconnect();
    // Fetches the print server's settings (connecting first when needed),
    // stores them as the received ones, and shows the server and the output
    // in the title. Without settings the defaults take their place and the
    // reconnect timer is armed. True when settings were received.
    bool RefreshConnection();
    // Refreshes; with settings, starts the next batch or else a scan pass.
    void RunCycle();
    // True when the RIP task runs (now, or started here with the tree's
    // first unprinted batch).
    bool StartNextBatch();
    // True when a scan pass runs (now, or started here).
    bool StartHotScan();
    // Reads "Ok to RIP" from its box, then shows the light.
    void UpdateStatusIcon();
    // Adds the batch and then its pages, in order, to the monitor tree.
    void AddBatchToMonitor(const std::shared_ptr<CBatch>& batch, const QList<std::shared_ptr<CPage>>& pages);

protected:
    void OnInitDialog() override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    // Ends the dialog; the end's work follows at once.
    void done(int result) override;

private:
    void BuildControls();
    void BuildMenu();
    // Moves "Ok to RIP" into the member (true) or back into the box (false).
    void UpdateData(bool save);
    // The work of the window's end: stop the tasks, empty the tree, store
    // the hot-folder switch and period, close the connection. Once.
    void OnDestroy();

    // Another station of this name holds a hot folder: says so and ends
    // with kStationRefusedResult.
    void OnHotRefused(const QString& text);

    // Handlers.
    void OnClose();
    void OnAppExit();
    void OnInitMenuPopup();
    void OnSelChangeTab(int index);
    void OnOkToRIP();
    void OnSetupRIP();
    void OnOptions();

    bool IsRIPRunning() const;
    bool IsHotRunning() const;
    bool CanEnd() const;
    void KillHotTimer();
    void KillReconnectTimer();
    // The light for the state as it is: red while the settings are refused
    // or no batch is RIPed, amber while one is RIPed with "Ok to RIP" off,
    // else green.
    void ShowStatusIcon();
    // The refusal of a command: a beep.
    static void Refuse();

    // The twelve slots (CMainDlg_RIPSlots).
    void OnHotStarted() override;
    void OnHotFound() override;
    void OnHotFinished() override;
    void OnRIPBatchStarted(std::shared_ptr<CBatch> pBatch) override;
    void OnRIPBatchFinished(std::shared_ptr<CBatch> pBatch) override;
    void OnRIPBatchError(std::shared_ptr<CBatch> pBatch) override;
    void OnRIPBatchStopped(std::shared_ptr<CBatch> pBatch) override;
    void OnRIPPageStarted(std::shared_ptr<CPage> pPage) override;
    void OnRIPPageFinished(std::shared_ptr<CPage> pPage) override;
    void OnRIPPageError(std::shared_ptr<CPage> pPage) override;
    void OnRIPFinished() override;
    void OnRIPError() override;

    QLabel* m_serverLabel = nullptr;
    QLabel* m_statusIcon = nullptr;
    QTabBar* m_tabCtrl = nullptr;
    QCheckBox* m_okToRIPBox = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_setupRIPAction = nullptr;
    QAction* m_exitAction = nullptr;
    int m_okToRIP = 0;
    UINT m_statusIconId = 0;
    // The open connection to the print server, and whether this dialog
    // holds a use of the shared binding.
    rpc::printserver::ConnectionHandle m_connection;
    bool m_bindingHeld = false;
    // Whether the last refresh received the print server's settings.
    bool m_settingsReceived = false;
    CString m_settingsRefusal;
    int m_reconnectTimer = 0;
    std::unique_ptr<CHotTask> m_hotTask;
    // Handed to the next scan pass, then cleared.
    bool m_reset = true;
    // Set while the hot-folder timer is being armed.
    bool m_arming = false;
    int m_hotTimer = 0;
    int m_hotTimerInterval = 0;
    std::unique_ptr<CRIPTask> m_ripTask;
    int m_currentTab = 0;
    CPageMonitorDlg* m_monitor = nullptr;
    CPageHotDlg* m_hotPage = nullptr;
    // Set from the start of the end's work on: nothing new is started.
    bool m_ending = false;
    bool m_destroyed = false;
};
