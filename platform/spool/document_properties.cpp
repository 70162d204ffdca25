/*
 * Builds the DEVMODE of an open printer handle, merged with the caller's input when DM_IN_BUFFER
 * is set. It never prompts.
 */
#include <cstring>
#include <vector>

#include "platform/spool/driver_devmode.h"
#include "platform/spool/printer_handle.h"
#include "platform/spool/spool.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

LONG DocumentPropertiesW(HWND, HANDLE printer, LPCWSTR, DEVMODEW* output, const DEVMODEW* input, DWORD mode)
{
    const auto open = spool::FindOpenPrinter(printer);
    if (!open)
        return -1;
    if (mode & ~(DM_OUT_BUFFER | DM_PROMPT | DM_IN_BUFFER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (mode & DM_PROMPT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return -1;
    }
    // Without DM_OUT_BUFFER or an output pointer only the size is returned. It is always 180 bytes
    // (168 fixed plus 12 of driver data), which is exactly what the memcpy below writes.
    if (!(mode & DM_OUT_BUFFER) || !output)
        return static_cast<LONG>(sizeof(DEVMODEW) + spool::kDriverExtra);
    std::vector<BYTE> block;
    std::string problem;
    if (!spool::MakeDevMode(open->printer, (mode & DM_IN_BUFFER) ? input : nullptr, block, problem)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    std::memcpy(output, block.data(), block.size());
    return IDOK;
}
