// A table of the live objects behind handle values, shared by the kernel
// handles and the GDI object handles: a stale or made-up handle is rejected
// with ERROR_INVALID_HANDLE instead of touching freed memory.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace win32 {

template <class Handle, class Object>
class HandleTable {
public:
    // The table owns the object until Remove.
    void Add(Handle handle, std::shared_ptr<Object> object)
    {
        std::lock_guard lock(mutex_);
        objects_.emplace(handle, std::move(object));
    }

    // The live object of a handle, or null (last error ERROR_INVALID_HANDLE).
    std::shared_ptr<Object> Find(Handle handle)
    {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        if (it == objects_.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        return it->second;
    }

    // Takes the object out of the table, or null (last error
    // ERROR_INVALID_HANDLE). The caller lets it go outside the lock, as its
    // destructor may release further handles.
    std::shared_ptr<Object> Remove(Handle handle)
    {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        if (it == objects_.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        std::shared_ptr<Object> object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

private:
    std::mutex mutex_;
    std::unordered_map<Handle, std::shared_ptr<Object>> objects_;
};

} // namespace win32
