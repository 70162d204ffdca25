// Sleeping and the millisecond tick count.
#pragma once

#include "platform/win32/types.h"

// Suspends the calling thread; Sleep(0) gives up the rest of its time slice.
void Sleep(DWORD milliseconds);
// Milliseconds since an arbitrary start (the system's boot), wrapping after
// about 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
