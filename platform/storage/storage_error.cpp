/*
 * Turns failures from Win32 codes, errno values, libgsf GErrors and C++ exceptions into storage
 * HRESULTs. The errno and GError paths both funnel into the Win32 switch, so that one table
 * decides most mappings.
 */
#include "platform/storage/storage_error.h"

#include <cerrno>
#include <new>

#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"

namespace storage {

HRESULT StorageErrorFromWin32(DWORD code)
{
    switch (code) {
    case ERROR_SUCCESS: return S_OK;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_EXISTS:
    case ERROR_INVALID_PARAMETER:
        // These codes keep their Win32 value inside the storage facility; for example,
        // ERROR_FILE_NOT_FOUND (2) becomes 0x80030002, which is STG_E_FILENOTFOUND.
        return MAKE_HRESULT(1, FACILITY_STORAGE, code);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return STG_E_INSUFFICIENTMEMORY;
    case ERROR_DISK_FULL: return STG_E_MEDIUMFULL;
    case ERROR_ALREADY_EXISTS: return STG_E_FILEALREADYEXISTS;
    case ERROR_WRITE_PROTECT: return STG_E_ACCESSDENIED;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME: return STG_E_INVALIDNAME;
    default: return HRESULT_FROM_WIN32(code);
    }
}

HRESULT StorageErrorFromErrno(int err)
{
    // EFBIG is checked before the table, so a file grown too large reads as a full medium.
    if (err == EFBIG)
        return STG_E_MEDIUMFULL;
    const HRESULT hr = StorageErrorFromWin32(win32::ErrorFromErrno(err));
    // This is only called for failures, so an errno that maps to success still reports
    // STG_E_WRITEFAULT.
    return SUCCEEDED(hr) ? STG_E_WRITEFAULT : hr;
}

HRESULT StorageErrorFromWrite(const GError* error)
{
    // A missing error or a non-positive code carries no errno, so a generic write fault is
    // reported.
    if (!error || error->code <= 0)
        return STG_E_WRITEFAULT;
    return StorageErrorFromErrno(error->code);
}

HRESULT CurrentExceptionResult() noexcept
{
    // Must run inside a catch block: rethrowing the active exception is how it gets classified.
    // Both handlers catch everything, which keeps the noexcept promise.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    } catch (...) {
        return STG_E_UNKNOWN;
    }
}

} // namespace storage
