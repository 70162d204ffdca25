/*
 * Tests thread creation, suspension, priority, exit codes and multiple-object waits of the win32
 * layer, plus recursive critical sections. ProbeRoutine stores into a shared Probe its run count,
 * its thread id and the nice value of its own thread. It returns 42 as its exit code. Every wait
 * uses kGuardMs, so a hang fails the test instead of blocking it. Priorities are checked through
 * the nice value the kernel reports.
 */
#include <atomic>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/win32/critical_section.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/event.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/thread.h"
#include "platform/win32/timing.h"
#include "platform/win32/wait.h"
#include "support/guard.h"

using win32::ScopedHandle;

namespace {

int CurrentNice()
{
    // getpriority can return -1 as a real value, so errno is cleared first to tell that apart from
    // a failure; the thread id addresses this one thread rather than the process.
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

// Atomic because the created thread writes the fields and the test reads them after its wait.
struct Probe {
    std::atomic<int> runs{0};
    std::atomic<int> nice{0};
    std::atomic<DWORD> id{0};
};

DWORD ProbeRoutine(LPVOID parameter)
{
    auto* probe = static_cast<Probe*>(parameter);
    probe->nice = CurrentNice();
    probe->id = GetCurrentThreadId();
    ++probe->runs;
    return 42;
}

} // namespace

TEST(Threads, HandleIsSignalledWithTheExitCodeWhenTheRoutineReturns)
{
    Probe probe;
    DWORD id = 0;
    ScopedHandle thread(CreateThread(nullptr, 0, ProbeRoutine, &probe, 0, &id));
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(thread.Get(), kGuardMs), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread.Get(), &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(probe.runs.load(), 1);
    // The id returned through CreateThread is the one the thread sees for itself.
    EXPECT_EQ(probe.id.load(), id);
    EXPECT_NE(id, GetCurrentThreadId());
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResumeWithThePriorityAlreadySet)
{
    Probe probe;
    const int startNice = CurrentNice();
    // While suspended the routine must not start: a 50 ms wait times out, the exit code is
    // STILL_ACTIVE and runs stays 0.
    ScopedHandle thread(CreateThread(nullptr, 256 * 1024, ProbeRoutine, &probe, CREATE_SUSPENDED, nullptr));
    ASSERT_TRUE(thread);
    EXPECT_EQ(WaitForSingleObject(thread.Get(), 50), WAIT_TIMEOUT);
    DWORD code = 0;
    GetExitCodeThread(thread.Get(), &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(probe.runs.load(), 0);

    ASSERT_TRUE(SetThreadPriority(thread.Get(), THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread.Get()), THREAD_PRIORITY_BELOW_NORMAL);
    // ResumeThread returns the suspend count before the call, 1 here.
    EXPECT_EQ(ResumeThread(thread.Get()), 1u);
    ASSERT_EQ(WaitForSingleObject(thread.Get(), kGuardMs), WAIT_OBJECT_0);
    // The nice value is expected 5 above the starting one, capped at 19: from 0 it is 5, from 16
    // it is 19.
    EXPECT_EQ(probe.runs.load(), 1);
    // The thread's first instruction already ran at the lower priority.
    EXPECT_EQ(probe.nice.load(), std::min(startNice + 5, 19));
    // The thread is no longer suspended, so the count returned is 0.
    EXPECT_EQ(ResumeThread(thread.Get()), 0u);
}

TEST(Threads, PriorityThatCannotBeRaisedIsRecordedWithoutFailing)
{
    Probe probe;
    ScopedHandle thread(CreateThread(nullptr, 0, ProbeRoutine, &probe, CREATE_SUSPENDED, nullptr));
    // The call succeeds and the level reads back even where the kernel would not allow it to be
    // raised, while 7 is not a level and is refused.
    EXPECT_TRUE(SetThreadPriority(thread.Get(), THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_EQ(GetThreadPriority(thread.Get()), THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_FALSE(SetThreadPriority(thread.Get(), 7));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Resumed so the thread runs to its end before its handle is closed.
    ResumeThread(thread.Get());
    EXPECT_EQ(WaitForSingleObject(thread.Get(), kGuardMs), WAIT_OBJECT_0);
}

TEST(Threads, BadArgumentsAndHandlesAreRefused)
{
    Probe probe;
    // A creation flag the layer does not know is refused.
    EXPECT_EQ(CreateThread(nullptr, 0, ProbeRoutine, &probe, 0x80000000u, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // An event handle is not a thread: the priority call fails with ERROR_INVALID_HANDLE and
    // ResumeThread returns all bits set.
    EXPECT_EQ(GetThreadPriority(event.Get()), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(ResumeThread(event.Get()), 0xFFFFFFFFu);
}

TEST(Threads, WaitForAnyMixesThreadsAndEvents)
{
    Probe probe;
    ScopedHandle idle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ScopedHandle thread(CreateThread(nullptr, 0, ProbeRoutine, &probe, 0, nullptr));
    const HANDLE handles[] = {idle.Get(), thread.Get()};
    // The event is never set, so only the thread can end the wait, giving WAIT_OBJECT_0 plus its
    // index 1.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, kGuardMs), WAIT_OBJECT_0 + 1);
}

TEST(CriticalSections, AreRecursiveAndExcludeOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    long counter = 0;
    // The lambda captures nothing, so it converts to the plain routine pointer that CreateThread
    // takes.
    auto work = [](LPVOID parameter) -> DWORD {
        auto* pair = static_cast<std::pair<CRITICAL_SECTION*, long*>*>(parameter);
        for (int i = 0; i < 10000; ++i) {
            win32::CriticalSectionLock outer(*pair->first);
            // Taking the same section twice on one thread must not block, or each worker would
            // hang here.
            win32::CriticalSectionLock inner(*pair->first);
            ++*pair->second;
        }
        return 0;
    };
    std::pair<CRITICAL_SECTION*, long*> shared{&section, &counter};
    ScopedHandle a(CreateThread(nullptr, 0, work, &shared, 0, nullptr));
    ScopedHandle b(CreateThread(nullptr, 0, work, &shared, 0, nullptr));
    const HANDLE both[] = {a.Get(), b.Get()};
    ASSERT_EQ(WaitForMultipleObjects(2, both, TRUE, kGuardMs), WAIT_OBJECT_0);
    // Two workers with 10000 increments each lose none only if the section excludes the other
    // thread.
    EXPECT_EQ(counter, 20000);

    EnterCriticalSection(&section);
    std::atomic<BOOL> entered{TRUE};
    // Another thread must fail to enter a section this thread holds, though this thread itself
    // could enter it again.
    std::thread other([&] { entered = TryEnterCriticalSection(&section); });
    other.join();
    EXPECT_FALSE(entered.load());
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
}
