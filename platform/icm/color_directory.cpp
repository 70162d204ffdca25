/*
 * Finds the per-user colour profile folder from the environment, creates it with an sRGB profile
 * file on first use, and turns bare profile names into paths inside it. ColorDirectory picks the
 * folder through Folder. Under a mutex, it creates the folder and runs EnsureSrgbFile once per
 * distinct folder string, then records success in a set. ResolveProfilePath and DefaultProfilePath
 * build on it, and every failure gives an empty string with ERROR_PATH_NOT_FOUND.
 */
#include "platform/icm/color_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <mutex>
#include <set>
#include <unistd.h>

#include "platform/icm/icm.h"
#include "platform/icm/profile_data.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace icm {
namespace {

std::string Folder()
{
    // An empty variable counts as unset. RASTELO_COLOR_DIRECTORY is used as is, while the other
    // two get a suffix appended.
    if (const char* own = std::getenv("RASTELO_COLOR_DIRECTORY"); own && *own)
        return own;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/rastelo/color";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/rastelo/color";
    return {};
}

unsigned NextNumber()
{
    // Counts from 1 within the process. Together with the pid, it keeps temporary names apart
    // across threads and processes.
    static std::atomic<unsigned> next{0};
    return ++next;
}

// Writes the sRGB profile unless the folder has one; the file appears whole
// or not at all.
bool EnsureSrgbFile(const std::filesystem::path& folder)
{
    const std::filesystem::path target = folder / WideToUtf8(kSrgbProfileName);
    std::error_code error;
    if (std::filesystem::exists(target, error))
        return true;
    auto profile = SrgbProfile();
    if (!profile)
        return false;
    const std::filesystem::path temporary =
        folder / (".srgb-" + std::to_string(::getpid()) + "-" + std::to_string(NextNumber()) + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(profile->bytes.data()),
                  static_cast<std::streamsize>(profile->bytes.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        // A failed rename still counts as success when the target exists, for example when another
        // process placed it first.
        return std::filesystem::exists(target, error);
    }
    return true;
}

} // namespace

std::u16string ColorDirectory()
{
    const std::string folder = Folder();
    if (folder.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return {};
    }
    static std::mutex mutex;
    static std::set<std::string> ready;
    std::lock_guard lock(mutex);
    // Readiness is remembered per folder string, so a changed environment is checked afresh. A
    // profile file deleted later is not noticed.
    if (!ready.count(folder)) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !EnsureSrgbFile(folder)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return {};
        }
        ready.insert(folder);
    }
    std::string trimmed = folder;
    // Trailing slashes are dropped, so "/x/color//" becomes "/x/color"; a lone "/" is kept.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return Utf8ToWide(trimmed);
}

std::u16string ResolveProfilePath(const std::u16string& name)
{
    // Any slash or backslash makes the name a path, and it is returned unchanged even when
    // relative, such as "sub/a.icc".
    if (name.find(u'/') != std::u16string::npos || name.find(u'\\') != std::u16string::npos)
        return name;
    const std::u16string folder = ColorDirectory();
    if (folder.empty())
        return {};
    return folder + u"/" + name;
}

std::u16string DefaultProfilePath()
{
    return ResolveProfilePath(kSrgbProfileName);
}

} // namespace icm
