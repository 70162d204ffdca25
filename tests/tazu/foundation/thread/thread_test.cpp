/*
 * Drives ozt::thread through a subclass that counts its hook calls on the worker thread. Start
 * takes a period, a flag for an immediate wake, and optional creation flags. Its done event is
 * signalled whenever no thread runs, including before the first Start and after a failed one.
 * Setting the wake event, or letting a period time out, runs one Process pass; the quit event ends
 * the thread. The thread's exit code is the last pass's return value, or 0 when no pass ran. A
 * refused InitInstance ends the thread before OnBegin, and with autoDelete the object deletes
 * itself after its run.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/event.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/timing.h"
#include "platform/win32/wait.h"
#include "support/guard.h"
#include "tazu/foundation/Thread.h"

namespace {

int CurrentNice()
{
    // getpriority may return -1 as a real nice value, so errno is cleared first to tell that apart
    // from a failure; the id from SYS_gettid asks for this thread's own nice, not the process's.
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

// Counts what the base calls, on the worker thread.
class CountingThread : public ozt::thread {
public:
    // With autoDelete the object is deleted after its run; deleted, when given, is set by the
    // destructor, so a test sees the deletion without touching the freed object.
    explicit CountingThread(bool autoDelete = false, HANDLE deleted = nullptr)
        : ozt::thread(autoDelete), deleted_(deleted)
    {
    }
    ~CountingThread() override
    {
        if (deleted_)
            SetEvent(deleted_);
    }

    // Atomic because the worker thread writes these while the test thread reads them.
    std::atomic<int> begins{0}, passes{0}, ends{0};
    std::atomic<int> niceAtBegin{0};
    std::atomic<bool> refuseToStart{false};

protected:
    BOOL InitInstance() override { return refuseToStart ? FALSE : TRUE; }
    void OnBegin() override
    {
        niceAtBegin = CurrentNice();
        ++begins;
    }
    // Each pass returns 100 plus its count, so the exit code tells how many passes ran: 101 after
    // one, 103 after three.
    int Process() override { return 100 + ++passes; }
    void OnEnd() override { ++ends; }

private:
    HANDLE deleted_;
};

bool IsSignalled(HANDLE event, DWORD ms = 0) { return WaitForSingleObject(event, ms) == WAIT_OBJECT_0; }

// Whether the count reaches at least target before the guard runs out.
bool Reaches(const std::atomic<int>& count, int target)
{
    // Polls once a millisecond until kGuard has passed from the first check.
    for (const auto until = std::chrono::steady_clock::now() + kGuard; count.load() < target;) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

DWORD ExitCode(const ozt::thread& t)
{
    DWORD code = 0;
    // Waiting on the thread handle rather than the done event makes sure the thread has returned,
    // so GetExitCodeThread gives its result and not the still-active code.
    EXPECT_EQ(WaitForSingleObject(t.m_hThread, kGuardMs), WAIT_OBJECT_0);
    GetExitCodeThread(t.m_hThread, &code);
    return code;
}

} // namespace

TEST(OztThread, NotStartedIsDone)
{
    CountingThread t;
    EXPECT_TRUE(IsSignalled(t.GetDoneEvent()));
    EXPECT_FALSE(IsSignalled(t.GetQuitEvent()));
}

TEST(OztThread, OnePassWithImmediateWakeRunsProcessOnceAndEnds)
{
    CountingThread t;
    ASSERT_TRUE(t.Start(INFINITE, true));
    ASSERT_TRUE(IsSignalled(t.GetDoneEvent(), kGuardMs));
    EXPECT_EQ(ExitCode(t), 101u);
    EXPECT_EQ(t.begins.load(), 1);
    EXPECT_EQ(t.passes.load(), 1);
    EXPECT_EQ(t.ends.load(), 1);
}

TEST(OztThread, WithoutWakeTheThreadWaitsUntilWoken)
{
    CountingThread t;
    ASSERT_TRUE(t.Start(INFINITE, false));
    EXPECT_FALSE(IsSignalled(t.GetDoneEvent(), 60));
    EXPECT_EQ(t.passes.load(), 0);
    EXPECT_FALSE(t.Start(INFINITE, true)); // still running: refused, nothing changed
    SetEvent(t.GetWakeEvent());
    ASSERT_TRUE(IsSignalled(t.GetDoneEvent(), kGuardMs));
    EXPECT_EQ(t.passes.load(), 1);
}

TEST(OztThread, QuitBeforeTheWakeEndsTheThreadWithoutAPass)
{
    CountingThread t;
    ASSERT_TRUE(t.Start(INFINITE, false));
    // Gives the thread time to reach its wait, so the quit is met there.
    Sleep(20);
    SetEvent(t.GetQuitEvent());
    ASSERT_TRUE(IsSignalled(t.GetDoneEvent(), kGuardMs));
    EXPECT_EQ(ExitCode(t), 0u);
    EXPECT_EQ(t.passes.load(), 0);
    EXPECT_EQ(t.ends.load(), 1);
}

TEST(OztThread, PeriodicThreadPassesOnTimeoutsAndWakesUntilQuit)
{
    // Passes on its time-outs alone.
    CountingThread t;
    // A 10 ms period with no wake: each time-out alone runs a pass.
    ASSERT_TRUE(t.Start(10, false));
    ASSERT_TRUE(Reaches(t.passes, 3));
    SetEvent(t.GetQuitEvent());
    ASSERT_TRUE(IsSignalled(t.GetDoneEvent(), kGuardMs));
    // Read after the done event, when no further pass can add to it.
    int passes = t.passes.load();
    EXPECT_EQ(ExitCode(t), static_cast<DWORD>(100 + passes));

    // A finished thread may be started again; with a period no test
    // waits for, it passes on each wake and goes on.
    ASSERT_TRUE(t.Start(kGuardMs, false));
    for (int wake = 1; wake <= 2; ++wake) {
        SetEvent(t.GetWakeEvent());
        ASSERT_TRUE(Reaches(t.passes, passes + wake));
    }
    EXPECT_FALSE(IsSignalled(t.GetDoneEvent()));
    SetEvent(t.GetQuitEvent());
    ASSERT_TRUE(IsSignalled(t.GetDoneEvent(), kGuardMs));
    EXPECT_EQ(t.passes.load(), passes + 2);
    passes += 2;
    EXPECT_EQ(ExitCode(t), static_cast<DWORD>(100 + passes));

    ASSERT_TRUE(t.Start(INFINITE, true));
    ASSERT_TRUE(IsSignalled(t.GetDoneEvent(), kGuardMs));
    EXPECT_EQ(t.passes.load(), passes + 1);
}

TEST(OztThread, FailedCreationLeavesTheDoneEventSignalled)
{
    CountingThread t;
    // Start is expected to fail with these creation flags and to leave the object as though it
    // were never started.
    EXPECT_FALSE(t.Start(INFINITE, true, 0x80000000u));
    EXPECT_TRUE(IsSignalled(t.GetDoneEvent()));
    EXPECT_EQ(t.m_hThread, nullptr);
}

TEST(OztThread, RefusedInitialisationEndsWithoutAPass)
{
    CountingThread t;
    t.refuseToStart = true;
    ASSERT_TRUE(t.Start(INFINITE, true));
    ASSERT_TRUE(IsSignalled(t.GetDoneEvent(), kGuardMs));
    EXPECT_EQ(t.begins.load(), 0);
    EXPECT_EQ(t.passes.load(), 0);
}

TEST(OztThread, PriorityIsInPlaceBeforeTheThreadRunsAnything)
{
    const int startNice = CurrentNice();
    CountingThread before;
    ASSERT_TRUE(before.SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL));
    // A value outside the named priorities is refused and leaves the earlier setting in place, as
    // the check after the run shows.
    EXPECT_FALSE(before.SetThreadPriority(5));
    ASSERT_TRUE(before.Start(INFINITE, true));
    ASSERT_TRUE(IsSignalled(before.GetDoneEvent(), kGuardMs));
    // Below normal is expected to add 5 to the starting nice and lowest to add 10, both capped at
    // 19, the highest nice value; from 0 the worker begins at 5, from 16 at 19.
    EXPECT_EQ(before.niceAtBegin.load(), std::min(startNice + 5, 19));
    EXPECT_EQ(before.GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);

    CountingThread suspended;
    ASSERT_TRUE(suspended.Start(INFINITE, true, CREATE_SUSPENDED));
    EXPECT_FALSE(IsSignalled(suspended.GetDoneEvent(), 30));
    EXPECT_EQ(suspended.begins.load(), 0);
    ASSERT_TRUE(suspended.SetThreadPriority(THREAD_PRIORITY_LOWEST));
    // ResumeThread returns the suspend count from before the call, 1 for a thread created
    // suspended.
    EXPECT_EQ(suspended.ResumeThread(), 1u);
    ASSERT_TRUE(IsSignalled(suspended.GetDoneEvent(), kGuardMs));
    EXPECT_EQ(suspended.niceAtBegin.load(), std::min(startNice + 10, 19));
}

TEST(OztThread, AutomaticDeletionDeletesTheObjectAfterItsPass)
{
    win32::ScopedHandle deleted(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    auto* worker = new CountingThread(true, deleted.Get());
    worker->SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL);
    ASSERT_TRUE(worker->Start(INFINITE, true));
    // The test never touches worker after Start, because the object deletes itself once its pass
    // is over.
    EXPECT_TRUE(IsSignalled(deleted.Get(), kGuardMs));
}

TEST(OztThread, ManyShortWorkersInARow)
{
    for (int i = 0; i < 50; ++i) {
        win32::ScopedHandle deleted(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        auto* worker = new CountingThread(true, deleted.Get());
        ASSERT_TRUE(worker->Start(INFINITE, true));
        ASSERT_TRUE(IsSignalled(deleted.Get(), kGuardMs));
    }
}
