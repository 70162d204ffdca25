// The main dialog's receivers of the tasks' signals, run on the GUI thread.
// The states of batches and pages are written only here.
#include "platform/mfc/message_box.h"
#include "tazu/foundation/Batch.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/page/Page.h"
#include "tazu/shell/MainDlgRIP.h"
#include "tazu/shell/PageMonitorDlg.h"
#include "tazu/shell/Resources.h"
#include "tazu/task/HotTask.h"
#include "tazu/task/RIPTask.h"

void CMainDlg_RIP::OnHotStarted() {}

void CMainDlg_RIP::OnHotFound()
{
    // The entry is released here, so that the tree holds the batch and its
    // pages alone.
    const CHotTask::BATCH found = m_hotTask->GetFoundBatch();
    if (found.batch)
        AddBatchToMonitor(found.batch, found.pages);
}

void CMainDlg_RIP::OnHotFinished()
{
    if (!m_okToRIP || m_ending)
        return;
    if (!StartNextBatch() && !m_arming)
        ArmHotTimer();
}

void CMainDlg_RIP::OnRIPBatchStarted(std::shared_ptr<CBatch> pBatch)
{
    pBatch->SetState(CBatch::STATE_RIPING);
    m_monitor->ShowBatch(pBatch);
}

void CMainDlg_RIP::OnRIPBatchFinished(std::shared_ptr<CBatch> pBatch)
{
    // The file gets its after-print action once the tree lets go of it.
    if (const std::shared_ptr<CImageSource>& source = pBatch->GetSource())
        source->SetProcessed();
    pBatch->SetState(CBatch::STATE_PRINTED);
    m_monitor->ClearMonitor();
}

void CMainDlg_RIP::OnRIPBatchError(std::shared_ptr<CBatch> pBatch)
{
    pBatch->SetState(CBatch::STATE_ERROR);
    m_monitor->ClearMonitor();
    UpdateData(true);
    m_okToRIP = 0;
    m_reset = true;
    UpdateData(false);
    UpdateStatusIcon();
}

void CMainDlg_RIP::OnRIPBatchStopped(std::shared_ptr<CBatch> pBatch)
{
    pBatch->SetState(CBatch::STATE_NEW);
    m_monitor->ClearMonitor();
    m_reset = true;
}

void CMainDlg_RIP::OnRIPPageStarted(std::shared_ptr<CPage> pPage)
{
    pPage->SetState(CPage::STATE_RIPING);
    m_monitor->ShowPage(pPage);
}

void CMainDlg_RIP::OnRIPPageFinished(std::shared_ptr<CPage> pPage)
{
    pPage->SetState(CPage::STATE_PRINTED);
    m_monitor->UpdatePage(pPage);
}

void CMainDlg_RIP::OnRIPPageError(std::shared_ptr<CPage> pPage)
{
    pPage->SetState(CPage::STATE_ERROR);
    m_monitor->UpdatePage(pPage);
    UpdateData(true);
    m_okToRIP = 0;
    UpdateData(false);
    UpdateStatusIcon();
}

void CMainDlg_RIP::OnRIPFinished()
{
    if (m_okToRIP)
        RunCycle();
    UpdateStatusIcon();
}

void CMainDlg_RIP::OnRIPError()
{
    // The run is over: the light goes back to red before the box waits.
    UpdateStatusIcon();
    // While the dialog ends nobody is there to answer a box.
    if (m_ending)
        return;
    CString text;
    text.LoadString(IDS_RIP_ERROR);
    text += u": ";
    text += m_ripTask->GetErrorText();
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}
