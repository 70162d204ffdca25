#include "Almek/ClaimLock.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "platform/win32/descriptor.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/regular_file.h"

namespace {

struct flock WholeFile(short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return range;
}

int LockCall(int fd, int command, struct flock& range)
{
    int result;
    do
        result = ::fcntl(fd, command, &range);
    while (result != 0 && errno == EINTR);
    return result;
}

// A lock call that failed for the file system rather than for a holder: no
// locks there, or a lock service that does not answer (an NFS client whose
// lock daemon is not running gives ENOLCK, some give EINVAL).
DWORD LockCallError(int error)
{
    if (error == EAGAIN || error == EACCES)
        return ERROR_LOCK_VIOLATION;
    if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP)
        return ERROR_NOT_SUPPORTED;
    return win32::ErrorFromErrno(error);
}

} // namespace

CClaimLock::CClaimLock(CClaimLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

CClaimLock& CClaimLock::operator=(CClaimLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

DWORD CClaimLock::Open(const CString& path)
{
    Release();
    m_fd = win32::OpenRegularFile(win32::NativePath(path.str()), O_RDONLY | O_NOFOLLOW);
    return m_fd >= 0 ? ERROR_SUCCESS : win32::ErrorFromErrno(errno);
}

DWORD CClaimLock::LockNamed(const CString& path)
{
    struct flock range = WholeFile(F_RDLCK);
    if (LockCall(m_fd, F_OFD_SETLK, range) != 0) {
        const DWORD error = LockCallError(errno);
        Release();
        return error;
    }
    // Renamed or replaced between the open and the lock: what is held is
    // not the file the name now gives.
    if (!Names(path)) {
        Release();
        return ERROR_FILE_NOT_FOUND;
    }
    return ERROR_SUCCESS;
}

DWORD CClaimLock::Hold(const CString& path)
{
    if (const DWORD error = Open(path); error != ERROR_SUCCESS)
        return error;
    return LockNamed(path);
}

DWORD CClaimLock::HoldIfUnheld(const CString& path)
{
    if (const DWORD error = Open(path); error != ERROR_SUCCESS)
        return error;
    // Any lock of another open, a read lock of a station at work included,
    // conflicts with a write lock: asking for one finds every holder
    // without needing the file open for writing.
    struct flock range = WholeFile(F_WRLCK);
    if (LockCall(m_fd, F_OFD_GETLK, range) != 0) {
        const DWORD error = LockCallError(errno);
        Release();
        return error;
    }
    if (range.l_type != F_UNLCK) {
        Release();
        return ERROR_LOCK_VIOLATION;
    }
    // Held from here on, so that another station asking now finds this one.
    return LockNamed(path);
}

bool CClaimLock::Names(const CString& path) const
{
    return win32::NamesOpenFile(m_fd, win32::NativePath(path.str()).c_str());
}

void CClaimLock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
