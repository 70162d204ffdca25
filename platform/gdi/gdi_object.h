// Drawing objects behind GDI handles. A handle is a number that is never
// reused, looked up in a table of live objects, so a stale or made-up handle
// is refused instead of reaching freed memory.
#pragma once

#include <memory>

#include "platform/gdi/types.h"

namespace gdi {

class GdiObject : public std::enable_shared_from_this<GdiObject> {
public:
    virtual ~GdiObject() = default;
    // OBJ_PEN, OBJ_BRUSH, ...
    virtual DWORD Type() const = 0;
    // Stock objects ignore DeleteObject.
    bool IsStock() const { return stock_; }
    void MarkStock() { stock_ = true; }
    HGDIOBJ Handle() const { return handle_; }

private:
    friend HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);
    HGDIOBJ handle_ = nullptr;
    bool stock_ = false;
};

// Registers the object and returns its new handle.
HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);

// The live object of a handle, or null (last error ERROR_INVALID_HANDLE).
std::shared_ptr<GdiObject> LookupObject(HGDIOBJ handle);

// Drops the handle; the object lives on while something (a DC) holds it.
// False for an unknown handle.
bool ReleaseObjectHandle(HGDIOBJ handle);

// Sets ERROR_INVALID_HANDLE.
void LookupFailed();

template <class T>
std::shared_ptr<T> LookupAs(HGDIOBJ handle)
{
    auto object = std::dynamic_pointer_cast<T>(LookupObject(handle));
    if (!object && handle)
        LookupFailed();
    return object;
}

template <class H, class T>
H HandleAs(const std::shared_ptr<T>& object)
{
    return object ? static_cast<H>(object->Handle()) : nullptr;
}

} // namespace gdi
