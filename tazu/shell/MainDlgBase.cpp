#include "tazu/shell/MainDlgBase.h"

#include <QShowEvent>

#include "tazu/shell/DialogControls.h"
#include "tazu/shell/Resources.h"
#include "tazu/shell/SplashWnd.h"

CMainDlg_Base::CMainDlg_Base(QWidget* parent) : QDialog(parent), m_icon(LoadResourceIcon(IDI_APPLICATION_ICON))
{
    setObjectName(ControlName(IDD));
    m_packs.Load();
}

CMainDlg_Base::~CMainDlg_Base() = default;

void CMainDlg_Base::accept() {}

void CMainDlg_Base::reject() {}

void CMainDlg_Base::done(int result)
{
    m_ended = true;
    // The waits run event loops of their own, in which a request to end
    // from outside (a signal) can arrive.
    CSplashWnd::EndWait();
    QDialog::done(result);
}

void CMainDlg_Base::showEvent(QShowEvent* event)
{
    if (!m_created) {
        m_created = true;
        OnCreate();
        // Ended during the hand-over: nothing is connected or armed after
        // the end's work has run.
        if (!m_ended)
            OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CMainDlg_Base::OnCreate()
{
    CSplashWnd::ArmCloseTimer();
    CSplashWnd::WaitForClose();
}

void CMainDlg_Base::OnInitDialog()
{
    setWindowIcon(m_icon);
}

void CMainDlg_Base::OnAppAbout()
{
    CSplashWnd::Show();
    CSplashWnd::WaitForClose();
}
