#include "platform/win32/file_sync.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/win32/descriptor.h"
#include "platform/win32/regular_file.h"

namespace win32 {
namespace {

// A file system that cannot sync at all, as opposed to a sync that failed.
bool SyncsNothing(int error)
{
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

// errno set again from the result, for the bool functions' callers.
bool DoneOrNothingToSync(const SyncResult& result)
{
    errno = result.error;
    return result.end == SyncResult::End::Synced || result.end == SyncResult::End::SyncsNothing;
}

} // namespace

SyncResult SyncDescriptorResult(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return {};
    const int error = errno;
    return {SyncsNothing(error) ? SyncResult::End::SyncsNothing : SyncResult::End::Failed, error};
}

SyncResult SyncFileResult(const std::string& path)
{
    Descriptor file(OpenRegularFile(path, O_RDONLY));
    if (file.Get() < 0)
        return {SyncResult::End::Failed, errno};
    return SyncDescriptorResult(file.Get());
}

SyncResult SyncFolderResult(const std::string& folder)
{
    Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) {
        const int error = errno;
        // A folder that may be written but not read (mode 0333 and the
        // like): its files are there, only its names cannot be synced.
        const bool refused = error == EACCES || error == EPERM;
        return {refused ? SyncResult::End::CannotOpen : SyncResult::End::Failed, error};
    }
    return SyncDescriptorResult(dir.Get());
}

bool SyncDescriptor(int fd) { return DoneOrNothingToSync(SyncDescriptorResult(fd)); }

bool SyncFolder(const std::string& folder) { return DoneOrNothingToSync(SyncFolderResult(folder)); }

} // namespace win32
