// Preloaded into a program, makes its byte-range locks slow or refused, as
// on a busy or a remote file system, for station runs where no such file
// system is at hand:
//   RASTELO_TEST_LOCK_DELAY_MS  N: every F_OFD_SETLK, F_OFD_SETLKW,
//                               F_SETLK and F_SETLKW waits N ms before it
//                               is made, as a lock server far away;
//   RASTELO_TEST_LOCK_ERRNO     "ENOLCK" or "EINVAL": every F_OFD_SETLK,
//                               F_OFD_GETLK, F_SETLK and F_GETLK fails with
//                               that error, as on a file system that keeps
//                               no locks (or none of that kind);
//   RASTELO_TEST_LOCK_PATH      when set, only descriptors whose file's path
//                               (as /proc/self/fd names it) holds this text
//                               are touched.
// Every other call goes through as it came.

// Both names are defined here as themselves: the header must not send one
// to the other.
#undef _FILE_OFFSET_BITS
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Fcntl = int (*)(int, int, ...);

// What the third argument of a command is: the kernel reads it as a long
// or a pointer, but the caller passes an int for some commands and
// nothing for others, so it is taken as the caller gave it.
enum class Argument { None, Int, Pointer };

Argument ArgumentOf(int command)
{
    switch (command) {
    case F_GETFD:
    case F_GETFL:
    case F_GETOWN:
#ifdef F_GETSIG
    case F_GETSIG:
#endif
#ifdef F_GETLEASE
    case F_GETLEASE:
#endif
#ifdef F_GETPIPE_SZ
    case F_GETPIPE_SZ:
#endif
#ifdef F_GET_SEALS
    case F_GET_SEALS:
#endif
        return Argument::None;
    case F_DUPFD:
    case F_DUPFD_CLOEXEC:
    case F_SETFD:
    case F_SETFL:
    case F_SETOWN:
#ifdef F_SETSIG
    case F_SETSIG:
#endif
#ifdef F_SETLEASE
    case F_SETLEASE:
#endif
#ifdef F_NOTIFY
    case F_NOTIFY:
#endif
#ifdef F_SETPIPE_SZ
    case F_SETPIPE_SZ:
#endif
#ifdef F_ADD_SEALS
    case F_ADD_SEALS:
#endif
        return Argument::Int;
    default:
        // The locks, F_GETOWN_EX and F_SETOWN_EX, the hints, and any
        // command not known here: a pointer is passed on whole.
        return Argument::Pointer;
    }
}

bool IsSetLock(int command)
{
    return command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK || command == F_OFD_SETLKW;
}

bool IsRefusable(int command)
{
    return command == F_SETLK || command == F_GETLK || command == F_OFD_SETLK || command == F_OFD_GETLK;
}

long DelayMs()
{
    const char* delay = std::getenv("RASTELO_TEST_LOCK_DELAY_MS");
    return delay ? std::strtol(delay, nullptr, 10) : 0;
}

// The errno the refusable commands fail with; 0 when they go through.
int RefusalErrno()
{
    const char* error = std::getenv("RASTELO_TEST_LOCK_ERRNO");
    if (!error)
        return 0;
    if (std::strcmp(error, "ENOLCK") == 0)
        return ENOLCK;
    if (std::strcmp(error, "EINVAL") == 0)
        return EINVAL;
    return 0;
}

// Whether the faults apply to fd: all descriptors, or those whose path
// holds RASTELO_TEST_LOCK_PATH.
bool Applies(int fd)
{
    const char* part = std::getenv("RASTELO_TEST_LOCK_PATH");
    if (!part || !*part)
        return true;
    char link[64];
    char path[4096] = {};
    if (std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd) <= 0)
        return false;
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    return length > 0 && std::strstr(path, part) != nullptr;
}

void Sleep(long ms)
{
    timespec left{ms / 1000, (ms % 1000) * 1000000};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// The fault for the call, if any: sleeps first when the lock is to be slow;
// the errno it must fail with, else 0.
int Fault(int fd, int command)
{
    const bool setLock = IsSetLock(command);
    if (!setLock && !IsRefusable(command))
        return 0;
    const long delay = setLock ? DelayMs() : 0;
    const int refusal = IsRefusable(command) ? RefusalErrno() : 0;
    if ((delay <= 0 && refusal == 0) || !Applies(fd))
        return 0;
    if (delay > 0) {
        const int saved = errno;
        Sleep(delay);
        errno = saved;
    }
    return refusal;
}

Fcntl Real(const char* name)
{
    return reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, name));
}

int Through(Fcntl real, int fd, int command, va_list& args)
{
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    if (const int error = Fault(fd, command)) {
        errno = error;
        return -1;
    }
    switch (ArgumentOf(command)) {
    case Argument::None: return real(fd, command);
    case Argument::Int: return real(fd, command, va_arg(args, int));
    case Argument::Pointer: break;
    }
    return real(fd, command, va_arg(args, void*));
}

} // namespace

extern "C" {

int fcntl(int fd, int command, ...)
{
    static const Fcntl real = Real("fcntl");
    va_list args;
    va_start(args, command);
    const int result = Through(real, fd, command, args);
    va_end(args);
    return result;
}

// Where glibc's headers send the calls of a program built with 64-bit
// offsets (and its own callers).
int fcntl64(int fd, int command, ...)
{
    static const Fcntl real = Real("fcntl64");
    va_list args;
    va_start(args, command);
    const int result = Through(real, fd, command, args);
    va_end(args);
    return result;
}

} // extern "C"
