// Preloaded into a program, makes one folder (and everything below it)
// behave as on a file system that cannot take a change or a sync, or as a
// folder its user may write in but not read, the way the kernel answers
// there, for tests of a station on such a folder where none can be made
// (no disk can be mounted; root reads every folder):
//   RASTELO_FAULT_FOLDER  the folder, an absolute path
//   RASTELO_FAULT         "read-only": every change fails with EROFS, also
//                         the removal of a name that is not there (a
//                         read-only file system refuses it before it looks
//                         the name up), and the making of a folder that is
//                         there fails with EEXIST;
//                         "full": no new file or folder can be made there
//                         (ENOSPC, no free inode); removals still work;
//                         "sync-io-error": every sync of a file or folder
//                         there fails with EIO, as on a failing disk;
//                         "sync-invalid": every sync there fails with
//                         EINVAL, as on a file system that syncs nothing;
//                         "unreadable": the folder itself cannot be opened
//                         for reading nor listed (EACCES), as a folder of
//                         mode 0333 to a user other than root; its files
//                         can;
//                         "sync-after-hand-over": a sync of the folder
//                         itself fails with EIO once a RIP job file
//                         ("@*.kpj") has its name there;
//                         "sync-stall": every sync of a file or folder
//                         there never returns, as on a disk that stopped
//                         answering: a batch there stops in its middle;
//   RASTELO_FAULT_RELEASE when set, a stalled sync returns once a file
//                         stands at this path (the disk answers again).
//   RASTELO_FAULT_LOG     when set, a file each failed or stalled sync is
//                         told in (a stalled one before it stalls).
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Fault { None, ReadOnly, Full, SyncIoError, SyncInvalid, Unreadable, SyncAfterHandOver, SyncStall };

Fault TheFault()
{
    const char* fault = std::getenv("RASTELO_FAULT");
    if (!fault)
        return Fault::None;
    const struct {
        const char* name;
        Fault fault;
    } faults[] = {{"read-only", Fault::ReadOnly},          {"full", Fault::Full},
                  {"sync-io-error", Fault::SyncIoError},   {"sync-invalid", Fault::SyncInvalid},
                  {"unreadable", Fault::Unreadable},       {"sync-after-hand-over", Fault::SyncAfterHandOver},
                  {"sync-stall", Fault::SyncStall}};
    for (const auto& f : faults)
        if (std::strcmp(fault, f.name) == 0)
            return f.fault;
    return Fault::None;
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

// Whether path is the folder itself (a separator at its end aside).
bool IsFolder(const char* path)
{
    const char* folder = std::getenv("RASTELO_FAULT_FOLDER");
    if (!InFolder(path) || !folder)
        return false;
    const char* rest = path + std::strlen(folder);
    while (*rest == '/')
        ++rest;
    return *rest == '\0';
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
    default: return 0;
    }
}

// Whether a RIP job file has its name in folder.
bool HoldsJobFile(const char* folder)
{
    DIR* dir = Real<DIR* (*)(const char*)>("opendir")(folder);
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir))
        found = found || ::fnmatch("@*.kpj", entry->d_name, 0) == 0;
    ::closedir(dir);
    return found;
}

int SyncFaultOf(const char* path)
{
    switch (TheFault()) {
    case Fault::SyncIoError: return EIO;
    case Fault::SyncInvalid: return EINVAL;
    case Fault::SyncAfterHandOver: return IsFolder(path) && HoldsJobFile(path) ? EIO : 0;
    default: return 0;
    }
}

void Log(const char* path, const char* what)
{
    const char* log = std::getenv("RASTELO_FAULT_LOG");
    if (!log)
        return;
    const std::string line = std::string("sync ") + path + ": " + what + "\n";
    const int fd = Real<int (*)(const char*, int, ...)>("open")(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

// The errno a sync of the open file fd gets; 0 when it goes through.
int SyncFault(int fd)
{
    char path[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (::readlink(link.c_str(), path, sizeof path - 1) <= 0 || !InFolder(path))
        return 0;
    if (TheFault() == Fault::SyncStall) {
        Log(path, "stalled");
        const char* release = std::getenv("RASTELO_FAULT_RELEASE");
        while (!release || !Exists(release))
            ::usleep(10000);
        return 0;
    }
    const int error = SyncFaultOf(path);
    if (error)
        Log(path, std::strerror(error));
    return error;
}

int OpenFault(const char* path, int flags)
{
    const bool changes = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
    if (!changes && !(flags & O_PATH) && TheFault() == Fault::Unreadable && IsFolder(path))
        return EACCES;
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

DIR* opendir(const char* path)
{
    if (TheFault() == Fault::Unreadable && IsFolder(path)) {
        errno = EACCES;
        return nullptr;
    }
    return Real<DIR* (*)(const char*)>("opendir")(path);
}

int fsync(int fd)
{
    if (const int error = SyncFault(fd))
        return Refuse(error);
    return Real<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd)
{
    if (const int error = SyncFault(fd))
        return Refuse(error);
    return Real<int (*)(int)>("fdatasync")(fd);
}

} // extern "C"
