#include "Almek/qtwinmigrate/QMfcAppEventFilter.h"

#include <memory>
#include <mutex>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

#include "platform/mfc/winapp.h"

namespace {

// Idle state of the calling thread.
thread_local bool t_doIdle = false; // idle processing is due
thread_local bool t_inIdle = false; // an idle pass runs

// Clears a flag when the scope ends, also when OnIdle throws.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
};

} // namespace

// The one filter of the process, made on first use. Once destroyed at
// process end it is never made again.
struct FilterHolder {
    std::mutex mutex;
    std::unique_ptr<QMfcAppEventFilter> filter;
    bool destroyed = false;

    ~FilterHolder()
    {
        std::lock_guard lock(mutex);
        destroyed = true;
        filter.reset();
    }

    QMfcAppEventFilter* Get(bool create)
    {
        std::lock_guard lock(mutex);
        if (destroyed)
            return nullptr;
        if (!filter && create)
            filter.reset(new QMfcAppEventFilter);
        return filter.get();
    }
};

namespace {

FilterHolder& Holder()
{
    static FilterHolder holder;
    return holder;
}

} // namespace

void QMfcAppEventFilter::InstallIntoCurrentThread()
{
    QMfcAppEventFilter* filter = Holder().Get(true);
    QCoreApplication* app = QCoreApplication::instance();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!filter || !app || !dispatcher)
        return;
    app->installEventFilter(filter);
    // A new event loop begins with idle processing due.
    t_doIdle = true;
    // A dispatcher of an earlier Qt application took its connection with it.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, filter,
                     &QMfcAppEventFilter::OnAboutToBlock, Qt::UniqueConnection);
}

QMfcAppEventFilter* QMfcAppEventFilter::Instance()
{
    return Holder().Get(false);
}

bool QMfcAppEventFilter::IsIdleEvent(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MetaCall: // a queued signal, such as a worker's report
        return true;
    case QEvent::Paint:
    case QEvent::UpdateRequest:
        return false;
    case QEvent::MouseMove: {
        const QPoint position = static_cast<const QMouseEvent*>(event)->globalPos();
        if (position == m_lastMouse)
            return false;
        m_lastMouse = position;
        return true;
    }
    default:
        // Window-system events (input, focus, exposure, resizing) count;
        // the thread's own timers and the events it sends itself do not,
        // else a blinking caret would run idle processing twice a second.
        return event->spontaneous();
    }
}

bool QMfcAppEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (AfxGetThread() && IsIdleEvent(event))
        t_doIdle = true;
    return QObject::eventFilter(watched, event);
}

void QMfcAppEventFilter::OnAboutToBlock()
{
    CWinApp* thread = AfxGetThread();
    if (!thread || !t_doIdle || t_inIdle)
        return;
    ScopedFlag inIdle(t_inIdle);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    LONG count = 0;
    do {
        if (dispatcher && dispatcher->hasPendingEvents())
            break;
        if (!thread->OnIdle(count++))
            t_doIdle = false;
    } while (t_doIdle);
}
