#include <csignal>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/rpc/call_cancel.h"
#include "tazu/app/SignalEnd.h"

namespace {

// The three signals reach the GUI thread as a call inside its event loop,
// and cancel the print-server calls at once (the GUI thread may be waiting
// in one); one that comes while no loop runs is kept until asked for; the
// handlers that were there before come back when the object goes.
TEST(SignalEnd, SignalsReachTheEventLoop)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    for (const int signal : CSignalEnd::kSignals) {
        SCOPED_TRACE(strsignal(signal));
        int calls = 0;
        QEventLoop loop;
        CSignalEnd end([&] {
            ++calls;
            loop.quit();
        });
        EXPECT_FALSE(end.Received());
        ::raise(signal);
        EXPECT_TRUE(rpc::CallsCancelled());
        rpc::ResumeCalls();
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(end.Received());
    }

    {
        int calls = 0;
        CSignalEnd end([&] { ++calls; });
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        EXPECT_TRUE(end.Received());
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 0);
    }
    rpc::ResumeCalls();

    bool previousRan = false;
    static bool* s_previousRan = nullptr;
    s_previousRan = &previousRan;
    struct sigaction previous {}, saved{};
    previous.sa_handler = [](int) { *s_previousRan = true; };
    sigemptyset(&previous.sa_mask);
    ASSERT_EQ(::sigaction(SIGHUP, &previous, &saved), 0);
    { CSignalEnd end([] {}); }
    ::raise(SIGHUP);
    EXPECT_TRUE(previousRan);
    ::sigaction(SIGHUP, &saved, nullptr);
}

// A signal that comes while a program holds the signals, before the object
// is made, does not end the process: it reaches the object once made.
TEST(SignalEnd, ASignalHeldBeforeTheObjectReachesIt)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    CSignalEnd::HoldSignals();
    ::raise(SIGTERM);
    int calls = 0;
    QEventLoop loop;
    CSignalEnd end([&] {
        ++calls;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(calls, 1);
    rpc::ResumeCalls();
}

} // namespace
