#include "Almek/FileLock.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Almek/LockList.h"
#include "Almek/MountList.h"
#include "platform/win32/descriptor.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/folder_sharing.h"
#include "platform/win32/regular_file.h"

namespace {

DWORD TryLock(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return ERROR_SUCCESS;
    if (errno == EWOULDBLOCK)
        return ERROR_LOCK_VIOLATION;
    return errno == ENOLCK ? ERROR_NOT_SUPPORTED : win32::ErrorFromErrno(errno);
}

// A write lock of the whole file owned by this open of it (not by the
// process), as network file systems carry byte-range locks to the server.
DWORD TryRangeLock(int fd)
{
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    int result;
    do
        result = ::fcntl(fd, F_OFD_SETLK, &range);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return ERROR_SUCCESS;
    if (errno == EAGAIN || errno == EACCES)
        return ERROR_LOCK_VIOLATION;
    if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP)
        return ERROR_NOT_SUPPORTED;
    return win32::ErrorFromErrno(errno);
}

// The device the kernel's lists name the file system of the file at path
// by: that of the mount statx says the file lies on, or, where the kernel
// does not say (before Linux 5.8), of the mount its resolved path lies on.
std::optional<FileSystemDevice> ListedDeviceOf(const std::string& path, const struct statx& file)
{
    std::ifstream mounts("/proc/self/mountinfo");
    if (file.stx_mask & STATX_MNT_ID)
        return MountedDevice(mounts, file.stx_mnt_id);
    const std::filesystem::path named(path);
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::canonical(named.has_parent_path() ? named.parent_path() : ".", error);
    if (error)
        return std::nullopt;
    return MountedDeviceAt(mounts, (folder / named.filename()).string());
}

// Whether the kernel's list of the locks held on this computer proves a
// write lock of a whole file on the regular file at path: for a file this
// user may not even read, whose holder cannot be asked through the file.
// Only a lock named by the file's number in its own file system proves it,
// as every file system numbers its files afresh. Where that file system's
// device cannot be found, nothing is proven and the file is not said to be
// held: a false "held" refuses the folder and ends the station, where the
// error of the open has the folder used without its lock, which is told.
bool IsListedLocked(const std::string& path)
{
    struct statx file {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO | STATX_MNT_ID,
                &file) != 0 ||
        !(file.stx_mask & STATX_TYPE) || !S_ISREG(file.stx_mode) || !(file.stx_mask & STATX_INO))
        return false;
    const std::optional<FileSystemDevice> device = ListedDeviceOf(path, file);
    if (!device)
        return false;
    std::ifstream locks("/proc/locks");
    return ListNamesWholeFileWriteLock(locks, *device, file.stx_ino);
}

