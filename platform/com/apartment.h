// Per-thread COM initialisation. Each thread that creates or calls objects
// initialises COM first and uninitialises it as many times when done; the
// first call answers S_OK, later ones S_FALSE. The apartment model is not
// modelled: every initialised thread may call every object.
#pragma once

#include "platform/win32/hresult.h"

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
// The last call for a thread also releases its error information.
void CoUninitialize();

HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();

namespace com {

// True between a thread's first CoInitialize and its last CoUninitialize.
bool IsThreadInitialized();

} // namespace com
