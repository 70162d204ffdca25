/*
 * Implements Win32 waits over WaitableObjects. Handles are first resolved to shared pointers,
 * which keep the objects alive for the length of the wait. Every test happens under the single
 * WaitLock, and a waiter sleeps on WaitCondition until NotifyWaiters wakes it to test again.
 * WaitDispatchingEvents repeats short waits of this kind between turns of the Qt event loop.
 */
#include "platform/win32/wait.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <QCoreApplication>

#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/waitable.h"

namespace {

using Clock = std::chrono::steady_clock;
using Objects = std::vector<std::shared_ptr<win32::WaitableObject>>;

// The objects behind the handles, or false with the last error set.
bool LookupAll(DWORD count, const HANDLE* handles, Objects& objects)
{
    // On a failed lookup the objects gathered so far are simply dropped with the vector.
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        // A handle to a kernel object that cannot be waited for fails the same way as an unknown
        // handle.
        auto object = std::dynamic_pointer_cast<win32::WaitableObject>(win32::LookupHandle(handles[i]));
        if (!object) {
            win32::LookupHandleFailed();
            return false;
        }
        objects.push_back(std::move(object));
    }
    return true;
}

// Under WaitLock(): the result when the wait is satisfied now, else
// WAIT_TIMEOUT.
DWORD TryTake(const Objects& objects, bool waitAll)
{
    // Two passes, so that nothing is consumed unless every object is signalled at this one
    // instant.
    if (waitAll) {
        for (const auto& object : objects)
            if (!object->IsSignalled())
                return WAIT_TIMEOUT;
        for (const auto& object : objects)
            object->Consume();
        return WAIT_OBJECT_0;
    }
    // The lowest signalled index wins and only that object is consumed.
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->IsSignalled()) {
            objects[i]->Consume();
            return WAIT_OBJECT_0 + static_cast<DWORD>(i);
        }
    }
    return WAIT_TIMEOUT;
}

DWORD Wait(const Objects& objects, bool waitAll, DWORD milliseconds)
{
    // Computed even for INFINITE, but it is only used on the timed path.
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(win32::WaitLock());
    for (;;) {
        const DWORD result = TryTake(objects, waitAll);
        if (result != WAIT_TIMEOUT)
            return result;
        // Any wake, including a spurious one, loops back to test again.
        if (milliseconds == INFINITE)
            win32::WaitCondition().wait(lock);
        else if (win32::WaitCondition().wait_until(lock, deadline) == std::cv_status::timeout)
            return TryTake(objects, waitAll);
    }
}

} // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    // A single object is the one-handle case of waiting for any.
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    // Between 1 and 64 handles, and the array must be given.
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    Objects objects;
    if (!LookupAll(count, handles, objects))
        return WAIT_FAILED;
    return Wait(objects, waitAll != FALSE, milliseconds);
}

namespace win32 {

// Repeats short waits with events processed before each one. For example, 25 ms gives slices of
// 10, 10 and 5 ms; after that the remaining time is 0, so the next wait only polls before timing
// out. A zero timeout polls once, after one round of events.
DWORD WaitDispatchingEvents(HANDLE handle, DWORD milliseconds)
{
    // Short slices: a posted Qt event cannot wake a wait on a kernel object,
    // so the wait gives the event loop a turn at least this often.
    constexpr auto kSlice = std::chrono::milliseconds(10);
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // Without an application object there is no event loop to run, so the function only waits.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        auto slice = kSlice;
        if (milliseconds != INFINITE) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            slice = std::max(std::chrono::milliseconds(0), std::min(slice, left));
        }
        const DWORD result = WaitForSingleObject(handle, static_cast<DWORD>(slice.count()));
        if (result != WAIT_TIMEOUT)
            return result;
        // Checked after the wait, so the last slice's result counts before the timeout is
        // reported.
        if (milliseconds != INFINITE && Clock::now() >= deadline)
            return WAIT_TIMEOUT;
    }
}

} // namespace win32
