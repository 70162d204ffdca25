// Waiting for events and threads, with the Win32 results.
#pragma once

#include "platform/win32/types.h"

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED_0 = 0x80;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
// WAIT_TIMEOUT (258) is in error_codes.h.

// WAIT_OBJECT_0 when the object is (or becomes) signalled within the time,
// WAIT_TIMEOUT otherwise, WAIT_FAILED (last error set) for a bad handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// With waitAll false: WAIT_OBJECT_0 + the lowest index of a signalled
// object. With waitAll true: WAIT_OBJECT_0 once every object is signalled at
// the same time; all of them are then taken together.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

namespace win32 {

// Waits for the object while processing the calling thread's Qt events, so
// that a GUI thread keeps delivering queued signals (for example those of
// the worker it waits for). Same results as WaitForSingleObject.
DWORD WaitDispatchingEvents(HANDLE handle, DWORD milliseconds);

} // namespace win32
