/*
 * Creates objects through a function pointer, holding a module lock for the factory's whole life
 * and for each LockServer(TRUE) until the matching FALSE.
 */
#include "platform/com/class_factory.h"

#include <new>

namespace com {

ClassFactory::ClassFactory(CreateFunction create, ModuleCount* module) : create_(create), module_(module)
{
    if (module_)
        module_->Lock();
}

HRESULT ClassFactory::CreateFactory(CreateFunction create, ModuleCount* module, REFIID riid, void** factory)
{
    return Object::CreateInstance(riid, factory, create, module);
}

ClassFactory::~ClassFactory()
{
    if (module_)
        module_->Unlock();
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    // Exceptions from the creation function become HRESULTs so none crosses the COM call, and
    // *object is reset to null.
    try {
        return create_(riid, object);
    } catch (const std::bad_alloc&) {
        *object = nullptr;
        return E_OUTOFMEMORY;
    } catch (...) {
        *object = nullptr;
        return E_UNEXPECTED;
    }
}

HRESULT ClassFactory::LockServer(BOOL lock)
{
    if (module_) {
        if (lock)
            module_->Lock();
        else
            module_->Unlock();
    }
    return S_OK;
}

} // namespace com
