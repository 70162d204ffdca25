// The four exports of the in-process server, the whole of what COM and an
// installer see of the module (the linker's version script hides the rest).
#include "platform/com/activation.h"
#include "vylimage/src/ClassRegistration.h"
#include "vylimage/src/ImageClasses.h"
#include "vylimage/src/Module.h"

#define VYLIMAGE_EXPORT extern "C" __attribute__((visibility("default")))

VYLIMAGE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const vylimage::ImageClass* c = vylimage::FindImageClass(clsid);
    if (!c || !c->create)
        return CLASS_E_CLASSNOTAVAILABLE;
    return com::ClassFactory::CreateFactory(c->create, &vylimage::ModuleObjects(), riid, object);
}

VYLIMAGE_EXPORT HRESULT DllCanUnloadNow()
{
    return vylimage::ModuleObjects().IsIdle() ? S_OK : S_FALSE;
}

VYLIMAGE_EXPORT HRESULT DllRegisterServer()
{
    return vylimage::RegisterServer();
}

VYLIMAGE_EXPORT HRESULT DllUnregisterServer()
{
    return vylimage::UnregisterServer();
}
