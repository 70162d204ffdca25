#include "platform/win32/folder_below.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace win32 {

int OpenFolderBelow(int base, const std::string& relative)
{
    // A path descriptor: a folder this user may write and pass but not
    // list (a drop box) is opened too.
    constexpr int kFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int folder = ::openat(base, ".", kFlags);
    size_t start = 0;
    while (folder >= 0 && start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        const int next = ::openat(folder, part.c_str(), kFlags);
        const int error = errno;
        ::close(folder);
        folder = next;
        errno = error;
    }
    return folder;
}

} // namespace win32
