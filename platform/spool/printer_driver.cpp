#include <cstring>

#include "platform/spool/printer_handle.h"
#include "platform/spool/spool.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

BOOL GetPrinterDriverW(HANDLE printer, LPCWSTR, DWORD level, BYTE* buffer, DWORD size, DWORD* needed)
{
    const auto open = spool::FindOpenPrinter(printer);
    if (!open)
        return FALSE;
    if (level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    const std::u16string& name = open->printer.driver;
    const DWORD nameBytes = static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
    const DWORD total = static_cast<DWORD>(sizeof(DRIVER_INFO_1W)) + nameBytes;
    if (needed)
        *needed = total;
    if (!buffer || size < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The name follows the record; the caller's buffer need not be aligned
    // for either, so both are copied in as bytes.
    BYTE* text = buffer + sizeof(DRIVER_INFO_1W);
    std::memcpy(text, name.c_str(), nameBytes);
    const DRIVER_INFO_1W info{reinterpret_cast<LPWSTR>(text)};
    std::memcpy(buffer, &info, sizeof(info));
    return TRUE;
}
