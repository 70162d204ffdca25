/*
 * Runs a function to its end on a new pthread created with the stack size asked for, and joins it
 * before returning.
 */
#include "platform/storage/stack_runner.h"

#include <pthread.h>

namespace storage {
namespace {

void* Trampoline(void* argument)
{
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
}

// Owns a pthread attribute object.
class ThreadAttributes {
public:
    // ok_ records whether init succeeded, so destroy runs only on initialised attributes.
    ThreadAttributes() : ok_(pthread_attr_init(&attributes_) == 0) {}
    ~ThreadAttributes()
    {
        if (ok_)
            pthread_attr_destroy(&attributes_);
    }
    bool SetStackSize(size_t bytes) { return ok_ && pthread_attr_setstacksize(&attributes_, bytes) == 0; }
    const pthread_attr_t* get() const { return &attributes_; }

private:
    pthread_attr_t attributes_{};
    bool ok_;
};

} // namespace

bool RunWithStack(size_t stackBytes, const std::function<void()>& work)
{
    ThreadAttributes attributes;
    if (!attributes.SetStackSize(stackBytes))
        return false;
    pthread_t thread{};
    if (pthread_create(&thread, attributes.get(), Trampoline, const_cast<std::function<void()>*>(&work)) != 0)
        return false;
    pthread_join(thread, nullptr);
    return true;
}

} // namespace storage
