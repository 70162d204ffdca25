// ozt::thread: the worker-thread base. A derived class supplies Process;
// the base runs it on its own thread, once per start (timeout INFINITE) or
// again after every wake or timeout until the quit event is signalled.
//
//   auto* worker = new CMyThread(task);        // automatic deletion
//   worker->SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL);
//   worker->Start(INFINITE, true);             // one pass, at once
//
// Start, and the priority calls, run on the owner's thread; everything else
// on the worker. The owner learns of the end through the done event (or
// the work function's own signals). With automatic deletion the object
// deletes itself after signalling the done event, so the owner must not
// touch it, nor wait on its done event, once it may have ended; it waits
// on signals of its own instead.
#pragma once

#include <memory>

#include "platform/win32/scoped_handle.h"
#include "platform/win32/thread.h"
#include "platform/win32/types.h"

namespace ozt {

class thread {
public:
    // autoDelete: the object deletes itself when its thread ends.
    explicit thread(bool autoDelete);
    virtual ~thread();
    thread(const thread&) = delete;
    thread& operator=(const thread&) = delete;

    // Stores the timeout, signals the wake event when asked, resets the
    // quit and done events and creates the thread (CREATE_SUSPENDED keeps
    // it waiting for ResumeThread). False, with the done event signalled,
    // when the thread cannot be created; false and nothing changed while a
    // thread of this object is still running.
    bool Start(DWORD timeout = INFINITE, bool wakeNow = true, DWORD creationFlags = 0, UINT stackSize = 0,
               void* security = nullptr);

    // Auto-reset: each signal lets one pass run.
    HANDLE GetWakeEvent() const { return wake_.Get(); }
    // Manual-reset: stops the thread before its next pass.
    HANDLE GetQuitEvent() const { return quit_.Get(); }
    // Manual-reset, signalled while no thread runs.
    HANDLE GetDoneEvent() const { return done_.Get(); }

    // The thread itself: created suspended, given its priority, then
    // resumed unless CREATE_SUSPENDED is among the flags.
    BOOL CreateThread(DWORD creationFlags = 0, UINT stackSize = 0, void* security = nullptr);
    DWORD ResumeThread();
    // Before the thread exists, the priority is kept and given to the
    // thread before it runs; afterwards it applies at once.
    BOOL SetThreadPriority(int priority);
    int GetThreadPriority() const;

    // Read when the thread starts.
    BOOL m_bAutoDelete;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;

protected:
    // On the worker thread: TRUE to go on to Run.
    virtual BOOL InitInstance();
    // OnBegin, the wait-and-process loop, OnEnd, then ExitInstance.
    virtual int Run();
    // Signals the done event last and returns the exit code (that of the
    // last pass, 0 when none ran).
    virtual int ExitInstance();

    virtual void OnBegin();
    // The work; returns the thread's exit code.
    virtual int Process() = 0;
    virtual void OnEnd();

private:
    static DWORD ThreadEntry(LPVOID parameter);
    bool IsQuitting() const;

    win32::ScopedHandle wake_;
    win32::ScopedHandle done_;
    win32::ScopedHandle quit_;
    DWORD timeout_ = INFINITE;
    int priority_ = THREAD_PRIORITY_NORMAL;
    int exitCode_ = 0;
};

// The owner's side of a task that runs one pass of a self-deleting worker
// at a time, with two manual-reset events of its own: stop (set to ask the
// pass to stop) and idle (signalled while no pass runs, set by the worker
// when its pass has ended).
//
// Resets stop, then idle, and starts the worker for one pass at once, at
// below-normal priority. When no thread can be made the worker is deleted,
// idle is set again and the answer is false.
bool StartPass(std::unique_ptr<thread> worker, HANDLE stop, HANDLE idle);
// Sets stop, then waits for idle while delivering the calling thread's
// events.
void StopPass(HANDLE stop, HANDLE idle);

} // namespace ozt
