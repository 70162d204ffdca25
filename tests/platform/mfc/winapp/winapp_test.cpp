/*
 * Tests application start-up. AfxWinMain takes the one live CWinApp object, calls InitInstance,
 * then calls Run if that succeeded or ExitInstance if it failed, and returns the result of that
 * last call. RecordingApp overrides those three calls to log their order and return fixed results.
 * Further tests check how m_pszAppName is chosen, that AfxGetApp is seen from any thread while
 * AfxGetThread is seen only on the application's own thread, and that SetRegistryKey on the app
 * places profile values under Software\<key>\<app name>.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/mfc/profile.h"
#include "platform/mfc/winapp.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/string_resources.h"
#include "support/registry_sandbox.h"

namespace {

// Records which operations the start-up called, in order.
class RecordingApp : public CWinApp {
public:
    // Constructing the object makes it the application returned by AfxGetApp until it is
    // destroyed. A non-null name becomes m_pszAppName ahead of any title string or program name.
    RecordingApp(BOOL init, int run, int exit, LPCWSTR name = nullptr)
        : CWinApp(name), init_(init), run_(run), exit_(exit)
    {
    }
    BOOL InitInstance() override
    {
        calls.push_back("init");
        return init_;
    }
    int Run() override
    {
        calls.push_back("run");
        return run_;
    }
    int ExitInstance() override
    {
        calls.push_back("exit");
        return exit_;
    }
    std::vector<std::string> calls;

private:
    BOOL init_;
    int run_;
    int exit_;
};

// Returns pointers into the strings' own buffers, ending with a null entry as a process's argv
// does. The arguments must outlive the result and keep their contents.
std::vector<char*> Argv(std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

TEST(WinApp, StartUpRunsInitThenRunOrExit)
{
    const struct {
        BOOL init;
        std::vector<std::string> calls;
        int result;
    } cases[] = {
        {TRUE, {"init", "run"}, 7},
        // A start-up that fails goes straight to the exit.
        {FALSE, {"init", "exit"}, 3},
    };
    for (const auto& c : cases) {
        // Run and ExitInstance return different values, 7 and 3. The result of AfxWinMain
        // therefore shows which of the two ended the start-up.
        RecordingApp app(c.init, 7, 3, u"Test");
        std::vector<std::string> arguments{"/opt/rastelo/bin/rastelo", "a b", "", "-x"};
        auto argv = Argv(arguments);
        EXPECT_EQ(AfxWinMain(static_cast<int>(arguments.size()), argv.data()), c.result);
        EXPECT_EQ(app.calls, c.calls);
        // The arguments are kept as the process received them: one with a
        // blank stays whole and an empty one stays.
        EXPECT_EQ(app.Arguments(), arguments);
    }
}

TEST(WinApp, WithoutApplicationObjectTheStartFails)
{
    // No RecordingApp from an earlier test may still be alive here. With no application object,
    // AfxWinMain returns -1.
    ASSERT_EQ(AfxGetApp(), nullptr);
    char name[] = "rastelo";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(AfxWinMain(1, argv), -1);
}

TEST(WinApp, ApplicationNameFromTitleStringOrProgramName)
{
    std::vector<std::string> arguments{"/usr/local/bin/station"};
    auto argv = Argv(arguments);
    {
        // Before the program has its title string, the program's file name.
        RecordingApp app(FALSE, 0, 0);
        // With no name given and no title string, the name is the last component of argv[0]:
        // /usr/local/bin/station gives station.
        AfxWinMain(1, argv.data());
        EXPECT_EQ(app.m_pszAppName, CString(u"station"));
    }
    // Once AFX_IDS_APP_TITLE is registered, the title wins over the program's file name. It stays
    // registered for the third block, where a name passed to the constructor still wins over it.
    const StringResource title[] = {{AFX_IDS_APP_TITLE, u"Rastelo"}};
    win32::AddStringResources(title);
    {
        RecordingApp app(FALSE, 0, 0);
        AfxWinMain(1, argv.data());
        EXPECT_EQ(app.m_pszAppName, CString(u"Rastelo"));
    }
    {
        RecordingApp app(FALSE, 0, 0, u"Given");
        AfxWinMain(1, argv.data());
        EXPECT_EQ(app.m_pszAppName, CString(u"Given"));
    }
}

TEST(WinApp, OneApplicationObjectSeenOnItsOwnThreadOnly)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        RecordingApp app(TRUE, 0, 0);
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(AfxGetThread(), &app);
        CWinApp* seenByWorker = &app;
        CWinApp* appSeenByWorker = nullptr;
        // The worker thread has no thread object of its own, so AfxGetThread returns null there.
        // AfxGetApp still returns the one application object.
        std::thread worker([&] {
            seenByWorker = AfxGetThread();
            appSeenByWorker = AfxGetApp();
        });
        worker.join();
        EXPECT_EQ(seenByWorker, nullptr);
        EXPECT_EQ(appSeenByWorker, &app);
    }
    // Destroying the application object clears it from both lookups.
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetThread(), nullptr);
}

TEST(WinApp, RegistryKeyBindsTheProfileToTheApplicationName)
{
    RegistrySandbox sandbox;
    {
        RecordingApp app(TRUE, 0, 0, u"Station");
        // Called on the app object, SetRegistryKey takes the app's name, Station, as the
        // application part of the profile path under the company Maker.
        app.SetRegistryKey(u"Maker");
        EXPECT_TRUE(WriteProfileInt(u"General", u"FilesSortBy", 2));
    }
    // Restores the company and application pair the profile tests use. The value written earlier
    // is still found under Maker\Station afterwards.
    SetRegistryKey(u"Kallowind");
    SetProfileApplication(u"Rastelo");
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Maker\\Station\\General", KEY_READ), ERROR_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(key.QueryDWORDValue(u"FilesSortBy", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
}

} // namespace
