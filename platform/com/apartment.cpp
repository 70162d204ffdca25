#include "platform/com/apartment.h"

#include "platform/com/error_info.h"

namespace {
thread_local ULONG t_initCount = 0;
}

HRESULT CoInitializeEx(LPVOID /*reserved*/, DWORD /*flags*/) { return ++t_initCount == 1 ? S_OK : S_FALSE; }

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize()
{
    if (t_initCount == 0)
        return;
    if (--t_initCount == 0)
        SetErrorInfo(0, nullptr);
}

HRESULT OleInitialize(LPVOID reserved) { return CoInitialize(reserved); }
void OleUninitialize() { CoUninitialize(); }

namespace com {
bool IsThreadInitialized() { return t_initCount > 0; }
} // namespace com
