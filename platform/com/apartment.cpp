#include "platform/com/apartment.h"

#include "platform/com/error_info.h"

namespace {
thread_local ULONG t_initCount = 0;
// Whether the thread's first initialisation asked for the multithreaded model.
thread_local bool t_multithreaded = false;
}

HRESULT CoInitializeEx(LPVOID /*reserved*/, DWORD flags)
{
    if (++t_initCount > 1)
        return S_FALSE;
    t_multithreaded = (flags & COINIT_APARTMENTTHREADED) == 0;
    return S_OK;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize()
{
    if (t_initCount == 0)
        return;
    if (--t_initCount == 0)
        SetErrorInfo(0, nullptr);
}

// OLE needs a single-threaded thread: one already initialised for the
// multithreaded model is refused, and its count is left as it was.
HRESULT OleInitialize(LPVOID reserved)
{
    if (t_initCount > 0 && t_multithreaded)
        return RPC_E_CHANGED_MODE;
    return CoInitialize(reserved);
}
void OleUninitialize() { CoUninitialize(); }

namespace com {
bool IsThreadInitialized() { return t_initCount > 0; }
} // namespace com
