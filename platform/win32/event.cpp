/*
 * Provides unnamed Win32 events as waitable objects registered in the handle table. Changes to an
 * event's state happen under the shared wait lock. Setting an event also wakes the waiters, which
 * test IsSignalled and call Consume.
 */
#include "platform/win32/event.h"

#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/waitable.h"

namespace {

class Event : public win32::WaitableObject {
public:
    Event(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

    bool IsSignalled() const override { return signalled_; }
    void Consume() override
    {
        // An auto-reset event is cleared by the wait that takes it, while a manual-reset event
        // stays signalled.
        if (!manualReset_)
            signalled_ = false;
    }
    // Under WaitLock().
    void Set(bool signalled) { signalled_ = signalled; }

private:
    const bool manualReset_;
    bool signalled_;
};

BOOL ChangeEvent(HANDLE handle, bool signalled)
{
    // A handle that is missing or is not an event fails, and LookupHandleFailed sets the error.
    auto event = win32::LookupHandleAs<Event>(handle);
    if (!event) {
        win32::LookupHandleFailed();
        return FALSE;
    }
    {
        std::lock_guard lock(win32::WaitLock());
        event->Set(signalled);
    }
    // Only setting can release a waiter, so a reset wakes nobody. The notify happens after the
    // lock is released.
    if (signalled)
        win32::NotifyWaiters();
    return TRUE;
}

} // namespace

HANDLE CreateEventW(void* /*security*/, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    if (name && *name) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // The last error is cleared before the handle is registered.
    SetLastError(ERROR_SUCCESS);
    return win32::RegisterHandle(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) { return ChangeEvent(event, true); }
BOOL ResetEvent(HANDLE event) { return ChangeEvent(event, false); }
