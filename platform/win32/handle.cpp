#include "platform/win32/handle.h"

#include <mutex>
#include <unordered_map>

#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace win32 {
namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> objects;
};

// Never destroyed: a worker thread may still close its handles while the
// process runs its exit handlers.
HandleTable& Table()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

} // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object)
{
    HANDLE handle = object.get();
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    table.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle)
{
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(handle);
    if (it == table.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

void LookupHandleFailed() { SetLastError(ERROR_INVALID_HANDLE); }

} // namespace win32

BOOL CloseHandle(HANDLE handle)
{
    std::shared_ptr<win32::KernelObject> object;
    {
        auto& table = win32::Table();
        std::lock_guard lock(table.mutex);
        auto it = table.objects.find(handle);
        if (it == table.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = std::move(it->second);
        table.objects.erase(it);
    }
    // The object dies outside the lock: its destructor may close a file or
    // wake waiters.
    object.reset();
    return TRUE;
}
