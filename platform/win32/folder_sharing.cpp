#include "platform/win32/folder_sharing.h"

#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/descriptor.h"

namespace win32 {

namespace {

// Whether this process may keep a set-group-id bit on what belongs to
// group: the kernel drops the bit from a change of mode by anyone else.
bool MayKeepSetGroupId(gid_t group)
{
    if (::geteuid() == 0 || ::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<size_t>(i)] == group)
            return true;
    return false;
}

// Whether mode lets its group do something that it lets no other user do:
// only then does a group not given shut anybody out (not in a folder of
// mode 0777, nor of a lock file of mode 0666).
bool GroupGivesMore(mode_t mode)
{
    return ((mode >> 3) & ~mode & 07) != 0;
}

} // namespace

bool ShareAsFolder(int fd, int folderFd, SharingShortfall* shortfall)
{
    struct stat shared {};
    struct stat made {};
    if (::fstat(folderFd, &shared) != 0 || ::fstat(fd, &made) != 0)
        return false;
    mode_t mode = S_ISDIR(made.st_mode) ? shared.st_mode & 07777 : shared.st_mode & 0666;
    // The group first: a change of group may clear the set-group-id bit.
    if (made.st_gid != shared.st_gid) {
        if (::fchown(fd, static_cast<uid_t>(-1), shared.st_gid) == 0)
            made.st_gid = shared.st_gid;
        else if (shortfall && GroupGivesMore(mode))
            *shortfall = {true, shared.st_gid};
    }
    if (!MayKeepSetGroupId(made.st_gid))
        mode &= ~static_cast<mode_t>(S_ISGID);
    return ::fchmod(fd, mode) == 0;
}

bool MakeSharedFolder(int parentFd, const std::string& name, SharingShortfall* shortfall)
{
    if (::mkdirat(parentFd, name.c_str(), 0777) != 0)
        return false;
    // Shared as far as this user may share it; a folder it could not share
    // is still one it can use.
    Descriptor made(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (made.Get() >= 0)
        ShareAsFolder(made.Get(), parentFd, shortfall);
    return true;
}

} // namespace win32
