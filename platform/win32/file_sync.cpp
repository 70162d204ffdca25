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

} // namespace

bool SyncDescriptor(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 || SyncsNothing(errno);
}

bool SyncFile(const std::string& path)
{
    Descriptor file(OpenRegularFile(path, O_RDONLY));
    return file.Get() >= 0 && SyncDescriptor(file.Get());
}

bool SyncFolder(const std::string& folder)
{
    Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.Get() >= 0 && SyncDescriptor(dir.Get());
}

} // namespace win32
