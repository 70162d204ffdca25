/*
 * Implements CopyFileW on POSIX by copying the source's bytes into a new file beside the target
 * and then moving that file onto the target's name. The source must be a regular file, and the
 * temporary file gets the source's permission bits limited to read and write. MoveFileExW does the
 * final step and replaces an existing target only when failIfExists is false. Every failure after
 * the temporary file is created unlinks it.
 */
#include "platform/win32/copy_file.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/descriptor.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/last_error.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/unicode.h"

namespace {

using win32::Descriptor;

BOOL FailWith(int err)
{
    // Maps the POSIX error to a Win32 code for GetLastError and returns the FALSE that callers
    // pass on.
    SetLastError(win32::ErrorFromErrno(err));
    return FALSE;
}

bool CopyBytes(int from, int to)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            // An interrupted read is retried; any other read error, or a failed write, stops the
            // copy.
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        if (!win32::WriteAll(to, std::string_view(buffer, static_cast<size_t>(got))))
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
    // A regular file only: a pipe or a device as the source would block
    // the copy or never end it.
    Descriptor in(win32::OpenRegularFile(source, O_RDONLY));
    if (in.Get() < 0)
        return FailWith(errno);
    struct stat st {};
    if (::fstat(in.Get(), &st) != 0)
        return FailWith(errno);
    // A name of the copy's own in the target's folder, so the final rename
    // stays on one file system.
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        // Names run from target.~pid-0 to target.~pid-99. O_EXCL makes an existing file fail with
        // EEXIST instead of being reused, and any other error ends the copy.
        temporary = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0666);
        if (fd < 0 && errno != EEXIST)
            return FailWith(errno);
    }
    if (fd < 0)
        return FailWith(EEXIST);
    Descriptor out(fd);
    const bool copied = CopyBytes(in.Get(), out.Get());
    // This is saved at once, because closing the output may overwrite errno.
    const int copyError = errno;
    // Close is checked too, since a write error can show only at close. When the copy itself
    // failed, its error is the one reported.
    if (!out.Close() || !copied) {
        const int err = copied ? errno : copyError;
        ::unlink(temporary.c_str());
        return FailWith(err);
    }
    const std::u16string temporaryWide = Utf8ToWide(temporary);
    if (!MoveFileExW(temporaryWide.c_str(), to, failIfExists ? 0 : MOVEFILE_REPLACE_EXISTING)) {
        const DWORD err = GetLastError();
        ::unlink(temporary.c_str());
        // ERROR_ALREADY_EXISTS from the no-replace move is reported as ERROR_FILE_EXISTS, as the
        // header promises.
        SetLastError(err == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : err);
        return FALSE;
    }
    return TRUE;
}
