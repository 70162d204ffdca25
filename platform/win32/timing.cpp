/*
 * Maps Sleep onto std::this_thread and reads the ticks from the monotonic clock, so setting the
 * wall clock does not move them.
 */
#include "platform/win32/timing.h"

#include <chrono>
#include <thread>

#include <time.h>

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ULONGLONG GetTickCount64()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000u + static_cast<ULONGLONG>(now.tv_nsec) / 1000000u;
}

// Keeps the low 32 bits, hence the wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
