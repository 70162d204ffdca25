// Threads as kernel objects: waitable (signalled once the thread has ended),
// created running or suspended, with a Win32 priority mapped onto the
// thread's nice value.
#pragma once

#include "platform/win32/types.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;
inline constexpr DWORD STILL_ACTIVE = 259;

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// Starts start(parameter) on a new thread; with CREATE_SUSPENDED it waits
// until ResumeThread. A stack size of 0 takes the default. The handle is
// signalled when the routine has returned; its value is the exit code.
// Returns null (last error set) on failure.
HANDLE CreateThread(void* security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    DWORD* threadId);

// Decrements the suspend count; the thread runs when it reaches 0. Returns
// the previous count, or 0xFFFFFFFF on failure.
DWORD ResumeThread(HANDLE thread);

// Records the priority and applies it to the thread as a nice value relative
// to the one it started with (below normal is +5, lowest +10, idle +19; the
// raised levels are negative and need the privilege to raise). A level the
// system does not permit is still recorded and never makes the call fail.
// A suspended thread takes its priority before it runs any of its code.
BOOL SetThreadPriority(HANDLE thread, int priority);
// The recorded priority, or THREAD_PRIORITY_ERROR_RETURN for a bad handle.
int GetThreadPriority(HANDLE thread);

// STILL_ACTIVE while the thread runs, then its routine's result.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// A number that identifies the calling thread within the process.
DWORD GetCurrentThreadId();
