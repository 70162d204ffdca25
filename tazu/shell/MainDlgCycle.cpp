// The main dialog's work cycle: its two timers, the start of the next batch
// or scan pass, and the status light.
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTimerEvent>

#include "tazu/foundation/Hot.h"
#include "tazu/shell/HotPeriod.h"
#include "tazu/shell/MainDlgRIP.h"
#include "tazu/shell/PageListCtl.h"
#include "tazu/shell/PageMonitorDlg.h"
#include "tazu/shell/Resources.h"
#include "tazu/task/HotTask.h"
#include "tazu/task/RIPTask.h"

void CMainDlg_RIP::KillHotTimer()
{
    if (m_hotTimer)
        killTimer(m_hotTimer);
    m_hotTimer = 0;
}

void CMainDlg_RIP::KillReconnectTimer()
{
    if (m_reconnectTimer)
        killTimer(m_reconnectTimer);
    m_reconnectTimer = 0;
}

void CMainDlg_RIP::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id == 0 || m_ending) {
        CMainDlg_Base::timerEvent(event);
        return;
    }
    // A notice that records cannot be kept goes once they can be, not only
    // with the next batch's record, which may be long in coming.
    if (id == m_reconnectTimer || id == m_hotTimer)
        m_ripTask->CheckRecordFolder();
    if (id == m_reconnectTimer) {
        // With "Ok to RIP" off the station only keeps its connection.
        if (m_okToRIP)
            RunCycle();
        else
            RefreshConnection();
    } else if (id == m_hotTimer) {
        if (!m_okToRIP)
            KillHotTimer();
        else if (RefreshConnection() && !IsHotRunning())
            StartHotScan();
    } else {
        CMainDlg_Base::timerEvent(event);
    }
}

void CMainDlg_RIP::ArmHotTimer()
{
    if (m_arming || !m_okToRIP || m_ending)
        return;
    m_arming = true;
    const int interval = HotTimerInterval(HotPeriod);
    if (!m_hotTimer || interval != m_hotTimerInterval) {
        KillHotTimer();
        m_hotTimer = startTimer(interval);
        m_hotTimerInterval = interval;
    }
    m_arming = false;
}

void CMainDlg_RIP::RunCycle()
{
    if (m_ending)
        return;
    if (RefreshConnection() && !StartNextBatch())
        StartHotScan();
}

bool CMainDlg_RIP::StartNextBatch()
{
    if (IsRIPRunning())
        return true;
    // Never on settings that were not received: the defaults that replace
    // them name no printer and no folder of the server's.
    if (m_ending || !m_settingsReceived)
        return false;
    CPageListCtl& tree = m_monitor->GetTree();
    const std::shared_ptr<CBatch> batch = tree.GetFirstUnprintedBatch();
    if (!batch)
        return false;
    m_ripTask->Start(batch, tree.GetPagesOfBatch(batch));
    UpdateStatusIcon();
    return IsRIPRunning();
}

bool CMainDlg_RIP::StartHotScan()
{
    if (IsHotRunning())
        return true;
    if (m_ending)
        return false;
    KillHotTimer();
    const bool started = m_hotTask->Start(HotFolders, m_reset);
    if (started)
        m_reset = false;
    return started;
}

void CMainDlg_RIP::UpdateStatusIcon()
{
    UpdateData(true);
    ShowStatusIcon();
}

void CMainDlg_RIP::ShowStatusIcon()
{
    const bool ripping = IsRIPRunning();
    UINT id = IDI_STATUS_RIPPING;
    if (!ripping || !m_settingsRefusal.IsEmpty())
        id = IDI_STATUS_IDLE;
    else if (!m_okToRIP)
        id = IDI_STATUS_HELD;
    if (id != m_statusIconId) {
        m_statusIconId = id;
        m_statusIcon->setPixmap(LoadResourceIcon(id).pixmap(32));
    }
}
