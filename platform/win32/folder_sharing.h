// What a process makes in a folder that several users share (a hot folder:
// each station may run as a user of its own) must be usable by every user
// that may use the folder, whatever the maker's umask: it takes the
// folder's permissions and group.
#pragma once

#include <string>

#include <sys/types.h>

namespace win32 {

// What of a folder's sharing something made in it could not be given.
struct SharingShortfall {
    // This user may not give the folder's group (it is not in that group),
    // and that group would have rights on what was made that other users
    // do not have: what was made keeps this user's own group, which shuts
    // out the users the folder lets in by its group alone.
    bool groupNotGiven = false;
    // The folder's group, when it was not given.
    gid_t folderGroup = 0;
};

// Gives the file or folder open at fd, just made in the folder open at
// folderFd, the folder's permission bits (for a file, less the execute and
// special bits) and its group, as far as this user may give them: a bit
// the kernel would drop (set-group-id where this user is not in the group)
// is not asked for. False, with errno set, when the permissions could not
// be given; shortfall says what of the group could not be given.
bool ShareAsFolder(int fd, int folderFd, SharingShortfall* shortfall = nullptr);

// Makes the folder name in the folder open at parentFd, shared as its
// parent is as far as this user may share it. False with errno set when it
// cannot be made (EEXIST when something is there already).
bool MakeSharedFolder(int parentFd, const std::string& name, SharingShortfall* shortfall = nullptr);

} // namespace win32
