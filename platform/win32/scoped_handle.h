// Owns a HANDLE and closes it when destroyed.
#pragma once

#include <utility>

#include "platform/win32/handle.h"

namespace win32 {

class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
    ~ScopedHandle() { Reset(); }
    // Moving leaves the source empty, so only one owner closes the handle.
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.Release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    HANDLE Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Gives up ownership without closing; the caller must then close the returned handle.
    HANDLE Release() { return std::exchange(handle_, nullptr); }
    void Reset(HANDLE handle = nullptr)
    {
        // The new handle is stored before the old one is closed, a null old handle is not passed
        // to CloseHandle, and CloseHandle's result is ignored.
        if (HANDLE old = std::exchange(handle_, handle))
            CloseHandle(old);
    }

private:
    HANDLE handle_ = nullptr;
};

} // namespace win32
