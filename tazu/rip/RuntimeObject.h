// Objects of the image runtime are made as its own clients make them: the
// class created with every class context as IUnknown, put into its running
// state, then asked for the interface wanted.
#pragma once

#include "platform/com/activation.h"
#include "platform/com/com_ptr.h"
#include "platform/com/ole_run.h"

// The class context the station asks for: every server kind there is.
inline constexpr DWORD kRuntimeClassContext = 0x17;

// S_OK with the object in `object`; otherwise the failure of the step that
// failed (E_NOINTERFACE when the object does not answer Interface) and a
// null `object`.
template <class Interface>
HRESULT CreateRuntimeObject(REFCLSID clsid, ComPtr<Interface>& object)
{
    object.Reset();
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(clsid, nullptr, kRuntimeClassContext, IID_IUnknown, unknown.AsVoid());
    if (FAILED(hr))
        return hr;
    if (!unknown)
        return E_POINTER;
    hr = OleRun(unknown.Get());
    if (FAILED(hr))
        return hr;
    hr = unknown.QueryInterface(object);
    if (SUCCEEDED(hr) && !object)
        hr = E_NOINTERFACE;
    return FAILED(hr) ? hr : S_OK;
}
