// CWinApp: the program's application object. There is one per process; the
// program's entry point hands it the command line and runs its start-up,
// run and exit operations (AfxWinMain).
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

// String id of the program's title, the application name when none is given.
inline constexpr UINT AFX_IDS_APP_TITLE = 57344;

class CWinApp {
public:
    // appName: null takes the title string of the program when it starts.
    explicit CWinApp(LPCWSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up; FALSE skips Run and goes straight to ExitInstance.
    virtual BOOL InitInstance();
    // Runs the thread's Qt event loop, when there is one, then ExitInstance;
    // returns the process's exit code (the loop's, unless that is 0).
    virtual int Run();
    // Shut-down; its result is the process's exit code.
    virtual int ExitInstance();
    // Idle processing: called with 0, 1, 2, ... while the GUI thread has
    // nothing else to do; FALSE when no more idle work is wanted until the
    // next event from outside.
    virtual BOOL OnIdle(LONG count);

    // The arguments as the process received them, the program's path first.
    const std::vector<std::string>& Arguments() const { return m_arguments; }
    void SetArguments(int argc, char** argv);

    // Binds the profile functions to Software\<company>\<application name>.
    void SetRegistryKey(LPCWSTR company);

    CString m_pszAppName;

private:
    friend CWinApp* AfxGetThread();

    std::vector<std::string> m_arguments;
    std::thread::id m_thread;
};

// The application object, or null when none exists.
CWinApp* AfxGetApp();
// The application object when called on the thread that created it (the GUI
// thread); null on every other thread.
CWinApp* AfxGetThread();

// The program's start: gives the application object the command line and its
// name (the title string when it has none), runs InitInstance and then Run,
// or ExitInstance alone when InitInstance returns FALSE; then undoes the
// OLE initialisation of start-up (AfxOleInit). Returns the exit code; -1
// when there is no application object.
int AfxWinMain(int argc, char** argv);
