/*
 * Builds both hive file paths from the environment at each call, falling back to the home folder
 * for the user hive and to a build-time folder for the machine hive.
 */
#include "platform/registry/hive_locations.h"

#include "platform/win32/user_folders.h"

namespace registry {
namespace {

constexpr const char* kUserHiveFile = "/rastelo/user-hive.txt";
constexpr const char* kMachineHiveFile = "/machine-hive.txt";

} // namespace

std::string UserHivePath()
{
    // A relative XDG_CONFIG_HOME is not valid and is ignored.
    std::string config = win32::EnvironmentValue("XDG_CONFIG_HOME");
    // An unset, empty or relative XDG_CONFIG_HOME is replaced; e.g. "cfg" with home "/home/a"
    // gives "/home/a/.config/rastelo/user-hive.txt".
    if (config.empty() || config.front() != '/') {
        const std::string home = win32::HomeFolder();
        if (home.empty())
            return {};
        config = home + "/.config";
    }
    return config + kUserHiveFile;
}

std::string MachineHivePath()
{
    std::string folder = win32::EnvironmentValue("RASTELO_MACHINE_HIVE");
    if (folder.empty())
        folder = RASTELO_MACHINE_HIVE_DIR;
    return folder + kMachineHiveFile;
}

} // namespace registry
