// Test entry for suites that need a QApplication (widgets, fonts, painting).
// Qt, the registry, the colour directory and the station's records write
// per-user files under XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME; the
// suite gets folders of its own so the real user's files are never touched.
// Skipped cases are told to ctest as the plain entry does (suite_outcome.h).
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>
#include <unistd.h>

#include "suite_outcome.h"

int main(int argc, char** argv)
{
    std::string config = (std::filesystem::temp_directory_path() / "rastelo-config-XXXXXX").string();
    if (!::mkdtemp(config.data()))
        return 2;
    const std::string data = config + "/data";
    const std::string state = config + "/state";
    std::filesystem::create_directory(data);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = SuiteOutcome(RUN_ALL_TESTS());
    }
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    return result;
}
