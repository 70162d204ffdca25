// Preloaded into a program, makes one folder (and everything below it)
// behave as on a file system that cannot take a change, the way the kernel
// answers there, for tests of a station whose state folder is on a
// read-only or full disk where no such disk can be mounted:
//   RASTELO_FAULT_FOLDER  the folder, an absolute path
//   RASTELO_FAULT         "read-only": every change fails with EROFS, also
//                         the removal of a name that is not there (a
//                         read-only file system refuses it before it looks
//                         the name up), and the making of a folder that is
//                         there fails with EEXIST;
//                         "full": no new file or folder can be made there
//                         (ENOSPC, no free inode); removals still work.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Fault { None, ReadOnly, Full };

Fault TheFault()
{
    const char* fault = std::getenv("RASTELO_FAULT");
    if (!fault)
        return Fault::None;
    if (std::strcmp(fault, "read-only") == 0)
        return Fault::ReadOnly;
    return std::strcmp(fault, "full") == 0 ? Fault::Full : Fault::None;
}

// Whether path lies in the folder; only absolute paths are looked at, as
// the station names its state files by them.
bool InFolder(const char* path)
{
    const char* folder = std::getenv("RASTELO_FAULT_FOLDER");
    if (!folder || !*folder || !path || path[0] != '/')
        return false;
    const size_t length = std::strlen(folder);
    return std::strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

bool Exists(const char* path)
{
    struct stat st {};
    return ::lstat(path, &st) == 0;
}

int Refuse(int error)
{
    errno = error;
    return -1;
}

template <typename F>
F Real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The errno a change of path gets; 0 when it goes through.
int ChangeFault(const char* path, bool makes)
{
    if (!InFolder(path))
        return 0;
    switch (TheFault()) {
    case Fault::ReadOnly: return makes && Exists(path) ? EEXIST : EROFS;
    case Fault::Full: return makes && !Exists(path) ? ENOSPC : 0;
    case Fault::None: return 0;
    }
    return 0;
}

int OpenFault(const char* path, int flags)
{
    const bool changes = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
    if (!changes || !InFolder(path))
        return 0;
    if (TheFault() == Fault::ReadOnly)
        return (flags & O_CREAT) && (flags & O_EXCL) && Exists(path) ? EEXIST : EROFS;
    return TheFault() == Fault::Full && (flags & O_CREAT) && !Exists(path) ? ENOSPC : 0;
}

// The mode an open passes on when it may make the file.
mode_t ModeArgument(int flags, va_list& args)
{
    return (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
}

int OpenThrough(const char* name, const char* path, int flags, mode_t mode)
{
    if (const int error = OpenFault(path, flags))
        return Refuse(error);
    return Real<int (*)(const char*, int, ...)>(name)(path, flags, mode);
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    return OpenThrough("open", path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    return OpenThrough("open64", path, flags, mode);
}

int unlink(const char* path)
{
    if (const int error = ChangeFault(path, false))
        return Refuse(error);
    return Real<int (*)(const char*)>("unlink")(path);
}

int rename(const char* from, const char* to)
{
    int error = ChangeFault(from, false);
    if (!error)
        error = ChangeFault(to, true);
    if (error)
        return Refuse(error);
    return Real<int (*)(const char*, const char*)>("rename")(from, to);
}

int mkdir(const char* path, mode_t mode)
{
    if (const int error = ChangeFault(path, true))
        return Refuse(error);
    return Real<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

} // extern "C"
