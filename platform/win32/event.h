// Events: manual-reset (stay signalled until reset) and auto-reset (the wait
// that finds one signalled resets it, releasing one waiter).
#pragma once

#include "platform/win32/types.h"

// An unnamed event; a name is refused with ERROR_NOT_SUPPORTED (events are
// not shared between processes here). Returns null on failure.
HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
