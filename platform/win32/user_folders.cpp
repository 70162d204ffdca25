/*
 * Resolves the home and state folders from the environment first, then from the password database
 * entry for the effective user.
 */
#include "platform/win32/user_folders.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace win32 {

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeFolder()
{
    std::string home = EnvironmentValue("HOME");
    if (!home.empty())
        return home;
    // The entry's strings must fit this 16 KiB buffer. If they do not, getpwuid_r fails and the
    // result is empty.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string UserStateFolder()
{
    const std::string state = EnvironmentValue("XDG_STATE_HOME");
    // Only an absolute path is taken; any other value falls back to the home folder.
    if (!state.empty() && state.front() == '/')
        return state;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/state";
}

} // namespace win32
