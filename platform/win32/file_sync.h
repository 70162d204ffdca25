// Making what was written durable: a file's data and a folder's names on
// the disk, so that they outlive a power cut. A file system that keeps
// nothing to sync (one that answers a sync with EINVAL or ENOTSUP, such as
// some shares and pseudo file systems) is no failure: there is nothing
// more to do there. A failure is one that says the data may be lost (an
// I/O error, no space left), with errno set.
#pragma once

#include <string>

namespace win32 {

// Syncs the open file fd (a file or a folder).
bool SyncDescriptor(int fd);
// Syncs the regular file at path.
bool SyncFile(const std::string& path);
// Syncs the names of folder (empty: the current folder) made, renamed or
// removed in it.
bool SyncFolder(const std::string& folder);

} // namespace win32
