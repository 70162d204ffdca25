#include "Almek/FileLock.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"

namespace {

DWORD TryLock(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return ERROR_SUCCESS;
    return errno == EWOULDBLOCK ? ERROR_LOCK_VIOLATION : win32::ErrorFromErrno(errno);
}

// Locks the file open at fd and checks that path still names it: whoever
// held the lock between the open and now may have removed the file, and
// another may have made a new one under its name.
DWORD LockNamedFile(int fd, const std::string& path)
{
    if (const DWORD error = TryLock(fd); error != ERROR_SUCCESS)
        return error;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino)
        return ERROR_LOCK_VIOLATION;
    return ERROR_SUCCESS;
}

} // namespace

DWORD TryLockFile(HANDLE file, const CString& path)
{
    const int fd = win32::FileDescriptorOf(file);
    return fd >= 0 ? LockNamedFile(fd, win32::NativePath(path.str())) : ERROR_INVALID_HANDLE;
}

DWORD CFileLock::Acquire(const CString& path, bool create)
{
    Release();
    const std::string native = win32::NativePath(path.str());
    // Private to the user: a lock file says who runs, nothing more.
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        return win32::ErrorFromErrno(errno);
    if (const DWORD error = LockNamedFile(fd, native); error != ERROR_SUCCESS) {
        ::close(fd);
        return error;
    }
    m_fd = fd;
    return ERROR_SUCCESS;
}

void CFileLock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
