#include "tazu/app/SignalEnd.h"

#include <atomic>
#include <cerrno>
#include <system_error>

#include <QSocketNotifier>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/rpc/call_cancel.h"

namespace {

// The write end of the live object's pipe, for the handler.
std::atomic<int> g_writeFd{-1};

// Async-signal-safe: one write, errno kept. A full pipe already holds an
// unread request, so a failed write loses nothing. A print-server call the
// GUI thread is waiting in is cut short first: the pipe is read only when
// the event loop runs again.
void OnSignal(int signal)
{
    rpc::CancelCalls();
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    const int fd = g_writeFd.load();
    if (fd >= 0)
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    errno = saved;
}

[[noreturn]] void ThrowErrno(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

void MaskSignals(int how)
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : CSignalEnd::kSignals)
        sigaddset(&set, signal);
    ::pthread_sigmask(how, &set, nullptr);
}

} // namespace

void CSignalEnd::HoldSignals()
{
    MaskSignals(SIG_BLOCK);
}

CSignalEnd::CSignalEnd(std::function<void()> onSignal) : m_onSignal(std::move(onSignal))
{
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        const int error = errno;
        Release();
        errno = error;
        ThrowErrno("pipe2");
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    g_writeFd.store(m_writeFd);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Slow system calls of other code go on after the handler has run.
    action.sa_flags = SA_RESTART;
    for (; m_installed < kSignals.size(); ++m_installed) {
        if (::sigaction(kSignals[m_installed], &action, &m_previous[m_installed]) != 0) {
            const int error = errno;
            Release();
            errno = error;
            ThrowErrno("sigaction");
        }
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_readFd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CSignalEnd::OnActivated);
    // A signal held until now is handled at once: it goes into the pipe.
    MaskSignals(SIG_UNBLOCK);
}

CSignalEnd::~CSignalEnd()
{
    Release();
}

void CSignalEnd::Release()
{
    while (m_installed > 0) {
        --m_installed;
        ::sigaction(kSignals[m_installed], &m_previous[m_installed], nullptr);
    }
    g_writeFd.store(-1);
    m_notifier.reset();
    if (m_readFd >= 0)
        ::close(m_readFd);
    if (m_writeFd >= 0)
        ::close(m_writeFd);
    m_readFd = m_writeFd = -1;
    // Without the handlers a held signal must still end the process.
    MaskSignals(SIG_UNBLOCK);
}

bool CSignalEnd::Drain()
{
    bool any = false;
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(m_readFd, buffer, sizeof buffer);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return any;
    }
}

bool CSignalEnd::Received()
{
    if (Drain())
        m_received = true;
    return m_received;
}

void CSignalEnd::OnActivated()
{
    if (!Drain())
        return;
    m_received = true;
    if (m_onSignal)
        m_onSignal();
}
