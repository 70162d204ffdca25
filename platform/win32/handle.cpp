#include "platform/win32/handle.h"

#include "platform/win32/error_codes.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/last_error.h"

namespace win32 {
namespace {

// Never destroyed: a worker thread may still close its handles while the
// process runs its exit handlers.
HandleTable<HANDLE, KernelObject>& Table()
{
    static auto* table = new HandleTable<HANDLE, KernelObject>;
    return *table;
}

} // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object)
{
    HANDLE handle = object.get();
    Table().Add(handle, std::move(object));
    return handle;
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) { return Table().Find(handle); }

void LookupHandleFailed() { SetLastError(ERROR_INVALID_HANDLE); }

} // namespace win32

BOOL CloseHandle(HANDLE handle)
{
    // The object dies outside the table's lock: its destructor may close a
    // file or wake waiters.
    return win32::Table().Remove(handle) ? TRUE : FALSE;
}
