#include "platform/win32/regular_file.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/descriptor.h"

namespace win32 {
namespace {

// How long an open waits for another process to give up its lease on the
// file. The station's probes release theirs at once; a holder that keeps
// one longer is treated as having the file open.
constexpr int kLeaseRetries = 100;
constexpr long kLeaseRetryNanoseconds = 2'000'000;

int OpenWithoutBlocking(const std::string& path, int flags, mode_t mode)
{
    for (int attempt = 0;; ++attempt) {
        const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EWOULDBLOCK || attempt == kLeaseRetries)
            return fd;
        const timespec pause{0, kLeaseRetryNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
}

int Refuse(int fd, int err)
{
    ::close(fd);
    errno = err;
    return -1;
}

} // namespace

int OpenRegularFile(const std::string& path, int flags, mode_t mode)
{
    const int fd = OpenWithoutBlocking(path, flags & ~O_TRUNC, mode);
    if (fd < 0) {
        // A pipe without a reader refuses a writer, and a socket any opener.
        if (errno == ENXIO)
            errno = EACCES;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Refuse(fd, errno);
    if (!S_ISREG(st.st_mode))
        return Refuse(fd, S_ISDIR(st.st_mode) ? EISDIR : EACCES);
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return Refuse(fd, errno);
    if ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0)
        return Refuse(fd, errno);
    return fd;
}

bool ReadBounded(int fd, size_t limit, std::vector<BYTE>& bytes)
{
    bytes.clear();
    BYTE buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (static_cast<size_t>(n) > limit - bytes.size()) {
            errno = EFBIG;
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

bool ReadRegularFile(const std::string& path, size_t limit, std::vector<BYTE>& bytes)
{
    bytes.clear();
    Descriptor fd(OpenRegularFile(path, O_RDONLY));
    if (fd.Get() < 0)
        return false;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        return false;
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        errno = EFBIG;
        return false;
    }
    bytes.reserve(static_cast<size_t>(st.st_size));
    if (ReadBounded(fd.Get(), limit, bytes))
        return true;
    const int err = errno;
    bytes.clear();
    errno = err;
    return false;
}

} // namespace win32
