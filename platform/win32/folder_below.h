// Opening a folder below another by a relative path without following a
// symbolic link on the way: where another user may write the folders
// between (a shared hot folder), a link put there must not lead a file
// moved "into the subfolder" somewhere else.
#pragma once

#include <string>

namespace win32 {

// Opens the folder at relative (parts split by '/'; "." and empty parts
// skipped, ".." the real parent) below the folder open at base, refusing a
// symbolic link or anything but a folder at every part: -1 with errno
// ELOOP or ENOTDIR then, else the open's errno.
int OpenFolderBelow(int base, const std::string& relative);

} // namespace win32
