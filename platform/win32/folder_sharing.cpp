#include "platform/win32/folder_sharing.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/descriptor.h"

namespace win32 {

bool ShareAsFolder(int fd, const std::string& folder)
{
    struct stat shared {};
    struct stat made {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &shared) != 0 || ::fstat(fd, &made) != 0)
        return false;
    // The group first: a change of group may clear the set-group-id bit.
    if (made.st_gid != shared.st_gid)
        (void)::fchown(fd, static_cast<uid_t>(-1), shared.st_gid);
    const mode_t mode = S_ISDIR(made.st_mode) ? shared.st_mode & 07777 : shared.st_mode & 0666;
    return ::fchmod(fd, mode) == 0;
}

bool MakeSharedFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) != 0)
        return false;
    // Shared as far as this user may share it; a folder it could not share
    // is still one it can use.
    Descriptor made(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (made.Get() >= 0)
        ShareAsFolder(made.Get(), std::filesystem::path(path).parent_path().string());
    return true;
}

} // namespace win32
