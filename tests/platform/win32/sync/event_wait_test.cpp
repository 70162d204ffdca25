#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/event.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/timing.h"
#include "platform/win32/wait.h"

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
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_TIMEOUT);

    // Two waiters, one SetEvent: exactly one of them wakes.
    std::atomic<int> woken{0};
    auto waiter = [&] {
        if (WaitForSingleObject(event.Get(), 300) == WAIT_OBJECT_0)
            ++woken;
    };
    std::thread a(waiter), b(waiter);
    Sleep(50);
    SetEvent(event.Get());
    a.join();
    b.join();
    EXPECT_EQ(woken.load(), 1);
}

TEST(Events, NamedEventsAndBadHandlesAreRefused)
{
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
    EXPECT_GE(GetTickCount() - start, 55u);
}

TEST(Waits, AnyReportsTheLowestSignalledIndex)
{
    auto a = MakeEvent(true, false), b = MakeEvent(true, true), c = MakeEvent(true, true);
    const HANDLE handles[] = {a.Get(), b.Get(), c.Get()};
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 1);
    ResetEvent(b.Get());
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 2);
}

TEST(Waits, AllTakesAutoResetEventsTogetherOrNotAtAll)
{
    auto a = MakeEvent(false, true), b = MakeEvent(false, false);
    const HANDLE handles[] = {a.Get(), b.Get()};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 20), WAIT_TIMEOUT);
    // The failed wait-all left the first event signalled.
    EXPECT_EQ(WaitForSingleObject(a.Get(), 0), WAIT_OBJECT_0);

    SetEvent(a.Get());
    std::thread setter([&] {
        Sleep(30);
        SetEvent(b.Get());
    });
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 2000), WAIT_OBJECT_0);
    setter.join();
    EXPECT_EQ(WaitForSingleObject(a.Get(), 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(b.Get(), 0), WAIT_TIMEOUT);
}

TEST(Waits, CountsOutsideTheLimitFail)
{
    auto a = MakeEvent(true, true);
    const HANDLE handles[] = {a.Get()};
    EXPECT_EQ(WaitForMultipleObjects(0, handles, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, handles, FALSE, 0), WAIT_FAILED);
}

TEST(Waits, AHandleClosedDuringTheWaitStaysValidForThatWait)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread other([event] {
        Sleep(30);
        SetEvent(event);
        CloseHandle(event);
    });
    EXPECT_EQ(WaitForSingleObject(event, 2000), WAIT_OBJECT_0);
    other.join();
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
}
