#include "platform/gdi/gdi_object.h"

#include <mutex>
#include <unordered_map>

#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace gdi {
namespace {

struct ObjectTable {
    std::mutex mutex;
    // Handles count up from a value no allocator hands out, in steps that keep
    // them aligned like pointers.
    std::uintptr_t next = 0x10000;
    std::unordered_map<HGDIOBJ, std::shared_ptr<GdiObject>> objects;
};

ObjectTable& Table()
{
    static ObjectTable* table = new ObjectTable; // lives to the end: stock objects outlast statics
    return *table;
}

} // namespace

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object)
{
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    table.next += 16;
    auto handle = reinterpret_cast<HGDIOBJ>(table.next);
    object->handle_ = handle;
    table.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<GdiObject> LookupObject(HGDIOBJ handle)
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

bool ReleaseObjectHandle(HGDIOBJ handle)
{
    std::shared_ptr<GdiObject> object;
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        auto it = table.objects.find(handle);
        if (it == table.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        object = std::move(it->second);
        table.objects.erase(it);
    }
    object.reset(); // outside the lock: a DC's destructor releases further objects
    return true;
}

void LookupFailed() { SetLastError(ERROR_INVALID_HANDLE); }

} // namespace gdi
