#include "platform/registry/hive_locations.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace registry {
namespace {

constexpr const char* kUserHiveFile = "/rastelo/user-hive.txt";
constexpr const char* kMachineHiveFile = "/machine-hive.txt";

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

} // namespace

std::string UserHivePath()
{
    // A relative XDG_CONFIG_HOME is not valid and is ignored.
    std::string config = Environment("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') {
        const std::string home = HomeFolder();
        if (home.empty())
            return {};
        config = home + "/.config";
    }
    return config + kUserHiveFile;
}

std::string MachineHivePath()
{
    std::string folder = Environment("RASTELO_MACHINE_HIVE");
    if (folder.empty())
        folder = RASTELO_MACHINE_HIVE_DIR;
    return folder + kMachineHiveFile;
}

} // namespace registry
