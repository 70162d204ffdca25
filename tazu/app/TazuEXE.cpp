#include "tazu/app/TazuEXE.h"

#include <optional>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "Almek/CurrentException.h"
#include "Almek/LUT.h"
#include "Almek/qtwinmigrate/QMfcApp.h"
#include "platform/mfc/ole_init.h"
#include "tazu/app/SignalEnd.h"
#include "tazu/foundation/Hot.h"
#include "tazu/foundation/Options.h"
#include "tazu/page/IndexLine.h"
#include "tazu/printserver/RIPSettings.h"
#include "tazu/shell/ControlClasses.h"
#include "tazu/shell/GeneralSettings.h"
#include "tazu/shell/SplashWnd.h"
#include "tazu/shell/StationRefusal.h"

namespace {

// The settings sections, in the order they are loaded and saved.
void LoadSettings()
{
    GetOptions().Load();
    LoadGeneralSettings();
    LoadHotSettings();
    LoadRIPSettings();
    LoadIndexLines();
    LUTStore::Get().Load();
}

void SaveSettings()
{
    GetOptions().Save();
    SaveGeneralSettings();
    SaveHotSettings();
    SaveRIPSettings();
    SaveIndexLines();
    LUTStore::Get().Save();
}

// The placeholder classes of the custom dialog controls. Only the grid's
// failure counts: it raises, and the start-up ends before the main dialog.
void RegisterControlClasses()
{
    RegisterMenuListCtlClass();
    RegisterPickListCtlClass();
    RegisterGridCtlClass();
}

// Ends the main dialog's modal run from outside: the modal dialogs open
// over it (a message box, the Options dialog) are cancelled first,
// innermost first, so that their loops hand back to the main dialog's;
// then the main dialog ends as Exit ends it.
void EndMainDialog(QDialog& mainDialog)
{
    QWidget* previous = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == &mainDialog || modal == previous)
            break;
        previous = modal;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    mainDialog.done(0);
}

// Runs the dialog modally as exec() does, except that an end that comes
// while the dialog is being shown counts. Its showing hands over from the
// splash in an event loop of its own, where a signal may end the dialog
// before exec() has started its loop; exec() would then wait for ever on a
// hidden dialog that nothing can end any more.
void RunModal(QDialog& dialog)
{
    bool ended = false;
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    dialog.setAttribute(Qt::WA_ShowModal, true);
    dialog.show();
    if (!ended)
        loop.exec(QEventLoop::DialogExec);
}

} // namespace

CTazuEXE::CTazuEXE(MainDialogMaker makeMainDialog) : m_makeMainDialog(std::move(makeMainDialog)) {}

BOOL CTazuEXE::InitInstance()
{
    // The arguments go to the Qt application alone; the station has no
    // command-line option. The splash is a Qt window, so the Qt
    // application comes first.
    QMfcApp::Create(this);
    CSplashWnd::Show();
    if (!AfxOleInit())
        return FALSE;
    // Dialogs host no ActiveX controls here: the custom controls are the
    // placeholders registered below.
    SetRegistryKey(u"Kallowind");

    // From here on a stop request ends the main dialog in order; one that
    // comes before the dialog runs keeps it from running.
    QPointer<QDialog> running;
    std::optional<CSignalEnd> signalEnd;
    try {
        signalEnd.emplace([&running] {
            if (running)
                EndMainDialog(*running);
        });
    } catch (const std::exception& e) {
        // The station runs all the same; a signal then ends it at once.
        qWarning("No orderly end on signals: %s", e.what());
    }

    LUTStore::Get();
    LoadSettings();
    try {
        RegisterControlClasses();
    } catch (...) {
        // Nothing is saved: the run never reached the main dialog.
        QString text;
        CCurrentException::GetQText(text);
        qCritical("%s", qPrintable(text));
        return FALSE;
    }

    std::unique_ptr<QDialog> mainDialog = m_makeMainDialog();
    running = mainDialog.get();
    if (!signalEnd || !signalEnd->Received())
        RunModal(*mainDialog);
    else
        mainDialog->done(0);
    running = nullptr;
    m_refused = mainDialog->result() == kStationRefusedResult;

    SaveSettings();
    LUTStore::Get().Clear();
    mainDialog.reset();
    return FALSE;
}

int CTazuEXE::Run()
{
    return QMfcApp::RunLoop(this);
}

int CTazuEXE::ExitInstance()
{
    if (QCoreApplication::instance()) {
        // The splash of a start that failed goes with the Qt application,
        // as it would with the process.
        delete CSplashWnd::Current();
        delete QCoreApplication::instance();
    }
    const int result = CWinApp::ExitInstance();
    return m_refused ? 1 : result;
}
