// Making what was written durable: a file's data and a folder's names on
// the disk, so that they outlive a power cut.
//
// Three ends are told apart. A sync that worked. A sync that cannot be
// done, where nothing was lost but nothing is durable either: a file
// system that keeps nothing to sync (one that answers a sync with EINVAL
// or ENOTSUP, such as some shares and pseudo file systems), or a folder
// this user may write in but not open (EACCES or EPERM when it is opened
// for its sync, as a drop box is). And a failure, which says the data may
// be lost (an I/O error, no space left). The one who handed the files over
// decides what a sync that cannot be done means; the bool functions below
// count only a file system that syncs nothing as done.
#pragma once

#include <string>
#include <vector>

namespace win32 {

// How a sync ended; error is the errno of every end but Synced.
struct SyncResult {
    enum class End { Synced, SyncsNothing, CannotOpen, Failed };
    End end = End::Synced;
    int error = 0;

    bool Failed() const { return end == End::Failed; }
    // Nothing was lost, but nothing was made durable either.
    bool CannotSync() const { return end == End::SyncsNothing || end == End::CannotOpen; }
};

// The sync of a folder (or of a file in it), for the one who tells the
// operator what was not made durable there.
struct FolderSync {
    std::string folder;
    SyncResult result;
};
using FolderSyncs = std::vector<FolderSync>;

// Syncs the open file fd (a file or a folder).
SyncResult SyncDescriptorResult(int fd);
// Syncs the regular file at path; a file that cannot be opened is a
// failure.
SyncResult SyncFileResult(const std::string& path);
// Syncs the names of folder (empty: the current folder) made, renamed or
// removed in it.
SyncResult SyncFolderResult(const std::string& folder);

// The same, true when synced or when the file system syncs nothing; false
// with errno set otherwise.
bool SyncDescriptor(int fd);
bool SyncFolder(const std::string& folder);

} // namespace win32
