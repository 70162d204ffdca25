// Finding and creating classes, in process only. A class is found first
// among the class objects registered by this process (CoRegisterClassObject),
// then through its registration HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32,
// whose default value names a shared library: the library is loaded and its
// exported DllGetClassObject asked for the class object. A request whose
// class context includes no in-process server is refused with
// REGDB_E_CLASSNOTREG, as no other kind of server exists here.
#pragma once

#include "platform/com/class_factory.h"
#include "platform/com/guid.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

inline constexpr DWORD REGCLS_SINGLEUSE = 0;
inline constexpr DWORD REGCLS_MULTIPLEUSE = 1;
inline constexpr DWORD REGCLS_MULTI_SEPARATE = 2;

struct COSERVERINFO;

// The exports of an in-process server library (extern "C", by these names).
#ifndef STDAPI
#define STDAPI extern "C" HRESULT
#endif
using LPFNGETCLASSOBJECT = HRESULT (*)(REFCLSID clsid, REFIID riid, LPVOID* object);
using LPFNCANUNLOADNOW = HRESULT (*)();
using LPFNREGISTERSERVER = HRESULT (*)();

// Makes a class object known to this process until revoked. The calling
// thread must have initialised COM. A single-use registration serves one
// request and then hides.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags, DWORD* cookie);
// CO_E_OBJNOTREG for an unknown cookie.
HRESULT CoRevokeClassObject(DWORD cookie);

// CO_E_NOTINITIALIZED on a thread that has not initialised COM;
// REGDB_E_CLASSNOTREG for an unknown class; CO_E_DLLNOTFOUND when the
// registered library does not exist and CO_E_ERRORINDLL when it cannot be
// loaded or lacks DllGetClassObject.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* serverInfo, REFIID riid, LPVOID* object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object);

// Unloads every loaded server library whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();
