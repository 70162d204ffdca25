/*
 * Keeps a process-wide table from printer handles to shared, read-only copies of printer
 * descriptions. OpenPrinterW loads the description through FindPrinter and registers it;
 * FindOpenPrinter looks a handle up, and ClosePrinter removes it. A shared pointer already taken
 * from FindOpenPrinter keeps its description alive after ClosePrinter.
 */
#include "platform/spool/printer_handle.h"

#include "platform/spool/printer_store.h"
#include "platform/spool/spool.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/last_error.h"

namespace spool {
namespace {

// Never destroyed: a worker may still close a printer while the process
// runs its exit handlers.
win32::HandleTable<HANDLE, const OpenPrinter>& Table()
{
    static auto* table = new win32::HandleTable<HANDLE, const OpenPrinter>;
    return *table;
}

} // namespace

std::shared_ptr<const OpenPrinter> FindOpenPrinter(HANDLE handle) { return Table().Find(handle); }

} // namespace spool

BOOL OpenPrinterW(LPCWSTR name, HANDLE* printer, void* defaults)
{
    if (!printer || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *printer = nullptr;
    if (defaults) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    auto open = std::make_shared<spool::OpenPrinter>();
    if (const LONG status = spool::FindPrinter(name, open->printer); status != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(status));
        return FALSE;
    }
    // The new object's own address is the handle, so no separate counter is needed.
    const HANDLE handle = open.get();
    spool::Table().Add(handle, std::move(open));
    *printer = handle;
    return TRUE;
}

BOOL ClosePrinter(HANDLE printer) { return spool::Table().Remove(printer) ? TRUE : FALSE; }
