#include "tazu/printto/PrintAbort.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>

#include "platform/gdi/printing.h"
#include "platform/mfc/winapp.h"

BOOL PrintAbortProc(HDC, int)
{
    // The events waiting for this thread, when it has an event loop; a
    // quit asked for meanwhile is kept for the loop that runs the thread.
    if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance())
        events->processEvents(QEventLoop::AllEvents);
    if (CWinApp* app = AfxGetThread())
        for (LONG count = 0; app->OnIdle(count); ++count) {
        }
    return TRUE;
}

CPrintAbortScope::CPrintAbortScope(HDC dc) : m_dc(dc) { SetAbortProc(m_dc, &PrintAbortProc); }

CPrintAbortScope::~CPrintAbortScope() { SetAbortProc(m_dc, nullptr); }