// Whether another open holds a lock of TryRangeLock's on the file at path:
// asked of a file this user may not write, which it cannot lock itself.
bool IsRangeLocked(const std::string& path)
{
    win32::Descriptor file(win32::OpenRegularFile(path, O_RDONLY | O_NOFOLLOW));
    if (file.Get() < 0)
        return errno == EACCES && IsListedLocked(path);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return ::fcntl(file.Get(), F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

// Whether path names the file open at fd: whoever held the lock between the
// open and now may have removed the file, and another may have made a new
// one under its name.
bool NamesFile(int fd, const std::string& path)
{
    return win32::NamesOpenFile(fd, path.c_str());
}

DWORD LockNamedFile(int fd, const std::string& path)
{
    if (const DWORD error = TryLock(fd); error != ERROR_SUCCESS)
        return error;
    return NamesFile(fd, path) ? ERROR_SUCCESS : ERROR_LOCK_VIOLATION;
}

// Who must be able to lock a lock file in a shared folder: every user of
// the computer, with a lock that a file open for reading takes; or every
// user that may write the folder, with a range lock, which needs the file
// open for writing.
enum class Sharing { AmongUsers, AcrossComputers };

// Gives a lock file the permissions its sharing needs, whatever the
// maker's umask; what of the folder's group could not be given goes to
// shortfall.
void Share(int fd, const std::string& path, Sharing sharing, win32::SharingShortfall& shortfall)
{
    if (sharing == Sharing::AmongUsers) {
        ::fchmod(fd, 0644);
        return;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    win32::Descriptor shared(::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (shared.Get() >= 0)
        win32::ShareAsFolder(fd, shared.Get(), &shortfall);
}

// Whether this user made the lock file open at fd: one made by an earlier
// version with its maker's umask is shared as a new one is.
bool IsOwnFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
}

// Opens the lock file of a shared folder: an existing one as it is (for
// writing when this user may, or as the sharing needs; one of its own
// across computers shared anew), else a new one shared as it needs. Anyone
// may put something else under the name there: only a regular file is
// taken, and a pipe is not waited on.
int OpenShared(const std::string& path, Sharing sharing, win32::SharingShortfall& shortfall)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = win32::OpenRegularFile(path, O_RDWR | O_NOFOLLOW);
        if (fd >= 0 && sharing == Sharing::AcrossComputers && IsOwnFile(fd))
            Share(fd, path, sharing, shortfall);
        if (fd < 0 && errno == EACCES && sharing == Sharing::AmongUsers)
            fd = win32::OpenRegularFile(path, O_RDONLY | O_NOFOLLOW);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        fd = win32::OpenRegularFile(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            Share(fd, path, sharing, shortfall);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        // Made by another between the two opens: opened as it is.
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

DWORD TryLockFile(HANDLE file, const CString& path)
{
    const int fd = win32::FileDescriptorOf(file);
    return fd >= 0 ? LockNamedFile(fd, win32::NativePath(path.str())) : ERROR_INVALID_HANDLE;
}

DWORD CFileLock::Keep(int fd, const std::string& path, DWORD locked)
{
    if (locked == ERROR_SUCCESS && !NamesFile(fd, path))
        locked = ERROR_LOCK_VIOLATION;
    if (locked != ERROR_SUCCESS) {
        ::close(fd);
        return locked;
    }
    m_fd = fd;
    m_path = path;
    return ERROR_SUCCESS;
}

DWORD CFileLock::Acquire(const CString& path, bool create)
{
    Release();
    const std::string native = win32::NativePath(path.str());
    // Private to the user: a lock file says who runs, nothing more.
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        return win32::ErrorFromErrno(errno);
    return Keep(fd, native, TryLock(fd));
}

DWORD CFileLock::AcquireAmongUsers(const CString& path)
{
    Release();
    const std::string native = win32::NativePath(path.str());
    const int fd = OpenShared(native, Sharing::AmongUsers, m_shortfall);
    if (fd < 0)
        return win32::ErrorFromErrno(errno);
    return Keep(fd, native, TryLock(fd));
}

DWORD CFileLock::AcquireAcrossComputers(const CString& path)
{
    Release();
    const std::string native = win32::NativePath(path.str());
    const int fd = OpenShared(native, Sharing::AcrossComputers, m_shortfall);
    if (fd < 0) {
        const int error = errno;
        // Another user's lock file, which this user may not write: whether
        // a live station holds it is asked, not guessed.
        if ((error == EACCES || error == EPERM) && IsRangeLocked(native))
            return ERROR_LOCK_VIOLATION;
        return win32::ErrorFromErrno(error);
    }
    return Keep(fd, native, TryRangeLock(fd));
}

bool CFileLock::NamesHeldFile() const { return m_fd >= 0 && NamesFile(m_fd, m_path); }

bool CFileLock::WriteNote(std::string_view text)
{
    return m_fd >= 0 && ::ftruncate(m_fd, 0) == 0 && ::lseek(m_fd, 0, SEEK_SET) == 0 && win32::WriteAll(m_fd, text);
}

void CFileLock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_shortfall = {};
}

void CFileLock::RemoveAndRelease()
{
    if (m_fd >= 0 && NamesFile(m_fd, m_path))
        ::unlink(m_path.c_str());
    Release();
}
