/*
 * Builds the one Qt application from the MFC application's arguments, then runs its event loop
 * followed by the MFC exit step.
 */
#include "Almek/qtwinmigrate/QMfcApp.h"

#include <cstring>
#include <string>

#include "Almek/qtwinmigrate/QMfcAppEventFilter.h"
#include "platform/mfc/winapp.h"

namespace qtwinmigrate_detail {

ArgumentVector::ArgumentVector(const CWinApp* app)
{
    if (app) {
        for (const std::string& argument : app->Arguments()) {
            // Each argument gets its own heap copy; the pointer in m_argv stays valid as the
            // vectors grow, because only the unique_ptr moves.
            auto copy = std::make_unique<char[]>(argument.size() + 1);
            std::memcpy(copy.get(), argument.c_str(), argument.size() + 1);
            m_argv.push_back(copy.get());
            m_strings.push_back(std::move(copy));
        }
    }
    m_argc = static_cast<int>(m_argv.size());
    // The trailing null is not counted in m_argc.
    m_argv.push_back(nullptr);
}

ArgumentVector::~ArgumentVector()
{
    m_argc = 0;
}

} // namespace qtwinmigrate_detail

QMfcApp::QMfcApp(const CWinApp* app) : ArgumentVector(app), QApplication(m_argc, m_argv.data()) {}

QMfcApp::~QMfcApp() = default;

QApplication* QMfcApp::Create(CWinApp* app)
{
    auto* qtApp = new QMfcApp(app);
    QMfcAppEventFilter::InstallIntoCurrentThread();
    qtApp->setQuitOnLastWindowClosed(false);
    return qtApp;
}

int QMfcApp::RunLoop(CWinApp* app)
{
    std::unique_ptr<QCoreApplication> own;
    // An application created here is deleted when own goes out of scope, after ExitInstance has
    // run; an existing one is left alone.
    if (!QCoreApplication::instance())
        own.reset(Create(app));
    int result = QApplication::exec();
    if (app) {
        const int exitResult = app->ExitInstance();
        if (exitResult != 0 && result == 0)
            result = exitResult;
    }
    return result;
}
