// CMainDlg_Base: the frame of the main dialog: the program's icons, the
// station's pack store, the About command and the hand-over from the
// splash window. Enter and Escape never end it; only Close and Exit do
// (CMainDlg_RIP).
#pragma once

#include <QDialog>
#include <QIcon>

#include "tazu/rip/Packs.h"

class QShowEvent;

class CMainDlg_Base : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 202 };
    // The framework's About command.
    enum { ID_APP_ABOUT = 0xE140 };

    // Loads the pack store from the profile; makes no window yet.
    explicit CMainDlg_Base(QWidget* parent = nullptr);
    ~CMainDlg_Base() override;

    // The station's packs, filled before any hot-folder pass and not changed
    // afterwards (the hot-folder worker reads them without a lock).
    const CPacks& GetStationPacks() const { return m_packs; }

public slots:
    // OK and Cancel do nothing.
    void accept() override;
    void reject() override;
    // Ends the dialog. An end that comes while the splash hands over, or
    // while the About box waits, ends that wait at once; a window ended
    // before it was initialised is not initialised any more.
    void done(int result) override;

protected:
    // The window's creation, then its initialisation, when it is first
    // shown (Qt makes the window then).
    void showEvent(QShowEvent* event) override;
    // Hands over from the splash window: arms its close timer and waits
    // until it is gone, so the main window shows at the latest 3 s after it
    // was made, or at the first key or mouse press.
    virtual void OnCreate();
    // Sets the program's icon, large and small.
    virtual void OnInitDialog();
    // Shows the About box and waits until it is closed.
    void OnAppAbout();

    QIcon m_icon;

private:
    CPacks m_packs;
    bool m_created = false;
    bool m_ended = false;
};
