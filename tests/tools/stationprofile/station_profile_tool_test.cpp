// rastelo-stationprofile on a station that already has settings: only what
// the command line gives changes.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "platform/mfc/profile.h"
#include "support/registry_sandbox.h"
#include "tazu/foundation/Hot.h"
#include "tazu/printserver/RIPSettings.h"

namespace {

// Settings live in process globals (HotFolders, HotPeriod, the Rip values) that Load and Save
// functions move to and from the profile store. The sandbox member exists before SetUp names the
// store. Each test runs the tool as a child process and then reloads the globals to see what it
// saved.
class StationProfileTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRegistryKey(u"Kallowind");
        SetProfileApplication(u"Rastelo");
        HotFolders.clear();
    }
    void TearDown() override { HotFolders.clear(); }

    // A timeout or crash gives -1, which never equals the 0 or 2 the tests expect.
    static int Run(const QStringList& arguments)
    {
        QProcess process;
        process.start(STATIONPROFILE_PATH, arguments);
        if (!process.waitForFinished(30000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The station's own settings: one hot folder, a period, a RIP server.
    static void SaveStationSettings()
    {
        CHotFolder own;
        own.description = u"Own";
        own.path = u"/srv/own";
        HotFolders = {own};
        HotPeriod = 30;
        // Saves the folder list together with the period. The list is cleared afterwards so that
        // later loads start from an empty global.
        SaveHotSettings();
        HotFolders.clear();
        RipDpi = 300;
        RipServerName = u"RIP1";
        RipPath = u"/srv/rip";
        SaveRIPSettings();
    }

    static QStringList HotPaths()
    {
        // Clearing first means the returned paths are only what LoadHotSettings produced.
        HotFolders.clear();
        LoadHotSettings();
        QStringList paths;
        for (const CHotFolder& folder : HotFolders)
            paths << folder.path.ToQString();
        return paths;
    }

    RegistrySandbox sandbox_;
};

} // namespace

TEST_F(StationProfileTool, AddsToWhatTheStationHasAndKeepsTheRest)
{
    SaveStationSettings();
    // "Again=/srv/own" names a path the station already has under another description. The result
    // holds /srv/own once, followed by the new /srv/demo. The period, server name and dpi, which
    // the command line leaves out, stay as saved.
    ASSERT_EQ(Run({"--hot", "Demo=/srv/demo", "--hot", "Again=/srv/own", "--rip-path", "/srv/out"}), 0);

    EXPECT_EQ(HotPaths(), QStringList({"/srv/own", "/srv/demo"}));
    EXPECT_EQ(HotPeriod, 30);
    LoadRIPSettings();
    EXPECT_EQ(RipPath.ToQString(), "/srv/out");
    EXPECT_EQ(RipServerName.ToQString(), "RIP1");
    EXPECT_EQ(RipDpi, 300);
}

TEST_F(StationProfileTool, SavesAPeriodGivenAlone)
{
    SaveStationSettings();
    ASSERT_EQ(Run({"--period", "5"}), 0);
    EXPECT_EQ(HotPaths(), QStringList({"/srv/own"}));
    EXPECT_EQ(HotPeriod, 5);
}

TEST_F(StationProfileTool, IfNewLeavesAStationWithSettingsAlone)
{
    SaveStationSettings();
    // The station already has settings, so under --if-new none of the given folders, period or RIP
    // path is written.
    ASSERT_EQ(Run({"--if-new", "--hot", "Demo=/srv/demo", "--period", "5", "--rip-path", "/srv/out"}), 0);
    EXPECT_EQ(HotPaths(), QStringList({"/srv/own"}));
    EXPECT_EQ(HotPeriod, 30);
    LoadRIPSettings();
    EXPECT_EQ(RipPath.ToQString(), "/srv/rip");

    // A new station is pointed at the folders.
    RegistrySandbox fresh;
    ASSERT_EQ(Run({"--if-new", "--hot", "Demo=/srv/demo", "--rip-path", "/srv/out"}), 0);
    EXPECT_EQ(HotPaths(), QStringList({"/srv/demo"}));
    LoadRIPSettings();
    EXPECT_EQ(RipPath.ToQString(), "/srv/out");
}

TEST_F(StationProfileTool, RefusesAWrongCommandLineAndWritesNothing)
{
    // Cases: an empty folder, no '=', periods of 0, 86401 and one with a unit suffix, --rip-path
    // with no value, and an unknown option.
    const QStringList wrong[] = {
        {"--hot", "NoFolder="}, {"--hot", "no-equals"}, {"--period", "0"},    {"--period", "86401"},
        {"--period", "5s"},     {"--rip-path"},         {"--unknown"},
    };
    for (const QStringList& arguments : wrong) {
        EXPECT_EQ(Run(arguments), 2) << arguments.join(' ').toStdString();
        // Each test's sandbox starts empty and nothing was saved, so any stored hot folder means
        // the refused run wrote settings.
        EXPECT_TRUE(HotPaths().isEmpty()) << arguments.join(' ').toStdString();
    }
}
