// Kernel objects behind HANDLE values. A HANDLE is the address of a live
// KernelObject; the table of live objects lets every call reject a stale or
// made-up handle with ERROR_INVALID_HANDLE instead of touching freed memory.
#pragma once

#include <memory>

#include "platform/win32/types.h"

namespace win32 {

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

// Registers the object and returns its handle; the table owns it until
// CloseHandle.
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The live object of a handle, or null (last error ERROR_INVALID_HANDLE) for
// an unknown handle. The shared pointer keeps it alive during the call even
// when another thread closes the handle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

// Sets ERROR_INVALID_HANDLE.
void LookupHandleFailed();

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle)
{
    auto object = std::dynamic_pointer_cast<T>(LookupHandle(handle));
    if (!object && handle)
        LookupHandleFailed();
    return object;
}

} // namespace win32

// Releases the handle's object. False, with ERROR_INVALID_HANDLE, for an
// unknown handle.
BOOL CloseHandle(HANDLE handle);
