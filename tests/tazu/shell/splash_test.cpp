/*
 * Tests the splash window in three ways: the three text rectangles that SplashLineRects places
 * from dialog base units, a screenshot with white text in the first two lines only, and each way
 * CSplashWnd::WaitForClose ends. The ways it ends are a key, a click, a close timer that fires
 * during the wait, and one that fired before it. Each fixture test shows a second line edit,
 * other_, so that queued keys have a window to reach. TearDown ends any splash a test left open.
 */
#include <functional>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/guard.h"
#include "support/screenshot.h"
#include "support/temp_dir.h"
#include "tazu/shell/DialogUnits.h"
#include "tazu/shell/Resources.h"
#include "tazu/shell/SplashWnd.h"

namespace {

// Runs fn once the event loop dispatches queued calls.
void Queue(std::function<void()> fn)
{
    // A queued connection posts fn as an event, so it runs only when some loop dispatches events,
    // such as the one inside WaitForClose; this makes a click land while the wait is running.
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

class Splash : public testing::Test {
protected:
    void SetUp() override
    {
        AddShellStringResources();
        // A visible widget gives the keys sent by TearDown and by the fallback of
        // CloseTimerThatRanOutEarlierEndsTheWaitAtOnce a window to go to.
        other_.show();
    }
    void TearDown() override
    {
        // A splash a failed test left behind goes with the next wait.
        if (CSplashWnd::Current()) {
            // The key is queued before the wait begins, so it is delivered inside WaitForClose's
            // loop rather than before the wait starts.
            Queue([this] { QTest::keyClick(&other_, Qt::Key_Space); });
            CSplashWnd::WaitForClose();
        }
    }
    QLineEdit other_;
};

TEST(SplashLines, ThreeLinesAboveTheBottomMargin)
{
    const struct {
        DialogBaseUnits base;
        QRect top, middle, lowest;
    } cases[] = {
        // Line height 16 x 7.5 / 8 = 15, margins 12 and 12, gap 1.
        {{8, 16}, QRect(12, 201, 396, 15), QRect(12, 217, 396, 15), QRect(12, 233, 396, 15)},
        // 13 x 7.5 / 8 = 12.19 -> 12, bottom margin 9.75 -> 9, gap 1.3 -> 1, side 9.
        {{6, 13}, QRect(9, 213, 402, 12), QRect(9, 226, 402, 12), QRect(9, 239, 402, 12)},
    };
    for (const auto& c : cases) {
        // The lines stack upward from the bottom edge. In the first case the lowest line starts at
        // 260 - 12 - 15 = 233, the middle one at 233 - 1 - 15 = 217 and the top one at 217 - 1 -
        // 15 = 201. The width is 420 minus two side margins of 12, which gives 396.
        const auto lines = SplashLineRects(QSize(420, 260), c.base);
        EXPECT_EQ(lines[0], c.top) << c.base.y;
        EXPECT_EQ(lines[1], c.middle) << c.base.y;
        EXPECT_EQ(lines[2], c.lowest) << c.base.y;
    }
}

TEST_F(Splash, ShowsTheBitmapWithTheProductLineAndNotice)
{
    CSplashWnd::Show();
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    // A second Show while a splash exists keeps that same window instead of opening another.
    CSplashWnd::Show(); // one splash at a time
    EXPECT_EQ(CSplashWnd::Current(), splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->windowTitle().toStdString(), "Rastelo");
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);

    const QImage bitmap = LoadResourceBitmap(IDB_SPLASH);
    EXPECT_EQ(splash->size(), bitmap.size());
    TempDir dir;
    // Converting to RGB32 lets pixel() be compared directly with qRgb values and with the bitmap's
    // pixels.
    const QImage shot = SaveScreenshot(*splash, dir.path(), "splash").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), bitmap.size());

    // White text only in the product and notice lines; the rest is the bitmap.
    const auto lines = SplashLineRects(shot.size(), GetDialogBaseUnits());
    // QRect's right() and bottom() are inclusive, so the loops visit every pixel of the line, and
    // only pure white pixels are counted.
    const auto whiteIn = [&](const QRect& rect) {
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += shot.pixel(x, y) == qRgb(255, 255, 255);
        return count;
    };
    // A floor of 20 white pixels shows that text was drawn in each line. The lowest line and
    // everything above the top line must stay free of white.
    EXPECT_GT(whiteIn(lines[0]), 20);
    EXPECT_GT(whiteIn(lines[1]), 20);
    EXPECT_EQ(whiteIn(lines[2]), 0);
    EXPECT_EQ(whiteIn(QRect(0, 0, shot.width(), lines[0].top())), 0);
    // A matching corner pixel shows that the bitmap is drawn at the window's origin.
    EXPECT_EQ(shot.pixel(3, 3), bitmap.pixel(3, 3));
}

