/*
 * Checks the event and wait calls: manual and auto-reset events, refusal of named events and of
 * pointers that are not handles, and timeouts. It also covers wait-any and wait-all over several
 * events, count limits, and a handle closed while a wait holds it. MakeEvent makes an unnamed
 * event owned by a ScopedHandle, and the waits that depend on another thread are bounded by
 * kGuard.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/event.h"
#include "platform/win32/handle.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/timing.h"
#include "platform/win32/wait.h"
#include "support/guard.h"

using win32::ScopedHandle;

namespace {

ScopedHandle MakeEvent(bool manualReset, bool signalled)
{
    return ScopedHandle(CreateEventW(nullptr, manualReset, signalled, nullptr));
}

} // namespace

TEST(Events, ManualResetStaysSignalledUntilReset)
{
    auto event = MakeEvent(true, false);
    ASSERT_TRUE(event);
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(event.Get()));
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(event.Get()));
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_TIMEOUT);
}

TEST(Events, AutoResetReleasesOneWaitAtATime)
{
    auto event = MakeEvent(false, true);
    // An auto-reset event is consumed by the one wait it releases, so the second zero-timeout wait
    // finds it unsignalled.
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_TIMEOUT);

    // Two waiters, one SetEvent: exactly one of them wakes; the other only
    // with the second SetEvent, which comes once the first has woken. Each
    // tells which SetEvent it saw.
    std::atomic<int> sets{0}, woken{0};
    std::atomic<int> seen[2] = {0, 0};
    // woken++ gives each waiter its slot in wake order, so seen[0] holds what the first waiter
    // read from sets and seen[1] what the second read.
    auto waiter = [&] {
        if (WaitForSingleObject(event.Get(), kGuardMs) == WAIT_OBJECT_0)
            seen[woken++] = sets.load();
    };
    std::thread a(waiter), b(waiter);
    sets = 1;
    SetEvent(event.Get());
    // The second SetEvent waits, up to kGuard, until the first waiter has woken; if one SetEvent
    // had freed both waiters, seen[1] would read 1.
    for (const auto until = std::chrono::steady_clock::now() + kGuard;
         woken.load() == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sets = 2;
    SetEvent(event.Get());
    a.join();
    b.join();
    ASSERT_EQ(woken.load(), 2);
    EXPECT_EQ(seen[0].load(), 1);
    EXPECT_EQ(seen[1].load(), 2) << "one SetEvent woke both waiters";
}

TEST(Events, NamedEventsAndBadHandlesAreRefused)
{
    // Named events are refused with ERROR_NOT_SUPPORTED, and a pointer never returned by
    // CreateEventW is rejected as ERROR_INVALID_HANDLE.
    EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"Global\\x"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    int notAHandle = 0;
    EXPECT_FALSE(SetEvent(&notAHandle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(&notAHandle, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Waits, TimeoutElapsesBeforeGivingUp)
{
    auto event = MakeEvent(true, false);
    const DWORD start = GetTickCount();
    EXPECT_EQ(WaitForSingleObject(event.Get(), 60), WAIT_TIMEOUT);
    // The 60 ms wait must last at least 55 ms as GetTickCount measures it.
    EXPECT_GE(GetTickCount() - start, 55u);
}

TEST(Waits, AnyReportsTheLowestSignalledIndex)
{
    auto a = MakeEvent(true, false), b = MakeEvent(true, true), c = MakeEvent(true, true);
    const HANDLE handles[] = {a.Get(), b.Get(), c.Get()};
    // Wait-any returns WAIT_OBJECT_0 plus the lowest signalled index: b (1) while it is set, then
    // c (2) once b is reset.
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 1);
    ResetEvent(b.Get());
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 2);
}

TEST(Waits, AllTakesAutoResetEventsTogetherOrNotAtAll)
{
    auto a = MakeEvent(false, true), b = MakeEvent(false, false);
    const HANDLE handles[] = {a.Get(), b.Get()};
    // b is unsignalled, so the wait-all times out after 20 ms without taking a.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 20), WAIT_TIMEOUT);
    // The failed wait-all left the first event signalled.
    EXPECT_EQ(WaitForSingleObject(a.Get(), 0), WAIT_OBJECT_0);

    // The check above consumed a, so it is set again before the second wait-all. That wait returns
    // once b is set about 30 ms later, and it resets both events.
    SetEvent(a.Get());
    std::thread setter([&] {
        Sleep(30);
        SetEvent(b.Get());
    });
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, kGuardMs), WAIT_OBJECT_0);
    setter.join();
    EXPECT_EQ(WaitForSingleObject(a.Get(), 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(b.Get(), 0), WAIT_TIMEOUT);
}

TEST(Waits, CountsOutsideTheLimitFail)
{
    auto a = MakeEvent(true, true);
    const HANDLE handles[] = {a.Get()};
    // A count of 0 fails with ERROR_INVALID_PARAMETER, and one above MAXIMUM_WAIT_OBJECTS fails
    // even though handles holds a single entry.
    EXPECT_EQ(WaitForMultipleObjects(0, handles, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, handles, FALSE, 0), WAIT_FAILED);
}

TEST(Waits, AHandleClosedDuringTheWaitStaysValidForThatWait)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread other([event] {
        // Closed once the wait holds the event: the table's reference, the
        // wait's and this one.
        for (const auto until = std::chrono::steady_clock::now() + kGuard;
             win32::LookupHandle(event).use_count() < 3 && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        SetEvent(event);
        CloseHandle(event);
    });
    // The wait succeeds though the other thread closes the event straight after setting it; once
    // closed, the handle no longer works and a new wait fails.
    EXPECT_EQ(WaitForSingleObject(event, kGuardMs), WAIT_OBJECT_0);
    other.join();
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
}
