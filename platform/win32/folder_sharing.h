// What a process makes in a folder that several users share (a hot folder:
// each station may run as a user of its own) must be usable by every user
// that may use the folder, whatever the maker's umask: it takes the
// folder's permissions and group.
#pragma once

#include <string>

namespace win32 {

// Gives the file or folder open at fd, just made in folder, the folder's
// permission bits (for a file, less the execute and special bits) and its
// group, as far as this user may give them. False, with errno set, when
// the permissions could not be given.
bool ShareAsFolder(int fd, const std::string& folder);

// Makes the folder path (its parent must exist), shared as its parent is
// as far as this user may share it. False with errno set when it cannot be
// made (EEXIST when something is there already).
bool MakeSharedFolder(const std::string& path);

} // namespace win32
