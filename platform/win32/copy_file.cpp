#include "platform/win32/copy_file.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, answering whether the data reached the file.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

BOOL FailWith(int err)
{
    SetLastError(win32::ErrorFromErrno(err));
    return FALSE;
}

// Writes all count bytes, over short writes and interruptions.
bool WriteAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

bool CopyBytes(int from, int to)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        if (!WriteAll(to, buffer, static_cast<size_t>(got)))
            return false;
    }
}

} // namespace

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists)
{
    if (!from || !to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string source = win32::NativePath(from);
    const std::string target = win32::NativePath(to);
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return FailWith(errno);
    struct stat st {};
    if (::fstat(in.get(), &st) != 0)
        return FailWith(errno);
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A name of the copy's own in the target's folder, so the final rename
    // stays on one file system.
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0666);
        if (fd < 0 && errno != EEXIST)
            return FailWith(errno);
    }
    if (fd < 0)
        return FailWith(EEXIST);
    Descriptor out(fd);
    const bool copied = CopyBytes(in.get(), out.get());
    const int copyError = errno;
    if (!out.Close() || !copied) {
        const int err = copied ? errno : copyError;
        ::unlink(temporary.c_str());
        return FailWith(err);
    }
    const std::u16string temporaryWide = Utf8ToWide(temporary);
    if (!MoveFileExW(temporaryWide.c_str(), to, failIfExists ? 0 : MOVEFILE_REPLACE_EXISTING)) {
        const DWORD err = GetLastError();
        ::unlink(temporary.c_str());
        SetLastError(err == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : err);
        return FALSE;
    }
    return TRUE;
}
