// A stream over a file.
#pragma once

#include "platform/com/stream.h"

// Opens a file as a stream. STGM_CREATE creates or truncates it; otherwise it
// must exist. The access and share bits of mode apply as for files.
HRESULT CreateFileStream(LPCWSTR path, DWORD mode, IStream** stream);
