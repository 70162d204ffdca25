// CTazuEXE: the station's application object. Its start-up runs the whole
// run of the program: the Qt application and the splash, OLE and the
// registry profile, every settings section loaded, the main dialog run
// modally, every section saved again in the same order, and the LUT objects
// released while OLE is still up. It then refuses a message loop of its
// own, so the program goes straight to its exit.
//
// The settings are written only when the main dialog has ended normally:
// by Close or Exit, or by SIGTERM, SIGINT or SIGHUP, which end it as Exit
// does (CSignalEnd). A process killed otherwise, or a start whose OLE
// initialisation fails, writes nothing.
#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "platform/mfc/winapp.h"

class CTazuEXE : public CWinApp {
public:
    // Makes the main dialog. Its done() must do the dialog's end's work
    // whatever runs, since a signal ends the dialog through it.
    using MainDialogMaker = std::function<std::unique_ptr<QDialog>()>;

    // The station's main dialog (CMainDlg_RIP).
    static std::unique_ptr<QDialog> MakeStationMainDialog();

    // No application name: the program's title string names it.
    explicit CTazuEXE(MainDialogMaker makeMainDialog = MakeStationMainDialog);

    // Runs everything and returns FALSE (see above).
    BOOL InitInstance() override;
    // QMfcApp::RunLoop; never reached, since InitInstance returns FALSE.
    int Run() override;
    // Deletes the splash when it is still up, then the Qt application;
    // returns the framework's exit result, or 1 when the main dialog ended
    // because another station of this name runs.
    int ExitInstance() override;

private:
    MainDialogMaker m_makeMainDialog;
    bool m_refused = false;
};
