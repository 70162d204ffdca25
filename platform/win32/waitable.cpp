#include "platform/win32/waitable.h"

namespace win32 {
namespace {

struct WaitState {
    std::mutex mutex;
    std::condition_variable changed;
};

// Never destroyed: a detached thread may still signal its end while the
// process runs its exit handlers.
WaitState& State()
{
    static WaitState* state = new WaitState;
    return *state;
}

} // namespace

std::mutex& WaitLock() { return State().mutex; }
std::condition_variable& WaitCondition() { return State().changed; }
void NotifyWaiters() { State().changed.notify_all(); }

} // namespace win32
