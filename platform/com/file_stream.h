// Streams over files: opened by path, or over a handle the caller keeps.
#pragma once

#include "platform/com/stream.h"

// Opens a file as a stream. STGM_CREATE creates or truncates it; otherwise it
// must exist. The access and share bits of mode apply as for files.
HRESULT CreateFileStream(LPCWSTR path, DWORD mode, IStream** stream);
// A stream over an open file handle, at the handle's file position; the
// handle stays the caller's and must outlive the stream. mode is what Stat
// reports. Seeks are 64-bit and fail with the system's error.
HRESULT CreateFileStreamOnHandle(HANDLE file, DWORD mode, IStream** stream);
