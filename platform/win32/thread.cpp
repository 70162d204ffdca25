/*
 * Implements Win32 threads on detached POSIX threads. CreateThread builds a shared ThreadObject,
 * registers a handle for it, then starts a pthread whose entry takes the object out of a
 * heap-allocated StartBlock. The new thread blocks on the object's own mutex and condition until
 * its suspend count is zero. It then records its kernel tid and starting nice value, applies any
 * pending priority and runs the routine. Finally it stores the exit code under the process-wide
 * WaitLock and wakes all waiters. The handle functions look the object up by handle and forward to
 * it.
 */
#include "platform/win32/thread.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/waitable.h"

namespace {

// Starts at 1 so that 0 in t_threadId can mean that the thread has no id yet.
std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

// fetch_add returns the value before the increment, so the first id handed out is 1.
DWORD NewThreadId() { return g_nextThreadId.fetch_add(1); }

// Only the seven named levels pass; a value between them, such as 3 or -7, is rejected by
// SetThreadPriority with ERROR_INVALID_PARAMETER.
bool IsValidPriority(int priority)
{
    switch (priority) {
    case THREAD_PRIORITY_IDLE:
    case THREAD_PRIORITY_LOWEST:
    case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL:
    case THREAD_PRIORITY_ABOVE_NORMAL:
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL: return true;
    default: return false;
    }
}

// The nice offset of a Win32 priority level.
int NiceOffset(int priority)
{
    // Added to the thread's starting nice value. For example, LOWEST from a base of 0 gives nice
    // 10. NORMAL and any other value fall to the default of 0.
    switch (priority) {
    case THREAD_PRIORITY_IDLE: return 19;
    case THREAD_PRIORITY_LOWEST: return 10;
    case THREAD_PRIORITY_BELOW_NORMAL: return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL: return -5;
    case THREAD_PRIORITY_HIGHEST: return -10;
    case THREAD_PRIORITY_TIME_CRITICAL: return -20;
    default: return 0;
    }
}

// Holds two groups of state under two locks. mutex_ covers suspension and priority, which only
// this thread's start and the priority calls touch. WaitLock() covers the end state that waits
// test.
class ThreadObject : public win32::WaitableObject {
public:
    // A suspended thread starts with a count of 1, so a single ResumeThread lets it run.
    ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD id, bool suspended)
        : start_(start), parameter_(parameter), id_(id), suspendCount_(suspended ? 1 : 0)
    {
    }

    // Read under WaitLock() by the waits. Consume is not overridden, so once the thread has ended
    // its handle stays signalled for every later waiter.
    bool IsSignalled() const override { return finished_; }

    // The body of the new thread; self keeps the object alive until it ends.
    static void Run(std::shared_ptr<ThreadObject> self)
    {
        // Set on the new thread itself, so that GetCurrentThreadId inside the routine returns the
        // same id CreateThread reported.
        t_threadId = self->id_;
        self->WaitUntilResumed();
        // The routine runs with no lock held. Its result becomes the exit code only after it
        // returns.
        const DWORD code = self->start_(self->parameter_);
        {
            // Both fields change under the lock the waits test with, so a multi-object wait never
            // sees finished_ without the exit code.
            std::lock_guard lock(win32::WaitLock());
            self->exitCode_ = code;
            self->finished_ = true;
        }
        // Called after the lock is released; waiters wake and test IsSignalled again.
        win32::NotifyWaiters();
    }

    // Returns the count before the call. At 0 it changes nothing and returns 0; going from 1 to 0
    // wakes WaitUntilResumed.
    DWORD Resume()
    {
        std::lock_guard lock(mutex_);
        const DWORD previous = suspendCount_;
        if (suspendCount_ > 0 && --suspendCount_ == 0)
            resumed_.notify_all();
        return previous;
    }

    // Before the thread has started (tid_ is 0) the level is only recorded, and WaitUntilResumed
    // applies it before the routine runs.
    void SetPriority(int priority)
    {
        std::lock_guard lock(mutex_);
        priority_ = priority;
        if (tid_ != 0)
            ApplyPriority();
    }

    int Priority()
    {
        std::lock_guard lock(mutex_);
        return priority_;
    }

