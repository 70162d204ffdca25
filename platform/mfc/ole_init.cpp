/*
 * A per-thread flag makes repeated AfxOleInit calls cheap and lets AfxOleTerm uninitialise only
 * after success.
 */
#include "platform/mfc/ole_init.h"

#include "platform/com/apartment.h"

namespace {
thread_local bool t_oleInitialized = false;
}

BOOL AfxOleInit()
{
    if (t_oleInitialized)
        return TRUE;
    if (FAILED(OleInitialize(nullptr)))
        return FALSE;
    t_oleInitialized = true;
    return TRUE;
}

void AfxOleTerm()
{
    if (!t_oleInitialized)
        return;
    t_oleInitialized = false;
    OleUninitialize();
}
