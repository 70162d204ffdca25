// Owners for libgsf's GObjects and GErrors.
#pragma once

#include <memory>
#include <utility>

#include <glib-object.h>
#include <glib.h>

namespace storage {

// Holds one reference to a GObject. adopt() takes over a reference the
// caller already owns (what libgsf's constructors return); retain() adds one.
template <class T>
class GsfRef {
public:
    GsfRef() = default;
    GsfRef(const GsfRef& other) : p_(other.p_)
    {
        if (p_)
            g_object_ref(p_);
    }
    GsfRef(GsfRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~GsfRef() { reset(); }

    GsfRef& operator=(GsfRef other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }

    static GsfRef adopt(T* p)
    {
        GsfRef ref;
        ref.p_ = p;
        return ref;
    }
    static GsfRef retain(T* p)
    {
        if (p)
            g_object_ref(p);
        return adopt(p);
    }

    // Gives up the reference to the caller.
    T* release() { return std::exchange(p_, nullptr); }

    void reset()
    {
        if (T* p = std::exchange(p_, nullptr))
            g_object_unref(p);
    }

    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

struct GErrorFree {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Receives a GError from a libgsf call: `call(..., GErrorOut(error))`.
class GErrorOut {
public:
    explicit GErrorOut(GErrorPtr& target) : target_(target) {}
    ~GErrorOut() { target_.reset(raw_); }
    operator GError**() { return &raw_; }

private:
    GErrorPtr& target_;
    GError* raw_ = nullptr;
};

} // namespace storage
