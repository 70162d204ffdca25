#include "platform/gdi/gdi_object.h"

#include <atomic>

#include "platform/win32/error_codes.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/last_error.h"

namespace gdi {
namespace {

struct ObjectTable {
    // Handles count up from a value no allocator hands out, in steps that keep
    // them aligned like pointers.
    std::atomic<std::uintptr_t> next{0x10000};
    win32::HandleTable<HGDIOBJ, GdiObject> objects;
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
    auto handle = reinterpret_cast<HGDIOBJ>(table.next += 16);
    object->handle_ = handle;
    table.objects.Add(handle, std::move(object));
    return handle;
}

std::shared_ptr<GdiObject> LookupObject(HGDIOBJ handle) { return Table().objects.Find(handle); }

bool ReleaseObjectHandle(HGDIOBJ handle)
{
    // Outside the table's lock: a DC's destructor releases further objects.
    return Table().objects.Remove(handle) != nullptr;
}

void LookupFailed() { SetLastError(ERROR_INVALID_HANDLE); }

} // namespace gdi
