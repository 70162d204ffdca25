// Objects of the image runtime that the pipeline uses (display lists,
// render items, bitmaps), made as the runtime's objects are made: created
// by class id with every class context, run, then asked for the interface.
#pragma once

#include "platform/com/com_ptr.h"

namespace vylimage {

// Raises COztOleException with the failing HRESULT (E_NOINTERFACE when the
// object does not answer the interface).
ComPtr<IUnknown> CreateRuntimeUnknown(REFCLSID clsid);

template <class Interface>
ComPtr<Interface> CreateRuntimeObject(REFCLSID clsid);

// Raises COztOleException(hr) for a failed hr.
void CheckRuntimeCall(HRESULT hr, int line);

template <class Interface>
ComPtr<Interface> CreateRuntimeObject(REFCLSID clsid)
{
    ComPtr<Interface> object;
    CheckRuntimeCall(CreateRuntimeUnknown(clsid).QueryInterface(object), __LINE__);
    return object;
}

} // namespace vylimage
