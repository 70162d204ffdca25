/*
 * Tests QMfcApp, which runs a Qt application on behalf of a CWinApp. Create builds the
 * QApplication from the app's arguments. RunLoop runs Qt's event loop and calls the app's OnIdle
 * with a rising count until it asks for no more. QMfcAppEventFilter decides which events make such
 * an idle pass due. ScriptedApp lets each test script OnIdle and ExitInstance, and Queue posts
 * calls into the loop, so each test can trace the order of idle calls, events and exits.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "Almek/qtwinmigrate/QMfcApp.h"
#include "Almek/qtwinmigrate/QMfcAppEventFilter.h"
#include "platform/mfc/winapp.h"

namespace {

// An application object whose idle and exit operations the test scripts.
class ScriptedApp : public CWinApp {
public:
    explicit ScriptedApp(std::vector<std::string> arguments = {"rastelo"})
    {
        // argv holds pointers into the strings of the arguments parameter, laid out the way main
        // receives them.
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        SetArguments(static_cast<int>(argv.size()), argv.data());
    }
    // Without a script, FALSE asks for no further idle call.
    BOOL OnIdle(LONG count) override { return onIdle ? onIdle(count) : FALSE; }
    // RunLoop takes this result when the loop itself returns 0.
    int ExitInstance() override { return exitResult; }

    std::function<BOOL(LONG)> onIdle;
    int exitResult = 0;
};

// Runs fn on the GUI thread once the event loop dispatches queued calls;
// a queued call is also an event from outside, which makes idle processing
// due.
void Queue(std::function<void()> fn)
{
    // QueuedConnection posts the call as an event to the application object instead of running it
    // now.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

TEST(QMfcApp, ArgumentsReachTheQtApplicationUnchanged)
{
    const std::vector<std::vector<std::string>> cases{
        {"/opt/rastelo/rastelo", "a b", "", "--flag", "x"},
        {"rastelo"},
    };
    for (const auto& arguments : cases) {
        ScriptedApp app(arguments);
        // Only one QApplication may exist at a time, so each one is destroyed before the next
        // iteration creates another.
        std::unique_ptr<QApplication> qt(QMfcApp::Create(&app));
        QStringList expected;
        for (const auto& argument : arguments)
            expected << QString::fromStdString(argument);
        EXPECT_EQ(QCoreApplication::arguments(), expected);
    }
    // No application object: no arguments.
    std::unique_ptr<QApplication> qt(QMfcApp::Create(nullptr));
    EXPECT_TRUE(QCoreApplication::arguments().isEmpty());
}

TEST(QMfcApp, ClosingTheLastWindowDoesNotEndTheProgram)
{
    ScriptedApp app;
    std::unique_ptr<QApplication> qt(QMfcApp::Create(&app));
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());

    // A quit request arrives as an event to the application.
    struct QuitWatch : QObject {
        // The filter records a Quit event and returns false, so the event is still delivered.
        bool eventFilter(QObject*, QEvent* event) override
        {
            quit = quit || event->type() == QEvent::Quit;
            return false;
        }
        bool quit = false;
    } watch;
    qt->installEventFilter(&watch);

    QWidget window;
    window.show();
    // The close and the exit run in separate queued calls, so any quit that the close posts
    // arrives before exit(7). The result 7 shows that the loop ended here and not earlier.
    Queue([&] {
        window.close();
        Queue([] { QCoreApplication::exit(7); });
    });
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(watch.quit);
}

TEST(QMfcApp, RunLoopResultAndOwnership)
{
    // The expected value is the loop's result, or ExitInstance's result when the loop returned 0.
    // For example, 3 against 5 gives 3, and 0 against 5 gives 5.
    const struct {
        bool ownApplication;
        int loopResult;
        int exitResult;
        int expected;
    } cases[] = {
        {true, 0, 0, 0},
        {true, 0, 5, 5},
        {true, 3, 5, 3},
        {false, 3, 0, 3},
        {false, 0, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loopResult << "/" << c.exitResult);
        ScriptedApp app;
        app.exitResult = c.exitResult;
        // The loop starts with idle processing due; the first pass ends it.
        app.onIdle = [&](LONG) {
            QCoreApplication::exit(c.loopResult);
            return FALSE;
        };
        std::unique_ptr<QApplication> existing;
        // An application that exists before RunLoop starts must survive it.
        if (!c.ownApplication)
            existing.reset(QMfcApp::Create(&app));
        EXPECT_EQ(QMfcApp::RunLoop(&app), c.expected);
        // An application created by the loop is deleted by it, another one kept.
        EXPECT_EQ(QCoreApplication::instance(), existing.get());
    }
}

TEST(QMfcApp, IdlePassesRunUntilOnIdleWantsNoMore)
{
    ScriptedApp app;
    std::unique_ptr<QApplication> qt(QMfcApp::Create(&app));
    std::vector<std::string> log;
    int passes = 0;
    // Returning TRUE asks for another call with the next count, so each full pass logs 0, 1 and 2.
    app.onIdle = [&](LONG count) {
        log.push_back(std::to_string(count));
        if (count < 2)
            return TRUE;
        // The first full pass sets the timers, and the second ends the loop. The log shows that
        // the timers start no pass, while the queued call starts one again from count 0.
        if (++passes == 1) {
            // The thread's own timers make no idle processing due; the
            // queued call after them does.
            QTimer::singleShot(1, [&] { log.push_back("timer 1"); });
            QTimer::singleShot(5, [&] {
                log.push_back("timer 2");
                Queue([&] { log.push_back("queued"); });
            });
        } else {
            QCoreApplication::exit(0);
        }
        return FALSE;
    };
    QApplication::exec();
    EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "2", "timer 1", "timer 2", "queued", "0", "1", "2"}));
}

TEST(QMfcApp, IdlePassStopsWhenAnEventArrives)
{
    ScriptedApp app;
    std::unique_ptr<QApplication> qt(QMfcApp::Create(&app));
    std::vector<std::string> log;
    bool posted = false;
    // The first call posts an event and still asks for more. The event runs before count 1, and
    // the next pass restarts at 0, which gives 0, event, 0, 1.
    app.onIdle = [&](LONG count) {
        log.push_back(std::to_string(count));
        if (!posted) {
            posted = true;
            Queue([&] { log.push_back("event"); });
            return TRUE; // more idle work wanted, but the event comes first
        }
        if (count == 1) {
            QCoreApplication::exit(0);
            return FALSE;
        }
        return TRUE;
    };
    QApplication::exec();
    EXPECT_EQ(log, (std::vector<std::string>{"0", "event", "0", "1"}));
}

TEST(QMfcApp, NestedLoopInsideIdleStartsNoSecondPass)
{
    ScriptedApp app;
    std::unique_ptr<QApplication> qt(QMfcApp::Create(&app));
    int depth = 0, deepest = 0, calls = 0;
    app.onIdle = [&](LONG) {
        ++calls;
        deepest = std::max(deepest, ++depth);
        // A nested loop that waits for events, while a queued call makes
        // idle processing due: the pass that runs refuses a second one.
        QEventLoop nested;
        // The queued call makes idle processing due while the nested loop runs. The timer then
        // ends that loop, so it waits for events at least once.
        Queue([&] { QTimer::singleShot(1, &nested, &QEventLoop::quit); });
        nested.exec();
        --depth;
        QCoreApplication::exit(0);
        return FALSE;
    };
    QApplication::exec();
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(calls, 1);
}

TEST(QMfcApp, WhichEventsMakeIdleDue)
{
    ScriptedApp app;
    std::unique_ptr<QApplication> qt(QMfcApp::Create(&app));
    // The filter exists once Create has run.
    QMfcAppEventFilter* filter = QMfcAppEventFilter::Instance();
    ASSERT_NE(filter, nullptr);
    const QPointF at(5, 5), elsewhere(6, 5);
    QMouseEvent move(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent moveAgain(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent moved(QEvent::MouseMove, elsewhere, elsewhere, elsewhere, Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QPaintEvent paint(QRect(0, 0, 1, 1));
    QTimerEvent timer(1);
    QEvent queued(QEvent::MetaCall);
    QEvent sentByTheProgram(QEvent::LayoutRequest);
    const struct {
        const char* name;
        QEvent* event;
        bool idle;
    } cases[] = {
        {"mouse move", &move, true},         {"mouse move to the same place", &moveAgain, false},
        {"mouse moved on", &moved, true},    {"paint", &paint, false},
        {"timer", &timer, false},            {"queued call", &queued, true},
        {"sent event", &sentByTheProgram, false},
    };
    // The filter keeps state, so the order of the cases matters. The first move counts, a move to
    // the same point does not, and a move one pixel further counts again.
    for (const auto& c : cases)
        EXPECT_EQ(filter->IsIdleEvent(c.event), c.idle) << c.name;
}

} // namespace
