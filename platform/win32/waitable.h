// Kernel objects a thread can wait for (events, threads). Their states change
// and are tested under one process-wide lock, so that a wait for several
// objects sees all of them at one instant and a wait for all of them takes
// them together.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/win32/handle.h"

namespace win32 {

class WaitableObject : public KernelObject {
public:
    // Both are called with WaitLock() held.
    virtual bool IsSignalled() const = 0;
    // The wait that this object satisfied takes it (an auto-reset event
    // becomes non-signalled).
    virtual void Consume() {}
};

// The lock under which every waitable object's state changes.
std::mutex& WaitLock();
// Wakes every waiting thread so that it tests its objects again; call after
// changing a state, with or without WaitLock() held.
void NotifyWaiters();
// The condition waiters sleep on, paired with WaitLock().
std::condition_variable& WaitCondition();

} // namespace win32
