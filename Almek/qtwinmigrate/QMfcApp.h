// The Qt application of the program: one for the whole run, created from
// the application object's arguments. Closing a window never ends the
// program, and the GUI thread's application object gets its idle
// processing whenever the event queue runs empty (QMfcAppEventFilter).
#pragma once

#include <memory>
#include <vector>

#include <QApplication>

class CWinApp;

namespace qtwinmigrate_detail {

// The argument vector the Qt application keeps references to: a count and
// argc + 1 pointers to separately held copies, the last one null. A base of
// QMfcApp placed before QApplication, so it is built before the Qt
// application and freed only after it.
class ArgumentVector {
protected:
    explicit ArgumentVector(const CWinApp* app);
    ~ArgumentVector();

    int m_argc = 0;
    std::vector<std::unique_ptr<char[]>> m_strings;
    std::vector<char*> m_argv;
};

} // namespace qtwinmigrate_detail

class QMfcApp : private qtwinmigrate_detail::ArgumentVector, public QApplication {
public:
    ~QMfcApp() override;

    // Creates the Qt application with app's arguments passed through as the
    // process received them (none when app is null), installs the idle
    // processing into the calling thread's event dispatcher and switches off
    // quitting when the last window closes.
    static QApplication* Create(CWinApp* app);

    // Runs Qt's event loop (creating the Qt application first when none
    // exists, and deleting it afterwards), then app's ExitInstance. Returns
    // the loop's result, or ExitInstance's when the loop's is 0.
    static int RunLoop(CWinApp* app);

private:
    explicit QMfcApp(const CWinApp* app);
};
