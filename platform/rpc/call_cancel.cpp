#include "platform/rpc/call_cancel.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <mutex>

#include <sys/eventfd.h>
#include <unistd.h>

namespace rpc {
namespace {

// The moment of the cancel on the monotonic clock (which steady_clock
// reads), in nanoseconds; 0 while calls are not cancelled.
std::atomic<std::int64_t> g_cancelledAt{0};
// Written at the cancel and never read, so it stays readable.
std::atomic<int> g_cancelFd{-1};
std::once_flag g_cancelFdMade;
// The moment of the cancel (g_cancelledAt) when this thread's outermost
// call began; kNoCall outside a call.
constexpr std::int64_t kNoCall = -1;
thread_local std::int64_t t_cancelAtCallStart = kNoCall;

std::int64_t MonotonicNow() noexcept
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Never 0, which means "not cancelled".
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec + 1;
}

} // namespace

void CancelCalls() noexcept
{
    const int saved = errno;
    g_cancelledAt.store(MonotonicNow());
    // After the moment, so that a wait that did not see it yet wakes up.
    if (const int fd = g_cancelFd.load(); fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    }
    errno = saved;
}

bool CallsCancelled() noexcept
{
    return g_cancelledAt.load() != 0;
}

void ResumeCalls()
{
    g_cancelledAt.store(0);
    if (const int fd = g_cancelFd.load(); fd >= 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(fd, &count, sizeof count);
    }
}

CallUnderWay::CallUnderWay() noexcept : outermost_(t_cancelAtCallStart == kNoCall)
{
    if (outermost_)
        t_cancelAtCallStart = g_cancelledAt.load();
}

CallUnderWay::~CallUnderWay()
{
    if (outermost_)
        t_cancelAtCallStart = kNoCall;
}

CallCancel CancelOfThisCall() noexcept
{
    const std::int64_t at = g_cancelledAt.load();
    if (at == 0)
        return CallCancel::None;
    // A cancel taken back and made again since the call began is a new
    // one: it ends the call as well.
    return at == t_cancelAtCallStart ? CallCancel::Before : CallCancel::UnderWay;
}

int CancelDescriptor()
{
    std::call_once(g_cancelFdMade, [] { g_cancelFd.store(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)); });
    return g_cancelFd.load();
}

Deadline CancelledDeadline() noexcept
{
    const std::int64_t at = g_cancelledAt.load();
    if (at == 0)
        return kNoDeadline;
    return Deadline(std::chrono::nanoseconds(at)) + kCallTimeAfterCancel;
}

} // namespace rpc
