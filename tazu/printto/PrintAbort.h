// The abort procedure of printing: the printer driver (and the page being
// drawn into an image file) calls it now and then; it lets the calling
// thread handle the events waiting for it and, on the application's
// thread, the application's idle work, so that a long page does not freeze
// a window. It always answers that printing goes on: a batch is stopped
// between pages.
#pragma once

#include "platform/gdi/types.h"

BOOL PrintAbortProc(HDC dc, int error);

// Installs the abort procedure on a DC for its lifetime and removes it.
class CPrintAbortScope {
public:
    explicit CPrintAbortScope(HDC dc);
    ~CPrintAbortScope();
    CPrintAbortScope(const CPrintAbortScope&) = delete;
    CPrintAbortScope& operator=(const CPrintAbortScope&) = delete;

private:
    HDC m_dc;
};
