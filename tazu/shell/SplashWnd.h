// The splash window, also the About box: a borderless window showing the
// splash bitmap with the product line and the legal notice written over it.
// At start-up it stays until the main window hands over (ArmCloseTimer, then
// WaitForClose); as the About box it stays until a key or mouse button is
// pressed. At most one exists at a time.
#pragma once

#include <array>
#include <chrono>

#include <QBasicTimer>
#include <QImage>
#include <QRect>
#include <QWidget>

#include "tazu/shell/DialogUnits.h"

class CSplashWnd : public QWidget {
public:
    static constexpr std::chrono::milliseconds kCloseDelay{3000};

    // Shows the splash, centred, unless one is shown already or there is no
    // Qt application yet.
    static void Show();
    // Gives the splash delay more time, from now; then it closes on its own
    // once a wait has begun.
    static void ArmCloseTimer(std::chrono::milliseconds delay = kCloseDelay);
    // Returns once the splash is gone: at once when there is none or its
    // close timer already ran out; otherwise events keep flowing until the
    // timer runs out or a key or mouse button is pressed in any window (the
    // key or click still reaches its window).
    static void WaitForClose();
    // Ends a wait that runs now, as a key press would: the splash goes and
    // the wait returns. Nothing when no wait runs.
    static void EndWait();
    // The splash shown now, or null.
    static CSplashWnd* Current();

    ~CSplashWnd() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    explicit CSplashWnd(QImage bitmap);
    static void Destroy();

    QImage m_bitmap;
    QBasicTimer m_closeTimer;
};

// The three text lines of a splash of the size, from the top: the product
// line, the legal notice, and an empty one; bx and by are the system's
// dialog base units.
std::array<QRect, 3> SplashLineRects(QSize size, DialogBaseUnits base);
