/*
 * Names the temporary files a hive is saved through and sweeps away stale ones. Each folder entry
 * whose name fits the hive's template is checked by type and age. It is then opened and locked
 * without waiting, and it is unlinked only when the lock is free and the opened file is still the
 * inode that was judged.
 */
#include "platform/registry/hive_temp_files.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/descriptor.h"
#include "platform/win32/regular_file.h"

namespace registry {
namespace {

// What mkostemp puts in place of the template's X's.
constexpr size_t kUniqueLength = 6;

bool IsUniqueCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsTempOf(const std::string& entry, const std::string& prefix)
{
    // The length and character checks mirror mkostemp's six replacement characters; for name "h",
    // ".h.a1B2c3" matches, while ".h.a1B2c" and ".h.a1B2c3x" do not.
    if (entry.size() != prefix.size() + kUniqueLength || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i)
        if (!IsUniqueCharacter(entry[i]))
            return false;
    return true;
}

bool IsOld(const struct stat& st, time_t now)
{
    // A modification time ahead of now counts as young, so a clock that runs ahead never gets a
    // file removed early.
    return st.st_mtim.tv_sec <= now && now - st.st_mtim.tv_sec >= kStaleHiveTempSeconds;
}

void RemoveIfStale(const std::string& path, time_t now)
{
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || !IsOld(named, now))
        return;
    win32::Descriptor fd(win32::OpenRegularFile(path, O_RDONLY | O_NOFOLLOW));
    // LOCK_NB makes the sweep skip a locked file at once rather than wait for a writer that is
    // mid-save.
    if (fd.Get() < 0 || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return; // its writer is alive
    // Still the file that was judged, not one made under the name since.
    struct stat opened {};
    if (::fstat(fd.Get(), &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
        return;
    ::unlink(path.c_str());
}

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

} // namespace

std::string HiveTempTemplate(const std::string& folder, const std::string& name)
{
    return folder + "/." + name + "." + std::string(kUniqueLength, 'X');
}

void RemoveStaleHiveTemps(const std::string& folder, const std::string& name)
{
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return;
    const std::string prefix = "." + name + ".";
    // One clock reading serves every entry of this sweep, so all files are judged against the same
    // instant.
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir.get())) {
        if (IsTempOf(entry->d_name, prefix))
            RemoveIfStale(folder + "/" + entry->d_name, now);
    }
}

} // namespace registry
