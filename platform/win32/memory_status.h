// The machine's memory, as drawing code that sizes its buffers reads it.
#pragma once

#include "platform/win32/types.h"

struct MEMORYSTATUSEX {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    ULONGLONG ullTotalPhys;
    ULONGLONG ullAvailPhys;
    ULONGLONG ullTotalPageFile;
    ULONGLONG ullAvailPageFile;
    ULONGLONG ullTotalVirtual;
    ULONGLONG ullAvailVirtual;
    ULONGLONG ullAvailExtendedVirtual;
};

// dwLength must be sizeof(MEMORYSTATUSEX) (else ERROR_INVALID_PARAMETER).
// Physical sizes come from the kernel; the page-file figures count swap.
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);
