// The interfaces of an image are parts of it, each a small object of its
// own whose IUnknown is the image's: so two interfaces may have methods of
// the same name (a kind interface's Clear beside IImageEffectible's)
// without one implementation serving both.
#pragma once

#include "platform/com/unknown.h"

namespace vylimage {

// The object that the parts belong to: its identity and reference count.
class PartOwner {
public:
    virtual HRESULT InternalQueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG InternalAddRef() = 0;
    virtual ULONG InternalRelease() = 0;

protected:
    ~PartOwner() = default;
};

template <class Interface>
class InterfacePart : public Interface {
public:
    explicit InterfacePart(PartOwner& owner) : owner_(owner) {}
    InterfacePart(const InterfacePart&) = delete;
    InterfacePart& operator=(const InterfacePart&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return owner_.InternalQueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return owner_.InternalAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return owner_.InternalRelease(); }

protected:
    PartOwner& owner_;
};

} // namespace vylimage