    // Takes WaitLock() rather than mutex_, because finished_ and exitCode_ are written under it.
    DWORD ExitCode()
    {
        std::lock_guard lock(win32::WaitLock());
        return finished_ ? exitCode_ : STILL_ACTIVE;
    }

private:
    // tid_ is set under mutex_, so a concurrent SetPriority either sees 0 and leaves the level to
    // this method, or sees the tid and applies the level itself.
    void WaitUntilResumed()
    {
        std::unique_lock lock(mutex_);
        resumed_.wait(lock, [this] { return suspendCount_ == 0; });
        tid_ = static_cast<pid_t>(::syscall(SYS_gettid));
        // getpriority can legitimately return -1, so errno is cleared and checked to tell a
        // failure from a value. On failure the base is taken as 0.
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid_));
        baseNice_ = errno == 0 ? nice : 0;
        // NORMAL has an offset of 0, so it needs no call.
        if (priority_ != THREAD_PRIORITY_NORMAL)
            ApplyPriority();
    }

    // Under mutex_, once the thread runs. Raising above the starting level
    // needs a privilege the station does not have; that failure is ignored.
    void ApplyPriority()
    {
        // Clamped to the nice range. For example, a base of 15 with LOWEST gives 25, which becomes
        // 19; a base of -15 with TIME_CRITICAL gives -35, which becomes -20.
        int nice = baseNice_ + NiceOffset(priority_);
        nice = nice < -20 ? -20 : nice > 19 ? 19 : nice;
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid_), nice);
    }

    // Fixed at construction and read by the new thread without a lock.
    const LPTHREAD_START_ROUTINE start_;
    const LPVOID parameter_;
    const DWORD id_;

    // Guards suspendCount_, priority_, tid_ and baseNice_.
    std::mutex mutex_;
    std::condition_variable resumed_;
    DWORD suspendCount_;
    int priority_ = THREAD_PRIORITY_NORMAL;
    pid_t tid_ = 0;
    int baseNice_ = 0;

    // Under WaitLock().
    bool finished_ = false;
    // Meaningful only once finished_ is true; ExitCode reports STILL_ACTIVE until then.
    DWORD exitCode_ = STILL_ACTIVE;
};

// Boxes the shared pointer so that it can pass through the single void* argument of
// pthread_create.
struct StartBlock {
    std::shared_ptr<ThreadObject> object;
};

// Takes ownership of the block, moves the reference out and frees the block before the routine
// starts, so the box does not outlive the start.
void* ThreadEntry(void* argument)
{
    std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(argument));
    auto object = std::move(block->object);
    block.reset();
    ThreadObject::Run(std::move(object));
    return nullptr;
}

// Starts a detached POSIX thread; false with the last error set on failure.
bool StartPosixThread(std::shared_ptr<ThreadObject> object, SIZE_T stackSize)
{
    pthread_attr_t attributes;
    // On failure no attributes exist to destroy, so the function returns at once.
    if (::pthread_attr_init(&attributes) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // 0 keeps the library default. A smaller request is raised to PTHREAD_STACK_MIN.
    // STACK_SIZE_PARAM_IS_A_RESERVATION does not change how the size is used.
    if (stackSize != 0) {
        const SIZE_T minimum = static_cast<SIZE_T>(PTHREAD_STACK_MIN);
        ::pthread_attr_setstacksize(&attributes, stackSize < minimum ? minimum : stackSize);
    }
    // The caller passed its own copy of the object, so the object lives on through the handle even
    // if the start fails.
    auto block = std::make_unique<StartBlock>(StartBlock{std::move(object)});
    pthread_t thread;
    const int err = ::pthread_create(&thread, &attributes, ThreadEntry, block.get());
    ::pthread_attr_destroy(&attributes);
    // On failure the block is still owned here and is freed on return, dropping its reference.
    // EAGAIN means the system lacks resources; any other error is reported as a bad parameter.
    if (err != 0) {
        SetLastError(err == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
        return false;
    }
    // From here ThreadEntry frees the block.
    block.release(); // the new thread owns it now
    return true;
}

} // namespace

// The security argument is ignored.
HANDLE CreateThread(void* /*security*/, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    DWORD* threadId)
{
    // A null routine or any flag other than the two accepted ones fails before any object or
    // handle exists.
    if (!start || (flags & ~(CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const DWORD id = NewThreadId();
    auto object = std::make_shared<ThreadObject>(start, parameter, id, (flags & CREATE_SUSPENDED) != 0);
    // The handle exists before the thread can end, so that its end is
    // always observable through it.
    HANDLE handle = win32::RegisterHandle(object);
    // CloseHandle may overwrite the last error, so the start's error is saved before it and
    // restored after.
    if (!StartPosixThread(object, stackSize)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        SetLastError(error);
        return nullptr;
    }
    if (threadId)
        *threadId = id;
    return handle;
}

// On a bad handle it returns 0xFFFFFFFF, the value a caller tests for failure.
DWORD ResumeThread(HANDLE thread)
{
    auto object = win32::LookupHandleAs<ThreadObject>(thread);
    if (!object) {
        win32::LookupHandleFailed();
        return 0xFFFFFFFFu;
    }
    return object->Resume();
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    auto object = win32::LookupHandleAs<ThreadObject>(thread);
    if (!object) {
        win32::LookupHandleFailed();
        return FALSE;
    }
    if (!IsValidPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    object->SetPriority(priority);
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    auto object = win32::LookupHandleAs<ThreadObject>(thread);
    if (!object) {
        win32::LookupHandleFailed();
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return object->Priority();
}

// A bad handle is reported before a null output pointer.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode)
{
    auto object = win32::LookupHandleAs<ThreadObject>(thread);
    if (!object || !exitCode) {
        if (!object)
            win32::LookupHandleFailed();
        else
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = object->ExitCode();
    return TRUE;
}

// Threads not made by CreateThread, such as the main thread, draw an id on their first call and
// keep it for their lifetime.
DWORD GetCurrentThreadId()
{
    if (t_threadId == 0)
        t_threadId = NewThreadId();
    return t_threadId;
}
