/*
 * Keeps at most one splash window, found through process-wide state: the window itself, whether a
 * wait runs, whether the close timer ran out before a wait began, and the running wait's event
 * loop. Show creates and paints the window, ArmCloseTimer starts its one-shot close timer, and
 * WaitForClose runs a nested event loop that ends on the timer, on a key or mouse press seen by an
 * application-wide filter, on EndWait, or on the window's destruction, and then deletes the
 * window. A timer that fires before any wait only sets the expired flag, so the later wait returns
 * at once.
 */
#include "tazu/shell/SplashWnd.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>

#include "platform/mfc/cstring.h"
#include "tazu/shell/Resources.h"
#include "tazu/shell/VersionInfo.h"

namespace {

// The process-wide state of the splash.
QPointer<CSplashWnd> g_splash;
// Only true between the installing and the removing of the filter in WaitForClose.
bool g_waiting = false; // a wait runs
bool g_expired = false; // the close timer ran out before the wait began
// Points at the local loop of WaitForClose while it runs, so the filter, the timer and EndWait can
// end it.
QEventLoop* g_waitLoop = nullptr;

// While a wait runs: a key or mouse button pressed anywhere ends it.
class PressWatch : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            if (g_waitLoop)
                g_waitLoop->quit();
            break;
        default:
            break;
        }
        // Returning false leaves the press unconsumed.
        return false; // the press goes on to its window
    }
};

// A font whose character cell (ascent and descent) is the given height, as
// font heights of the dialog measures are meant.
QFont SplashFont(int cellHeight, int weight)
{
    QFont font(QStringLiteral("Helv"));
    font.setWeight(weight);
    cellHeight = std::max(1, cellHeight);
    font.setPixelSize(cellHeight);
    const int measured = QFontMetrics(font).height();
    if (measured > cellHeight)
        font.setPixelSize(std::max(1, cellHeight * cellHeight / measured));
    return font;
}

void DrawLine(QPainter& painter, const QRect& rect, const QFont& font, const CString& text)
{
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text.ToQString());
}

} // namespace

// Stacks the lines upward from the bottom margin, separated by gaps. With base (8, 16) and a 400 x
// 300 splash: line height 15, bottom margin 12, gap 1 and side margins 12, so the lowest line
// spans y 273 to 288, the middle 257 to 272 and the top 241 to 256. The rectangles end at right -
// 1 and bottom - 1 because QRect's corner points are inclusive.
std::array<QRect, 3> SplashLineRects(QSize size, DialogBaseUnits base)
{
    const int lineHeight = static_cast<int>(base.y * 7.5 / 8);
    const int sideMargin = base.x * 6 / 4;
    const int bottomMargin = base.y * 6 / 8;
    const int gap = static_cast<int>(base.y * 0.8 / 8);
    const int left = sideMargin, right = size.width() - sideMargin;

    const int lowestBottom = size.height() - bottomMargin;
    const int lowestTop = lowestBottom - lineHeight;
    const int middleBottom = lowestTop - gap;
    const int middleTop = middleBottom - lineHeight;
    const int topBottom = middleTop - gap;
    const int topTop = topBottom - lineHeight;
    const auto rect = [&](int top, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); };
    return {rect(topTop, topBottom), rect(middleTop, middleBottom), rect(lowestTop, lowestBottom)};
}

CSplashWnd::CSplashWnd(QImage bitmap)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_bitmap(std::move(bitmap))
{
    // The window is deleted only through Destroy, never by closing it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::ArrowCursor);
    setFixedSize(m_bitmap.size());
    CString title;
    title.LoadString(IDS_TITLE);
    setWindowTitle(title.ToQString());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

CSplashWnd::~CSplashWnd()
{
    // Cleared here already, before the QObject base's destruction would clear the pointer, so
    // Current() is null for the rest of the teardown.
    if (g_splash == this)
        g_splash = nullptr;
}

CSplashWnd* CSplashWnd::Current()
{
    return g_splash;
}

void CSplashWnd::Show()
{
    // Windows need the Qt application; without it there is no splash, and
    // the waits return at once.
    if (g_splash || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QImage bitmap = LoadResourceBitmap(IDB_SPLASH);
    if (bitmap.isNull())
        return;
    g_splash = new CSplashWnd(std::move(bitmap));
    // A new splash starts with no wait and an unexpired timer.
    g_waiting = false;
    g_expired = false;
    g_splash->show();
    // Paints at once instead of waiting for the event loop to deliver the paint.
    g_splash->repaint();
}

void CSplashWnd::ArmCloseTimer(std::chrono::milliseconds delay)
{
    if (!g_splash)
        return;
    g_splash->repaint();
    // Starting a running QBasicTimer restarts it, so each call counts the delay from now.
    g_splash->m_closeTimer.start(static_cast<int>(delay.count()), g_splash);
}

void CSplashWnd::Destroy()
{
    // Deleting a null pointer does nothing; the destructor clears the global.
    delete g_splash.data();
}

void CSplashWnd::WaitForClose()
{
    if (!g_splash)
        return;
    if (g_expired) {
        // The timer already ran out, so there is nothing to wait for.
        Destroy();
        return;
    }
    QEventLoop loop;
    PressWatch watch;
    g_waiting = true;
    g_waitLoop = &loop;
    // Installed on the application, the filter sees presses meant for every window.
    qApp->installEventFilter(&watch);
    // The splash may also be destroyed from elsewhere while the wait runs.
    QObject::connect(g_splash.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    qApp->removeEventFilter(&watch);
    g_waitLoop = nullptr;
    g_waiting = false;
    // Deleted here, outside every event handler of the splash itself.
    Destroy();
}

void CSplashWnd::EndWait()
{
    if (g_waitLoop)
        g_waitLoop->quit();
}

void CSplashWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_closeTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Stopped so the timer fires only once.
    m_closeTimer.stop();
    if (g_waiting && g_waitLoop)
        g_waitLoop->quit();
    else
        g_expired = true;
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);

    // Fonts and line rectangles are derived again from the dialog base units on each paint.
    const DialogBaseUnits base = GetDialogBaseUnits();
    const QFont bold = SplashFont(base.y * 9 / 8, QFont::Bold);
    const QFont normal = SplashFont(static_cast<int>(base.y * 7.5 / 8), QFont::Normal);
    const auto lines = SplashLineRects(size(), base);

    CVersionReader reader;
    // When Read fails the reader holds no data; its strings then come back empty and ProductLine
    // takes its private-build form.
    if (reader.Read(&ProgramVersionBlock()))
        reader.ChooseTranslation();
    painter.setPen(QColor(255, 255, 255));
    DrawLine(painter, lines[0], bold, ProductLine(reader));
    // The third rectangle is left empty.
    DrawLine(painter, lines[1], normal, reader.GetString(u"LegalCopyright"));
}