TEST_F(Splash, KeyDuringTheStartUpWaitClosesItAndReachesItsWindow)
{
    CSplashWnd::Show();
    // A wait no machine outlasts: the key comes during it.
    CSplashWnd::ArmCloseTimer(kGuard);
    QLineEdit field;
    field.show();
    Queue([&] { QTest::keyClick(&field, Qt::Key_7); });
    CSplashWnd::WaitForClose();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // The key both closes the splash and goes on to the focused field, which then holds "7".
    EXPECT_EQ(field.text().toStdString(), "7");
}

TEST_F(Splash, ClickOnTheSplashItselfClosesIt)
{
    CSplashWnd::Show();
    // The point (10, 10) lies inside the splash, so the click goes to the splash window itself.
    Queue([] { QTest::mouseClick(CSplashWnd::Current(), Qt::LeftButton, {}, QPoint(10, 10)); });
    CSplashWnd::WaitForClose();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(Splash, CloseTimerEndsAWaitThatRuns)
{
    CSplashWnd::Show();
    CSplashWnd::ArmCloseTimer(std::chrono::milliseconds(1));
    CSplashWnd::WaitForClose();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(Splash, CloseTimerThatRanOutEarlierEndsTheWaitAtOnce)
{
    CSplashWnd::Show();
    // A 0 ms timer, followed by a 5 ms local loop, lets the timer fire before WaitForClose is
    // called. The splash is still current afterwards, so the timer firing did not close it on its
    // own.
    CSplashWnd::ArmCloseTimer(std::chrono::milliseconds(0));
    // Let the timer run out before the wait begins.
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_NE(CSplashWnd::Current(), nullptr);

    bool fallbackRan = false;
    // This queued key would close the splash if the wait needed an event to end. fallbackRan
    // staying false shows that the wait returned before dispatching it.
    Queue([this, &fallbackRan] {
        fallbackRan = true;
        QTest::keyClick(&other_, Qt::Key_Space);
    });
    CSplashWnd::WaitForClose();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_FALSE(fallbackRan); // no event was needed to end the wait
    // Running the still-queued lambda here, while fallbackRan is alive, keeps it from firing into
    // a later test with a dangling reference.
    QCoreApplication::processEvents();
}

TEST_F(Splash, AboutBoxStaysUntilAKeyOrButton)
{
    CSplashWnd::Show();
    std::vector<std::string> log;
    QLineEdit field;
    field.show();
    // No close timer is armed. Inside the wait, a repaint and a 5 ms timer leave the splash open,
    // and then a right-button click on another window closes it.
    Queue([&] {
        // Painting, timers and queued work leave it open.
        CSplashWnd::Current()->repaint();
        QTimer::singleShot(5, [&] {
            log.push_back(CSplashWnd::Current() ? "open after timer" : "closed by timer");
            QTest::mouseClick(&field, Qt::RightButton);
        });
    });
    CSplashWnd::WaitForClose();
    EXPECT_EQ(log, std::vector<std::string>{"open after timer"});
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

} // namespace
