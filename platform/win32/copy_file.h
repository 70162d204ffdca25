// Copying a file, as the Win32 call does: the copy is written beside its
// target under a temporary name and takes the target's name only when it is
// whole, so a failed copy leaves no file and never a half-written one.
#pragma once

#include "platform/win32/types.h"

// Copies from to to. With failIfExists an existing target is never
// replaced, not even by a file created meanwhile: FALSE with
// ERROR_FILE_EXISTS. FALSE with the last error set on any failure.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
