/*
 * Implements the Win32 file calls on POSIX descriptors. CreateFileW turns access and disposition
 * into open flags, checks share modes with a lease probe, opens only regular files and registers a
 * FileObject. The handle-based calls look that object up and act on its descriptor, setting the
 * last error from errno through ErrorFromErrno. Paths are converted from UTF-16, with backslashes
 * turned into slashes. DeleteFileW, MoveFileExW and GetTempFileNameW work on names directly, and
 * MoveFileInto moves a file without ever replacing an existing target.
 */
#include "platform/win32/file.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <ctime>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/file_sync.h"
#include "platform/win32/handle.h"
#include "platform/win32/last_error.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/unicode.h"

namespace win32 {
namespace {

// Owns a descriptor and the path it was opened by. The destructor first unlinks that path when
// delete-on-close was asked for, then closes the descriptor, so the file goes when the last
// reference to the object goes.
class FileObject final : public KernelObject {
public:
    FileObject(int fd, std::string path, bool deleteOnClose)
        : fd_(fd), path_(std::move(path)), deleteOnClose_(deleteOnClose) {}
    ~FileObject() override
    {
        if (deleteOnClose_)
            ::unlink(path_.c_str());
        ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
    std::string path_;
    bool deleteOnClose_;
};

// Sets the last error and returns FALSE, so callers can return its result directly; FailErrno does
// the same with the current errno.
BOOL Fail(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

BOOL FailErrno() { return Fail(ErrorFromErrno(errno)); }

// Asks for a lease to learn whether another open file description blocks
// the requested sharing: a read lease fails while anyone writes, a write
// lease while anyone has the file open. File systems without leases (and
// files we may not lease) give no answer, and the open goes ahead.
bool LeaseRefused(const std::string& path, bool exclusive)
{
    // Whoever opens the file while the lease is held breaks it, and the
    // kernel tells the holder by SIGIO, whose default is to end the process:
    // a station probing a job file would die when another station or the
    // writer opened it in that instant. The lease is given up at once anyway.
    static std::once_flag ignoreBreaks;
    std::call_once(ignoreBreaks, [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(SIGIO, SIG_IGN);
    });
    // With O_NONBLOCK, an open that meets another process's lease fails with EWOULDBLOCK instead
    // of waiting for the lease to be broken.
    const int probe = ::open(path.c_str(), (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    // Another process holds a lease on it at this instant (its own probe,
    // or a lease kept to watch for writers): it has the file open.
    if (probe < 0)
        return errno == EWOULDBLOCK;
    // A lease is refused with EAGAIN when a conflicting open exists. Any other error, such as a
    // file system without leases, counts as no answer.
    const bool refused = ::fcntl(probe, F_SETLEASE, exclusive ? F_WRLCK : F_RDLCK) != 0 && errno == EAGAIN;
    if (!refused)
        ::fcntl(probe, F_SETLEASE, F_UNLCK);
    ::close(probe);
    return refused;
}

bool PathExists(const std::string& path)
{
    struct stat st {};
    // lstat is used, so a dangling link still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

std::string NativePath(std::u16string_view path)
{
    // For example, "dir\\job.dat" becomes "dir/job.dat".
    std::string out = WideToUtf8(path);
    for (auto& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

DWORD ErrorFromErrno(int err)
{
    // Several errno values share one Win32 code, and anything not listed becomes
    // ERROR_GEN_FAILURE.
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return ERROR_SHARING_VIOLATION;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ECONNREFUSED: return ERROR_CONNECTION_REFUSED;
    case EIO: return ERROR_IO_DEVICE;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_GEN_FAILURE;
    }
}

int FileDescriptorOf(HANDLE file)
{
    auto object = LookupHandleAs<FileObject>(file);
    // Returns -1 for a handle that is not a file, and callers then return FALSE without setting an
    // error of their own.
    return object ? object->fd() : -1;
}

FILETIME FileTimeFromTimespec(long long seconds, long nanoseconds)
{
    constexpr unsigned long long kEpochDifference = 11644473600ULL; // 1601 to 1970 in seconds
    // Counts hundred-nanosecond ticks. Time 0 gives 116444736000000000, one second adds 10000000,
    // and 250 nanoseconds add 2 because the division drops the remainder.
    const unsigned long long ticks =
        (static_cast<unsigned long long>(seconds) + kEpochDifference) * 10000000ULL + nanoseconds / 100;
    // The low 32 bits go first and the high 32 bits second.
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

} // namespace win32

using win32::ErrorFromErrno;

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, void*, DWORD disposition, DWORD flagsAndAttributes, HANDLE)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string native = win32::NativePath(path);
    const bool wantRead = access & GENERIC_READ;
    const bool wantWrite = access & GENERIC_WRITE;
    // Asking for neither read nor write still opens the file read-only.
    int flags = ((wantRead && wantWrite) ? O_RDWR : wantWrite ? O_WRONLY : O_RDONLY);
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
        // Truncating without write access is refused, just like an unknown disposition.
        if (!wantWrite) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }

    // Whether the file was there decides both the share check and the ERROR_ALREADY_EXISTS result.
    // It is read before the open, so an O_CREAT open cannot change the answer.
    const bool existed = win32::PathExists(native);
    if (existed && disposition != CREATE_NEW) {
        // Only share modes that deny writing are probed. Without FILE_SHARE_WRITE a read lease is
        // tried, and with no share bits at all a write lease is tried. A missing file, or
        // CREATE_NEW, skips the probe.
        const bool denyWrite = !(shareMode & FILE_SHARE_WRITE);
        const bool exclusive = shareMode == 0;
        if ((denyWrite || exclusive) && win32::LeaseRefused(native, exclusive)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return INVALID_HANDLE_VALUE;
        }
    }

    // Only regular files: a named pipe put in place of a job file must not
    // hold the caller until someone opens its other end.
    const int fd = win32::OpenRegularFile(native, flags, 0666);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // The path kept is the native one, so delete-on-close unlinks the name the file was opened
    // under.
    const bool deleteOnClose = flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE;
    HANDLE handle = win32::RegisterHandle(std::make_shared<win32::FileObject>(fd, native, deleteOnClose));
    const bool reportsExisting = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    // Only CREATE_ALWAYS and OPEN_ALWAYS report an existing file; every other successful open
    // clears the error.
    SetLastError(existed && reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, void*)
{
    if (read)
        *read = 0;
    const int fd = win32::FileDescriptorOf(file);
    if (fd < 0)
        return FALSE;
    if (!buffer && count)
        return win32::Fail(ERROR_INVALID_USER_BUFFER);
    DWORD done = 0;
    auto* bytes = static_cast<char*>(buffer);
    // Reads until count bytes arrive or the file ends, so a short count means the end of the file
    // was reached.
    while (done < count) {
        const ssize_t n = ::read(fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // EBADF here means the descriptor was not opened for reading, so it is reported as
            // access denied.
            return win32::Fail(errno == EBADF ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
        }
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (read)
        *read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void*)
{
    if (written)
        *written = 0;
    const int fd = win32::FileDescriptorOf(file);
    if (fd < 0)
        return FALSE;
    if (!buffer && count)
        return win32::Fail(ERROR_INVALID_USER_BUFFER);
    DWORD done = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // On an error, the bytes already written are still reported through written.
            if (written)
                *written = done;
            return win32::Fail(errno == EBADF ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
        }
        done += static_cast<DWORD>(n);
    }
    if (written)
        *written = done;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method)
{
    const int fd = win32::FileDescriptorOf(file);
    if (fd < 0)
        return FALSE;
    int whence = 0;
    switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: return win32::Fail(ERROR_INVALID_PARAMETER);
    }
    const off_t result = ::lseek(fd, distance.QuadPart, whence);
    if (result < 0)
        return win32::Fail(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorFromErrno(errno));
    if (newPosition)
        newPosition->QuadPart = result;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method)
{
    LARGE_INTEGER move{};
    // With distanceHigh the two halves are joined, with distance taken unsigned as the low half:
    // high 1 and distance 0 give 4294967296. Without it, distance is sign-extended, so -1 moves
    // back one byte.
    move.QuadPart = distanceHigh ? (static_cast<LONGLONG>(*distanceHigh) << 32) | static_cast<DWORD>(distance)
                                 : static_cast<LONGLONG>(distance);
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(file, move, &position, method))
        return INVALID_SET_FILE_POINTER;
    if (distanceHigh)
        *distanceHigh = position.u.HighPart;
    // Success clears the last error, so callers can tell a low part equal to
    // INVALID_SET_FILE_POINTER from a failure.
    SetLastError(ERROR_SUCCESS);
    return position.u.LowPart;
}

BOOL SetEndOfFile(HANDLE file)
{
    const int fd = win32::FileDescriptorOf(file);
    if (fd < 0)
        return FALSE;
    // The file is cut or extended to the current position.
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(fd, position) != 0)
        return win32::Fail(errno == EINVAL || errno == EBADF ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    const int fd = win32::FileDescriptorOf(file);
    if (fd < 0)
        return FALSE;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return win32::FailErrno();
    size->QuadPart = st.st_size;
    return TRUE;
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return INVALID_FILE_SIZE;
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size.u.HighPart);
    // Success clears the last error, so a low part equal to INVALID_FILE_SIZE can be told from a
    // failure.
    SetLastError(ERROR_SUCCESS);
    return size.u.LowPart;
}

BOOL FlushFileBuffers(HANDLE file)
{
    const int fd = win32::FileDescriptorOf(file);
    if (fd < 0)
        return FALSE;
    // A file system that syncs nothing has nothing more to do here.
    return win32::SyncDescriptor(fd) ? TRUE : win32::FailErrno();
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
{
    const int fd = win32::FileDescriptorOf(file);
    if (fd < 0)
        return FALSE;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return win32::FailErrno();
    if (creation)
        *creation = win32::FileTimeFromTimespec(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    if (lastAccess)
        *lastAccess = win32::FileTimeFromTimespec(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    if (lastWrite)
        *lastWrite = win32::FileTimeFromTimespec(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR path)
{
    if (!path)
        return win32::Fail(ERROR_INVALID_PARAMETER);
    const std::string native = win32::NativePath(path);
    struct stat st {};
    // lstat is used, so a link to a directory is itself unlinked, while a real directory is
    // refused with access denied.
    if (::lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return win32::Fail(ERROR_ACCESS_DENIED);
    return ::unlink(native.c_str()) == 0 ? TRUE : win32::FailErrno();
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    if (!from || !to)
        return win32::Fail(ERROR_INVALID_PARAMETER);
    const std::string source = win32::NativePath(from);
    const std::string target = win32::NativePath(to);
    // When replacing is allowed, a plain rename replaces the target atomically. Otherwise
    // MoveFileInto refuses an existing target, with both names resolved from the current
    // directory.
    if (flags & MOVEFILE_REPLACE_EXISTING)
        return ::rename(source.c_str(), target.c_str()) == 0 ? TRUE : win32::FailErrno();
    return win32::MoveFileInto(source, AT_FDCWD, target);
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, 0); }

DWORD GetFileAttributesW(LPCWSTR path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat st {};
    // stat follows links, so a link reports its target's attributes.
    if (::stat(win32::NativePath(path).c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // Read-only comes from the owner's write bit alone.
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

BOOL CreateDirectoryW(LPCWSTR path, void*)
{
    if (!path)
        return win32::Fail(ERROR_INVALID_PARAMETER);
    if (::mkdir(win32::NativePath(path).c_str(), 0777) == 0)
        return TRUE;
    // EEXIST is reported as ERROR_ALREADY_EXISTS here, not the ERROR_FILE_EXISTS that
    // ErrorFromErrno would give.
    return errno == EEXIST ? win32::Fail(ERROR_ALREADY_EXISTS) : win32::FailErrno();
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    if (!path)
        return win32::Fail(ERROR_INVALID_PARAMETER);
    return ::rmdir(win32::NativePath(path).c_str()) == 0 ? TRUE : win32::FailErrno();
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer)
{
    std::string folder = "/tmp/";
    // TMPDIR is used only when it is set, nonempty and names a directory.
    if (const char* env = std::getenv("TMPDIR"); env && *env) {
        struct stat st {};
        if (::stat(env, &st) == 0 && S_ISDIR(st.st_mode)) {
            folder = env;
            if (folder.back() != '/')
                folder += '/';
        }
    }
    const std::u16string wide = Utf8ToWide(folder);
    // When the buffer cannot hold the path and its terminator, the size needed including the
    // terminator is returned. For "/tmp/", bufferLength 5 returns 6; with 6 the path is copied and
    // 5 is returned.
    if (!buffer || bufferLength <= wide.size())
        return static_cast<DWORD>(wide.size() + 1);
    std::copy(wide.begin(), wide.end(), buffer);
    buffer[wide.size()] = 0;
    return static_cast<DWORD>(wide.size());
}

UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, std::u16string& name)
{
    name.clear();
    if (!folder) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string base(folder);
    // A separator is added unless the folder already ends in one.
    if (!base.empty() && base.back() != u'/' && base.back() != u'\\')
        base += u'/';
    // At most the first three characters of the prefix are used.
    if (prefix)
        base += std::u16string_view(prefix).substr(0, std::min<size_t>(3, WideLength(prefix)));

    auto compose = [&](UINT number) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", number);
        // The number is written in uppercase hex without padding: folder "/tmp", prefix "job" and
        // number 0x2F give "/tmp/job2F.TMP".
        return base + Utf8ToWide(hex) + u".TMP";
    };
    // With a nonzero unique, only its low 16 bits are used, and the name is composed without
    // creating or checking any file.
    if (unique != 0) {
        name = compose(unique & 0xFFFF);
        return unique & 0xFFFF;
    }

    const std::string native = win32::NativePath(folder);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    // Start at a number that differs between processes, then take the first
    // name that can be created exclusively.
    UINT number = static_cast<UINT>((::getpid() * 2654435761u) ^ static_cast<UINT>(::time(nullptr))) & 0xFFFF;
    // The start value mixes the process id with the current time. From there the loop visits each
    // 16-bit value once, wrapping after 0xFFFF and skipping 0.
    for (UINT attempt = 0; attempt < 0x10000; ++attempt, number = (number + 1) & 0xFFFF) {
        if (number == 0)
            continue;
        const std::u16string candidate = compose(number);
        // O_EXCL makes creating the file the claim on the name, and the empty file is left in
        // place for the caller.
        const int fd = ::open(win32::NativePath(candidate).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            name = candidate;
            return number;
        }
        // Only a name already taken moves the search on to the next number; any other error ends
        // it.
        if (errno != EEXIST) {
            SetLastError(ErrorFromErrno(errno));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

BOOL win32::MoveFileInto(const std::string& from, int folder, const std::string& name)
{
    // renameat2 with RENAME_NOREPLACE moves the file atomically, and only when the target is
    // absent.
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), folder, name.c_str(), 1u /* RENAME_NOREPLACE */) == 0)
        return TRUE;
    if (errno == EEXIST)
        return Fail(ERROR_ALREADY_EXISTS);
    // EINVAL and ENOSYS mean the file system or the kernel lacks the flag, and only those two fall
    // back to linking.
    if (errno != EINVAL && errno != ENOSYS)
        return FailErrno();
    // The file system cannot rename without replacing: a hard link fails on
    // an existing target atomically, then the old name goes.
    if (::linkat(AT_FDCWD, from.c_str(), folder, name.c_str(), 0) != 0)
        return errno == EEXIST ? Fail(ERROR_ALREADY_EXISTS) : FailErrno();
    // If the old name cannot be removed, the new link is taken away again, so the file keeps only
    // its original name.
    if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        ::unlinkat(folder, name.c_str(), 0);
        return Fail(ErrorFromErrno(err));
    }
    return TRUE;
}
