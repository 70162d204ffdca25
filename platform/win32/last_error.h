// The calling thread's last Win32 error code.
#pragma once

#include "platform/win32/types.h"

DWORD GetLastError();
void SetLastError(DWORD code);
