/*
 * Fills the Win32 memory status record from Linux sysinfo, multiplying each count by mem_unit to
 * get bytes. Available physical memory counts free plus buffer memory, and the page-file figures
 * add swap to the physical ones. Virtual space is reported as the largest intptr_t, all of it
 * available.
 */
#include "platform/win32/memory_status.h"

#include <cstdint>
#include <limits>

#include <sys/sysinfo.h>
#include <unistd.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status)
{
    if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // A zero mem_unit is treated as one byte per unit, so the sizes below are never all zero on
    // that account.
    const ULONGLONG unit = info.mem_unit ? info.mem_unit : 1;
    status->ullTotalPhys = ULONGLONG(info.totalram) * unit;
    status->ullAvailPhys = ULONGLONG(info.freeram + info.bufferram) * unit;
    status->ullTotalPageFile = status->ullTotalPhys + ULONGLONG(info.totalswap) * unit;
    status->ullAvailPageFile = status->ullAvailPhys + ULONGLONG(info.freeswap) * unit;
    status->ullTotalVirtual = std::numeric_limits<std::intptr_t>::max();
    status->ullAvailVirtual = status->ullTotalVirtual;
    status->ullAvailExtendedVirtual = 0;
    // Load is the used share in whole percent, e.g. 8 GiB total with 2 GiB available gives 100 -
    // 25 = 75; zero total gives 0 rather than dividing by zero.
    status->dwMemoryLoad = status->ullTotalPhys
                               ? static_cast<DWORD>(100 - status->ullAvailPhys * 100 / status->ullTotalPhys)
                               : 0;
    return TRUE;
}
