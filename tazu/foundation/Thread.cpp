#include "tazu/foundation/Thread.h"

#include "platform/win32/error_codes.h"
#include "platform/win32/event.h"
#include "platform/win32/wait.h"

namespace ozt {

thread::thread(bool autoDelete)
    : m_bAutoDelete(autoDelete ? TRUE : FALSE),
      wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      done_(CreateEventW(nullptr, TRUE, TRUE, nullptr)),
      quit_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

thread::~thread()
{
    if (m_hThread)
        CloseHandle(m_hThread);
}

bool thread::Start(DWORD timeout, bool wakeNow, DWORD creationFlags, UINT stackSize, void* security)
{
    if (m_hThread) {
        if (WaitForSingleObject(m_hThread, 0) != WAIT_OBJECT_0)
            return false;
        CloseHandle(m_hThread);
        m_hThread = nullptr;
        m_nThreadID = 0;
    }
    timeout_ = timeout;
    exitCode_ = 0;
    if (wakeNow)
        SetEvent(wake_.Get());
    ResetEvent(quit_.Get());
    ResetEvent(done_.Get());
    if (!CreateThread(creationFlags, stackSize, security)) {
        SetEvent(done_.Get());
        return false;
    }
    // With automatic deletion the object may be gone already.
    return true;
}

BOOL thread::CreateThread(DWORD creationFlags, UINT stackSize, void* security)
{
    DWORD id = 0;
    HANDLE handle = ::CreateThread(security, stackSize, ThreadEntry, this, creationFlags | CREATE_SUSPENDED, &id);
    if (!handle)
        return FALSE;
    m_hThread = handle;
    m_nThreadID = id;
    if (priority_ != THREAD_PRIORITY_NORMAL)
        ::SetThreadPriority(handle, priority_);
    if (!(creationFlags & CREATE_SUSPENDED))
        ::ResumeThread(handle);
    return TRUE;
}

DWORD thread::ResumeThread() { return ::ResumeThread(m_hThread); }

BOOL thread::SetThreadPriority(int priority)
{
    if (m_hThread)
        return ::SetThreadPriority(m_hThread, priority);
    if (priority != THREAD_PRIORITY_IDLE && priority != THREAD_PRIORITY_LOWEST &&
        priority != THREAD_PRIORITY_BELOW_NORMAL && priority != THREAD_PRIORITY_NORMAL &&
        priority != THREAD_PRIORITY_ABOVE_NORMAL && priority != THREAD_PRIORITY_HIGHEST &&
        priority != THREAD_PRIORITY_TIME_CRITICAL)
        return FALSE;
    priority_ = priority;
    return TRUE;
}

int thread::GetThreadPriority() const { return m_hThread ? ::GetThreadPriority(m_hThread) : priority_; }

BOOL thread::InitInstance() { return TRUE; }

bool thread::IsQuitting() const { return WaitForSingleObject(quit_.Get(), 0) == WAIT_OBJECT_0; }

int thread::Run()
{
    OnBegin();
    // A quit alone must end a thread that waits for ever, so the wait is
    // for either event.
    const HANDLE events[] = {quit_.Get(), wake_.Get()};
    int exitCode = 0;
    for (;;) {
        if (WaitForMultipleObjects(2, events, FALSE, timeout_) == WAIT_FAILED || IsQuitting())
            break;
        exitCode = Process();
        if (IsQuitting() || timeout_ == INFINITE)
            break;
    }
    OnEnd();
    exitCode_ = exitCode;
    return ExitInstance();
}

int thread::ExitInstance()
{
    const int exitCode = exitCode_;
    SetEvent(done_.Get());
    return exitCode;
}

void thread::OnBegin() {}
void thread::OnEnd() {}

DWORD thread::ThreadEntry(LPVOID parameter)
{
    auto* self = static_cast<thread*>(parameter);
    const bool autoDelete = self->m_bAutoDelete != FALSE;
    const int exitCode = self->InitInstance() ? self->Run() : self->ExitInstance();
    // Without automatic deletion the owner may delete the object as soon as
    // the done event is signalled, so it is not touched again here.
    if (autoDelete)
        delete self;
    return static_cast<DWORD>(exitCode);
}

bool StartPass(std::unique_ptr<thread> worker, HANDLE stop, HANDLE idle)
{
    ResetEvent(stop);
    ResetEvent(idle);
    // Given before the start: once started, the worker may end and delete
    // itself at any moment.
    worker->SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL);
    if (!worker->Start(INFINITE, true)) {
        SetEvent(idle);
        return false;
    }
    worker.release(); // it deletes itself when its pass has ended
    return true;
}

void StopPass(HANDLE stop, HANDLE idle)
{
    SetEvent(stop);
    while (win32::WaitDispatchingEvents(idle, INFINITE) == WAIT_TIMEOUT) {
    }
}

} // namespace ozt
