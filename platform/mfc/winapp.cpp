/*
 * Keeps the one application object in an atomic global, set by its constructor and cleared by its
 * destructor. AfxWinMain then drives it: arguments, name, InitInstance, Run or ExitInstance, and
 * OLE teardown.
 */
#include "platform/mfc/winapp.h"

#include <atomic>

#include <QCoreApplication>

#include "platform/mfc/ole_init.h"
#include "platform/mfc/profile.h"

namespace {

std::atomic<CWinApp*> g_app{nullptr};

// The program's name without folder, as the fallback application name.
CString ProgramName(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return {};
    const std::string& path = arguments.front();
    const size_t slash = path.find_last_of('/');
    // Example: "/opt/app/station" gives "station"; a path without '/' is used whole.
    return CString(QString::fromLocal8Bit(path.substr(slash == std::string::npos ? 0 : slash + 1).c_str()));
}

} // namespace

CWinApp::CWinApp(LPCWSTR appName) : m_pszAppName(appName), m_thread(std::this_thread::get_id())
{
    g_app.store(this);
}

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    // Clears the global only if it still points here, so an application object registered later is
    // kept.
    g_app.compare_exchange_strong(self, nullptr);
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    int result = 0;
    if (QCoreApplication::instance())
        result = QCoreApplication::exec();
    const int exitResult = ExitInstance();
    // Example: a loop exit code of 3 wins over ExitInstance's; a loop result of 0 gives
    // ExitInstance's result.
    return result != 0 ? result : exitResult;
}

int CWinApp::ExitInstance()
{
    return 0;
}

BOOL CWinApp::OnIdle(LONG /*count*/)
{
    return FALSE;
}

void CWinApp::SetArguments(int argc, char** argv)
{
    m_arguments.clear();
    // Stops at the first null argv entry, even before argc.
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        m_arguments.emplace_back(argv[i]);
}

void CWinApp::SetRegistryKey(LPCWSTR company)
{
    ::SetRegistryKey(company);
    // The application key takes the current name, so a call from InitInstance picks up the name
    // AfxWinMain resolved.
    SetProfileApplication(m_pszAppName);
}

CWinApp* AfxGetApp()
{
    return g_app.load();
}

CWinApp* AfxGetThread()
{
    CWinApp* app = g_app.load();
    return app && app->m_thread == std::this_thread::get_id() ? app : nullptr;
}

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->SetArguments(argc, argv);
    if (app->m_pszAppName.IsEmpty() && !app->m_pszAppName.LoadString(AFX_IDS_APP_TITLE))
        app->m_pszAppName = ProgramName(app->Arguments());
    const int result = app->InitInstance() ? app->Run() : app->ExitInstance();
    AfxOleTerm();
    return result;
}
