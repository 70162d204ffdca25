#include "platform/registry/hive_file.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/registry/hive_temp_files.h"
#include "platform/registry/hive_text.h"
#include "platform/win32/descriptor.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/regular_file.h"

namespace registry {
namespace {

Hive::Stamp StampOf(const struct stat& st)
{
    Hive::Stamp stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

using win32::Descriptor;
using win32::WriteAll;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates the folder and its missing parents.
bool MakeFolders(const std::string& folder, mode_t mode)
{
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = FolderOf(folder);
    if (parent != folder && !MakeFolders(parent, mode))
        return false;
    return ::mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

LONG WriteError(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    default: return ERROR_CANTWRITE;
    }
}

} // namespace

Hive::Hive(std::string path, mode_t fileMode, mode_t folderMode)
    : path_(std::move(path)), fileMode_(fileMode), folderMode_(folderMode)
{
}

LONG Hive::Refresh()
{
    struct stat st;
    Stamp now;
    if (::stat(path_.c_str(), &st) == 0)
        now = StampOf(st);
    else if (errno != ENOENT && errno != ENOTDIR)
        return ERROR_CANTREAD;
    if (!loaded_ || !(now == stamp_)) {
        if (!now.exists) {
            root_.Clear();
            malformed_ = false;
            stamp_ = now;
            loaded_ = true;
        } else {
            const LONG status = Load();
            if (status != ERROR_SUCCESS)
                return status;
        }
    }
    return malformed_ ? ERROR_BADDB : ERROR_SUCCESS;
}

// Reads the file through one descriptor, so that the stamp kept is the one
// of the contents read even when the file is replaced meanwhile.
LONG Hive::Load()
{
    RemoveStaleHiveTemps(FolderOf(path_), NameOf(path_));
    // Never a pipe or device put in the hive's place: that would hold every
    // registry call of the process, or fill its memory.
    Descriptor fd(win32::OpenRegularFile(path_, O_RDONLY));
    if (fd.Get() < 0) {
        if (errno == ENOENT) {
            loaded_ = false; // replaced between stat and open; try again next call
            root_.Clear();
            malformed_ = false;
            return ERROR_SUCCESS;
        }
        return ERROR_CANTREAD;
    }
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0)
        return ERROR_CANTREAD;
    std::vector<BYTE> bytes;
    const bool whole = st.st_size >= 0 && static_cast<size_t>(st.st_size) <= kMaxHiveFileBytes &&
                       win32::ReadBounded(fd.Get(), kMaxHiveFileBytes, bytes);
    const std::string text(bytes.begin(), bytes.end());
    malformed_ = !whole || !ParseHiveText(text, root_);
    if (malformed_)
        root_.Clear();
    stamp_ = StampOf(st);
    loaded_ = true;
    return ERROR_SUCCESS;
}

LONG Hive::Save()
{
    const std::string text = WriteHiveText(root_);
    if (text.size() > kMaxHiveFileBytes)
        return ERROR_CANTWRITE;
    const std::string folder = FolderOf(path_);
    if (!MakeFolders(folder, folderMode_))
        return WriteError(errno);

    const std::string name = NameOf(path_);
    RemoveStaleHiveTemps(folder, name);
    std::string temp = HiveTempTemplate(folder, name);
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return WriteError(errno);
    // Locked until it is renamed, so that no other process takes it for the
    // leftover of a killed writer; the copy keeps the lock past the close
    // that reports whether the data reached the file.
    Descriptor lockHolder(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
    ::flock(fd.Get(), LOCK_EX);
    struct stat st;
    const bool written = ::fchmod(fd.Get(), fileMode_) == 0 && WriteAll(fd.Get(), text) && ::fsync(fd.Get()) == 0 &&
                         ::fstat(fd.Get(), &st) == 0;
    const int writeErrno = errno;
    if (!fd.Close() || !written || ::rename(temp.c_str(), path_.c_str()) != 0) {
        const int err = written ? errno : writeErrno;
        ::unlink(temp.c_str());
        return WriteError(err);
    }
    // The rename itself is made durable by flushing the folder.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
    stamp_ = StampOf(st);
    return ERROR_SUCCESS;
}

} // namespace registry
