// IUnknown and the conventions of every interface: abstract structs whose
// virtual methods are declared in COM slot order, with no virtual destructor
// (it would take vtable slots), each carrying its interface id as `iid`.
#pragma once

#include "platform/com/guid.h"

#define STDMETHODCALLTYPE
#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name

struct IUnknown {
    static constexpr IID iid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

    STDMETHOD(QueryInterface)(REFIID riid, void** object) = 0;
    STDMETHOD_(ULONG, AddRef)() = 0;
    STDMETHOD_(ULONG, Release)() = 0;

protected:
    ~IUnknown() = default;
};

// The interface id of an interface type.
template <class Interface>
constexpr const IID& uuidof()
{
    return Interface::iid;
}

inline constexpr IID IID_IUnknown = IUnknown::iid;

// Allocation shared by callers and callees across interfaces.
void* CoTaskMemAlloc(SIZE_T size);
void* CoTaskMemRealloc(void* block, SIZE_T size);
void CoTaskMemFree(void* block);
