// Owners of LittleCMS handles, and a context that keeps its own error
// messages (no process-wide handler).
#pragma once

#include <lcms2.h>

#include <memory>
#include <mutex>
#include <string>

namespace icm {

template <auto F>
struct Release {
    void operator()(void* p) const noexcept { F(p); }
};
using ProfilePtr = std::unique_ptr<void, Release<cmsCloseProfile>>;
using TransformPtr = std::unique_ptr<void, Release<cmsDeleteTransform>>;

// A LittleCMS context whose errors are collected here. Handles made in it
// must be released before it.
class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    cmsContext Get() const { return context_; }
    // The messages collected so far.
    std::string Errors() const;

private:
    static void Collect(cmsContext context, cmsUInt32Number code, const char* text);
    cmsContext context_ = nullptr;
    mutable std::mutex mutex_;
    std::string errors_;
};

} // namespace icm
