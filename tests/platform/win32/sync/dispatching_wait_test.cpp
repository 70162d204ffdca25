#include <thread>

#include <QCoreApplication>
#include <QMetaObject>
#include <gtest/gtest.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/event.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/timing.h"
#include "platform/win32/wait.h"
#include "support/guard.h"

// A worker whose end is reported through a queued call to the GUI thread
// finishes only if the waiting GUI thread keeps delivering events.
TEST(DispatchingWait, DeliversQueuedEventsWhileWaiting)
{
    win32::ScopedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE handle = done.Get();
    std::thread worker([handle] {
        Sleep(20);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { SetEvent(handle); }, Qt::QueuedConnection);
    });
    EXPECT_EQ(WaitForSingleObject(handle, 100), WAIT_TIMEOUT);
    EXPECT_EQ(win32::WaitDispatchingEvents(handle, kGuardMs), WAIT_OBJECT_0);
    worker.join();
}

TEST(DispatchingWait, TimesOut)
{
    win32::ScopedHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const DWORD start = GetTickCount();
    EXPECT_EQ(win32::WaitDispatchingEvents(never.Get(), 35), WAIT_TIMEOUT);
    EXPECT_GE(GetTickCount() - start, 34u);
    EXPECT_EQ(win32::WaitDispatchingEvents(never.Get(), 0), WAIT_TIMEOUT);
}
