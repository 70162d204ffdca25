// Opening and reading files whose names come from outside (hot folders,
// settings, descriptions, profiles) so that nothing but a regular file is
// ever read: a named pipe opened the ordinary way waits until someone opens
// its other end, and a device such as /dev/zero gives bytes without end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/win32/types.h"

namespace win32 {

// Opens path with flags (an access mode, O_CREAT, O_EXCL, O_TRUNC; O_CLOEXEC
// is always added) without waiting on what is not a regular file, then
// gives the descriptor its ordinary blocking reads and writes. Anything but
// a regular file is refused before a byte is read or cut: -1 with errno
// EISDIR for a folder and EACCES for a pipe, socket or device. O_TRUNC
// applies only once the file is known to be regular. A lease held by
// another process on the file is waited for briefly (as the station's own
// probes hold one for an instant), then fails with EWOULDBLOCK.
int OpenRegularFile(const std::string& path, int flags, mode_t mode = 0666);

// Reads all of fd from where it stands, refusing more than limit bytes:
// false with errno EFBIG then, or with the read's errno.
bool ReadBounded(int fd, size_t limit, std::vector<BYTE>& bytes);

// The whole content of the regular file at path, at most limit bytes:
// false with errno set as OpenRegularFile and ReadBounded set it (EFBIG for
// a larger file, found from its size before anything is read).
bool ReadRegularFile(const std::string& path, size_t limit, std::vector<BYTE>& bytes);

} // namespace win32
