// The four exports of the in-process server, looked up by name when the
// library is loaded for a class or registered.
#include "imagecore/Module.h"
#include "imagecore/ServerRegistration.h"
#include "platform/com/activation.h"
#include "platform/com/com_ptr.h"

// Makes the four entry points unmangled C symbols that are visible outside the shared library, so
// they can be looked up by name.
#define IMAGECORE_EXPORT extern "C" __attribute__((visibility("default")))

IMAGECORE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object)
{
    // A null out-pointer is refused before anything is written. Otherwise the pointer is cleared
    // first, so every failure leaves it null.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (const imagecore::ServerClass& c : imagecore::ServerClasses()) {
        // Only a class listed in ServerClasses gets a factory. An unknown class id falls through
        // to CLASS_E_CLASSNOTAVAILABLE.
        if (*c.clsid != clsid)
            continue;
        auto* factory = new (std::nothrow) com::ClassFactory(c.create, &imagecore::ModuleObjects());
        if (!factory)
            return E_OUTOFMEMORY;
        const HRESULT hr = factory->QueryInterface(riid, object);
        // After QueryInterface has added the caller's reference, the creation reference is
        // dropped. If QueryInterface failed, this release is the last one.
        factory->Release();
        return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

IMAGECORE_EXPORT HRESULT DllCanUnloadNow()
{
    // Unloading is allowed only while the module's object tracker reports idle.
    return imagecore::ModuleObjects().IsIdle() ? S_OK : S_FALSE;
}

IMAGECORE_EXPORT HRESULT DllRegisterServer()
{
    return imagecore::RegisterServerClasses();
}

IMAGECORE_EXPORT HRESULT DllUnregisterServer()
{
    return imagecore::UnregisterServerClasses();
}
