// Reference counting and QueryInterface for the COM objects we implement.
// An interface may name its parent as `base_interface`, so that asking for
// ISequentialStream finds an object that implements IStream.
#pragma once

#include <atomic>
#include <new>
#include <utility>

#include "platform/com/unknown.h"

namespace com {

template <class Interface>
bool MatchesInterface(REFIID riid)
{
    if (riid == uuidof<Interface>())
        return true;
    if constexpr (requires { typename Interface::base_interface; })
        return MatchesInterface<typename Interface::base_interface>(riid);
    else
        return false;
}

// Implements IUnknown for a class deriving from the given interfaces.
// Objects are created with a count of 1 and delete themselves at 0.
template <class Derived, class First, class... Rest>
class Object : public First, public Rest... {
public:
    template <class... Args>
    static Derived* Create(Args&&... args)
    {
        return new Derived(std::forward<Args>(args)...);
    }

    // Creates the object and returns the requested interface (count 1).
    template <class... Args>
    static HRESULT CreateInstance(REFIID riid, void** result, Args&&... args)
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        Derived* object = new (std::nothrow) Derived(std::forward<Args>(args)...);
        if (!object)
            return E_OUTOFMEMORY;
        const HRESULT hr = object->QueryInterface(riid, result);
        object->Release();
        return hr;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (riid == IUnknown::iid || MatchesInterface<First>(riid))
            *object = static_cast<First*>(this);
        else
            *object = FindRest<Rest...>(riid);
        if (!*object)
            *object = QueryOther(riid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete static_cast<Derived*>(this);
        return left;
    }

    IUnknown* GetUnknown() { return static_cast<First*>(this); }

protected:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Further interfaces (tear-offs, nested parts); null when none. These
    // virtuals follow the first interface's slots, which callers never pass.
    virtual void* QueryOther(REFIID) { return nullptr; }

private:
    template <class... Candidates>
    void* FindRest(REFIID riid)
    {
        void* found = nullptr;
        ((found || !MatchesInterface<Candidates>(riid) ? void() : void(found = static_cast<Candidates*>(this))), ...);
        return found;
    }

    std::atomic<ULONG> refs_{1};
};

} // namespace com
