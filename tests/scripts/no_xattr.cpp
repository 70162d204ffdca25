// Preloaded into a program, makes every extended attribute call fail as on
// a file system or share that keeps none (ENOTSUP), so that a test can run
// the station as if its hot folders lay on one.
#include <cerrno>

#include <sys/types.h>

namespace {

int Refuse()
{
    errno = ENOTSUP;
    return -1;
}

} // namespace

extern "C" {

int setxattr(const char*, const char*, const void*, size_t, int) { return Refuse(); }
int lsetxattr(const char*, const char*, const void*, size_t, int) { return Refuse(); }
int fsetxattr(int, const char*, const void*, size_t, int) { return Refuse(); }
ssize_t getxattr(const char*, const char*, void*, size_t) { return Refuse(); }
ssize_t lgetxattr(const char*, const char*, void*, size_t) { return Refuse(); }
ssize_t fgetxattr(int, const char*, void*, size_t) { return Refuse(); }
int removexattr(const char*, const char*) { return Refuse(); }
int lremovexattr(const char*, const char*) { return Refuse(); }
int fremovexattr(int, const char*) { return Refuse(); }

} // extern "C"
