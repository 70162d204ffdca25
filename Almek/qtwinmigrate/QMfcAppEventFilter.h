// Idle processing for the GUI thread's application object. Events from
// outside the thread's own work (window-system input, exposure and focus,
// and queued signals from the worker threads) make idle processing due;
// when the thread's event loop is about to wait for more events, the
// application object's OnIdle runs with 0, 1, 2, ... until it wants no more
// or an event is pending again, so idle work never delays the operator.
#pragma once

#include <QObject>
#include <QPoint>

class QEvent;

class QMfcAppEventFilter : public QObject {
public:
    // Installs the process's one filter into the Qt application and the
    // calling thread's event dispatcher; nothing once the filter has been
    // destroyed at process end.
    static void InstallIntoCurrentThread();
    // The process's filter; null before the first Qt application or after
    // process end.
    static QMfcAppEventFilter* Instance();

    // Whether an event makes idle processing due: not painting, not the
    // thread's own timers and posted work, not a mouse move that did not
    // move.
    bool IsIdleEvent(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend struct FilterHolder;
    QMfcAppEventFilter() = default;

    // Runs the idle pass when idle processing is due; a pass that starts
    // while one runs on the thread is refused.
    void OnAboutToBlock();

    QPoint m_lastMouse{-1, -1};
};
