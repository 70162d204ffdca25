// The storage codes of failures met below the storage interfaces.
#pragma once

#include <glib.h>

#include "platform/win32/hresult.h"

namespace storage {

// A Win32 error as the storage functions report it: the codes that have a
// storage twin (file not found, share violation, disk full, ...) become that
// twin, others their Win32 HRESULT.
HRESULT StorageErrorFromWin32(DWORD code);
// An errno value, through its Win32 code.
HRESULT StorageErrorFromErrno(int err);
// A libgsf output error: its code is an errno value when it has one.
HRESULT StorageErrorFromWrite(const GError* error);
// The exception being handled (inside a catch block) as an HRESULT.
HRESULT CurrentExceptionResult() noexcept;

} // namespace storage
