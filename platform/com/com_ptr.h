// A counted interface pointer: AddRef on copy, Release on destruction.
// Calling through a null pointer raises _com_error(E_POINTER).
#pragma once

#include <type_traits>
#include <utility>

#include "platform/com/com_error.h"
#include "platform/com/unknown.h"

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference.
    ComPtr(T* p) : p_(p)
    {
        if (p_)
            p_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other)
    {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(T* p)
    {
        ComPtr(p).Swap(*this);
        return *this;
    }

    // Adopts a pointer whose reference the caller hands over.
    static ComPtr Adopt(T* p)
    {
        ComPtr result;
        result.p_ = p;
        return result;
    }

    void Reset()
    {
        if (T* p = std::exchange(p_, nullptr))
            p->Release();
    }
    // Gives up the reference without releasing it.
    T* Detach() { return std::exchange(p_, nullptr); }
    void Swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

    T* Get() const { return p_; }
    T* operator->() const
    {
        if (!p_)
            _com_issue_error(E_POINTER);
        return p_;
    }
    T& operator*() const
    {
        if (!p_)
            _com_issue_error(E_POINTER);
        return *p_;
    }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

    // For out-parameters: releases the current pointer first.
    T** operator&()
    {
        Reset();
        return &p_;
    }
    void** AsVoid()
    {
        Reset();
        return reinterpret_cast<void**>(&p_);
    }

    template <class Q>
    HRESULT QueryInterface(ComPtr<Q>& result) const
    {
        if (!p_)
            return E_POINTER;
        return p_->QueryInterface(uuidof<Q>(), result.AsVoid());
    }

private:
    T* p_ = nullptr;
};

// A ComPtr made by asking another interface pointer for T (null when the
// object does not answer T).
template <class T>
class ComQIPtr : public ComPtr<T> {
public:
    ComQIPtr() = default;
    ComQIPtr(T* p) : ComPtr<T>(p) {}
    ComQIPtr(IUnknown* p)
        requires(!std::is_same_v<T, IUnknown>)
    {
        if (p)
            p->QueryInterface(uuidof<T>(), this->AsVoid());
    }
    template <class Q>
    ComQIPtr(const ComPtr<Q>& p) : ComQIPtr(static_cast<IUnknown*>(p.Get()))
    {
    }
};

namespace com {

// True when both pointers reach the same object: the same pointer, or the
// same IUnknown identity. Null is the same only as null.
inline bool SameObject(IUnknown* a, IUnknown* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    ComPtr<IUnknown> ia, ib;
    if (FAILED(a->QueryInterface(IID_IUnknown, ia.AsVoid())) || FAILED(b->QueryInterface(IID_IUnknown, ib.AsVoid())))
        return false;
    return ia.Get() == ib.Get();
}

} // namespace com
