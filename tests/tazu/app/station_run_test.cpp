// The application object's start-up and shut-down, each run in a process of
// its own with a scripted main dialog (double/ScriptedStation.cpp), as the
// station runs: what a first run writes, what a second reads back, what
// arguments and a failed OLE initialisation change, and the orderly end on
// a signal.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "platform/mfc/profile.h"
#include "platform/registry/registry.h"
#include "platform/win32/error_codes.h"
#include "support/guard.h"
#include "support/registry_sandbox.h"

namespace {

using namespace std::chrono_literals;

// The whole file as text; a missing file gives an empty string, so Lines then yields an empty map
// and any comparison with a report fails.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Polls for a file the station writes whole, up to a deadline.
bool WaitForFile(const std::filesystem::path& path, std::chrono::milliseconds limit = kGuard)
{
    // Polls every 10 ms; existence is enough because the station writes the file under another
    // name and renames it into place when whole.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The report's lines by key.
std::map<std::string, std::string> Lines(const std::string& report)
{
    // Splits each line at its first '=', so "hot=0 17 1 Studio=/srv/hot/studio" maps "hot" to "0
    // 17 1 Studio=/srv/hot/studio"; lines without '=' are dropped and a repeated key keeps its
    // last value.
    std::map<std::string, std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            lines[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return lines;
}

// Each test gets its own sandbox; since the sandbox sets the hive variables in this process, the
// child inherits them through systemEnvironment and works on the hives this process reads.
class StationRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // So this process's profile calls read under Software\Kallowind\Rastelo, the key HasValue
        // also opens.
        SetRegistryKey(u"Kallowind");
        SetProfileApplication(u"Rastelo");
    }

    // Starts the program with the script; the report and end marker of the
    // run are removed first.
    void Start(const std::string& script, const QStringList& arguments = {}, bool mta = false)
    {
        // Files left from an earlier run would make WaitForFile return at once.
        std::filesystem::remove(ReportPath());
        std::filesystem::remove(EndedPath());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("STATION_REPORT", QString::fromStdString(ReportPath().string()));
        environment.insert("STATION_ENDED", QString::fromStdString(EndedPath().string()));
        environment.insert("STATION_SCRIPT", QString::fromStdString(script));
        environment.insert("STATION_MTA", mta ? "1" : "0");
        // The data folder is kept inside the sandbox as well.
        environment.insert("XDG_DATA_HOME", QString::fromStdString((sandbox_.Dir() / "data").string()));
        // The offscreen platform lets the dialogs run without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(environment);
        // The child's output appears in the test's own log.
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(STATION_DOUBLE_PATH, arguments);
        ASSERT_TRUE(process_.waitForStarted(kGuardMs));
    }

    // Waits for the end; the exit code, or -1 for a crash.
    int Finish()
    {
        EXPECT_TRUE(process_.waitForFinished(kGuardMs));
        // A crash or an unhandled signal counts as -1, never as a real exit code.
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    // A whole run; its report.
    std::map<std::string, std::string> Run(const std::string& script, const QStringList& arguments = {})
    {
        Start(script, arguments);
        EXPECT_EQ(Finish(), 0);
        // The report is read only after the process has ended.
        return Lines(ReadFile(ReportPath()));
    }

    void TearDown() override
    {
        // A child still running after a failed test is killed before the sandbox it uses is
        // removed.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kGuardMs);
        }
    }

    std::filesystem::path ReportPath() const { return sandbox_.Dir() / "report.txt"; }
    std::filesystem::path EndedPath() const { return sandbox_.Dir() / "ended.txt"; }
    // The sandbox folder set as XDG_CONFIG_HOME, where the user profile is written.
    std::filesystem::path ConfigFolder() const { return sandbox_.Dir() / "config"; }

    // Whether the profile holds the value (of any type).
    static bool HasValue(const WCHAR* section, const WCHAR* value)
    {
        // HKEY_CURRENT_USER is the user hive the sandbox points into its folder.
        const std::u16string path = std::u16string(u"Software\\Kallowind\\Rastelo\\") + section;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        const bool found = RegQueryValueExW(key, value, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return found;
    }

    RegistrySandbox sandbox_;
    QProcess process_;
};

TEST_F(StationRun, AFirstRunShowsTheDefaultsAndWritesEverySectionAtExit)
{
    // The report an empty profile gives on a first run.
    const std::map<std::string, std::string> defaults{
        {"options", "0 11 11 0"}, {"general", "||1"}, {"hot", "1 60 0"},
        {"rip", "0||"},           {"luts", "0 0"},    {"index", "12 @F @D @T|12 @!"},
        {"splash", "1"},          {"ole", "1"},
    };
    EXPECT_EQ(Run("exit"), defaults);
    // The end marker shows that the dialog's done ran.
    EXPECT_TRUE(std::filesystem::exists(EndedPath()));

    const struct {
        const WCHAR* section;
        const WCHAR* value;
    } written[] = {
        {u"General", u"UseMetricUnits"},   {u"General", u"ViewSizeWidth"},     {u"General", u"BmpSizeHeader"},
        {u"General", u"LastDirectory"},    {u"General", u"FilesSortBy"},       {u"General", u"PrintedMayReprint"},
        {u"Hot", u"Enabled"},              {u"Hot", u"Period"},                {u"Hot", u"NoFolders"},
        {u"RIP", u"DPI"},                  {u"RIP", u"Dunmerrow"},             {u"RIP", u"Path"},
        {u"Index Line - Bitmaps", u"Text"}, {u"Index Line - Scripts", u"Text"}, {u"Index Line - Scripts", u"Gap"},
        {u"LUTs", u"General"},             {u"LUTs", u"RIP"},
    };
    // Every value listed must be in the profile after an exit that changed nothing.
    for (const auto& row : written)
        EXPECT_TRUE(HasValue(row.section, row.value))
            << QString::fromUtf16(row.section).toStdString() << " " << QString::fromUtf16(row.value).toStdString();
}

TEST_F(StationRun, ASecondRunReadsBackWhatTheFirstChanged)
{
    // "change" runs ChangeEverySection, then exits, so its changes are saved; Set({true, 8.5f,
    // 10.0f, true}) reads back as "1 8.5 10 1", while the scripts index line keeps its default "12
    // @!".
    Run("change");
    const std::map<std::string, std::string> changed{
        {"options", "1 8.5 10 1"},
        {"general", "/srv/photos|/srv/photos/spring|1"},
        {"hot", "0 17 1 Studio=/srv/hot/studio"},
        {"rip", "300|printhost|/srv/rip"},
        {"index", "20 @F|12 @!"},
        {"luts", "0 0"},
        {"splash", "1"},
        {"ole", "1"},
    };
    EXPECT_EQ(Run("exit"), changed);
}

TEST_F(StationRun, ArgumentsChangeNothing)
{
    const auto plain = Run("exit");
    // The profile file of the plain run, kept to compare byte for byte.
    const std::string profile = ReadFile(ConfigFolder() / "rastelo" / "user-hive.txt");
    // So the second run starts from the same empty profile as the first.
    std::filesystem::remove_all(ConfigFolder());
    const auto withArguments = Run("exit", {"--reset", "-h", "/no/such/folder", "", "Settings=1"});
    EXPECT_EQ(withArguments, plain);
    EXPECT_EQ(ReadFile(ConfigFolder() / "rastelo" / "user-hive.txt"), profile);
}

TEST_F(StationRun, WithoutOLENothingIsShownOrWritten)
{
    // With mta the child makes the thread multithreaded first, so OLE initialisation fails; the
    // run must still exit 0, leaving no report, no end marker and no written profile.
    Start("exit", {}, true);
    EXPECT_EQ(Finish(), 0);
    EXPECT_FALSE(std::filesystem::exists(ReportPath()));
    EXPECT_FALSE(std::filesystem::exists(EndedPath()));
    EXPECT_FALSE(std::filesystem::exists(ConfigFolder()) && !std::filesystem::is_empty(ConfigFolder()));
}

// SIGTERM, SIGINT and SIGHUP end the main dialog as Exit does, also from
// under a modal dialog opened over it: the changes of the run are saved.
TEST_F(StationRun, ASignalEndsTheRunInOrder)
{
    const struct {
        int signal;
        const char* script;
    } cases[] = {{SIGTERM, "wait"}, {SIGINT, "wait"}, {SIGHUP, "wait"}, {SIGTERM, "nested"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(strsignal(row.signal)) + " " + row.script);
        // Each case starts from an empty profile, so the values checked below can come only from
        // this run.
        std::filesystem::remove_all(ConfigFolder());
        Start(row.script);
        // "wait" and "nested" write the report only after changing every section, so the signal
        // comes after the changes.
        ASSERT_TRUE(WaitForFile(ReportPath()));
        EXPECT_FALSE(std::filesystem::exists(EndedPath()));
        ::kill(static_cast<pid_t>(process_.processId()), row.signal);
        // Exit code 0 shows the signal ended the run in order rather than killing the process.
        EXPECT_EQ(Finish(), 0);
        EXPECT_TRUE(std::filesystem::exists(EndedPath()));
        // 17 and "/srv/rip" are what ChangeEverySection set, read from the profile the child saved
        // at its end.
        EXPECT_EQ(GetProfileInt(u"Hot", u"Period", 0), 17u);
        EXPECT_EQ(GetProfileString(u"RIP", u"Path").ToQString(), "/srv/rip");
        EXPECT_TRUE(HasValue(u"LUTs", u"RIP"));
    }
}

} // namespace
