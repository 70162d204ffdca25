/*
 * Implements the socket stream: a Unix socket connect that checks the folder's owner and the
 * peer's user, a TCP connect that resolves the host and tries each address in turn, and reads and
 * writes bounded by deadlines. Sockets are non-blocking from the start, so send, recv and connect
 * report EAGAIN or EINPROGRESS, and the loops then wait in WaitFor. For a stream this process
 * connected, WaitFor also polls the cancel descriptor of call_cancel.h. Every failure leaves by
 * throwing TransportError, with errno sorted into a TransportFailure.
 */
#include "platform/rpc/socket_stream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/rpc/call_cancel.h"

namespace rpc {
namespace {

[[noreturn]] void Fail(TransportFailure failure)
{
    throw TransportError(failure);
}

// Milliseconds left until the deadline for poll: -1 for none, at least 0.
int PollTimeout(Deadline deadline)
{
    // kNoDeadline becomes -1, which makes poll wait without limit.
    if (deadline == kNoDeadline)
        return -1;
    // Rounded up so that a deadline 0.3 ms away gives 1 ms, not a busy 0. The clamp turns a passed
    // deadline into 0 and a far one into INT_MAX.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// Waits until fd is ready for events; false when the deadline passed, or,
// for a call of this process (cancellable), when calls were cancelled
// while it was under way or the shorter deadline of cancelled calls passed
// (call_cancel.h).
bool WaitFor(int fd, short events, Deadline deadline, bool cancellable)
{
    // Kept for the whole wait, across every retry of poll.
    const CallUnderWay call;
    const int cancelFd = cancellable ? CancelDescriptor() : -1;
    for (;;) {
        // Looked at after the descriptor exists: a cancel that comes later
        // makes it readable.
        const CallCancel cancel = cancellable ? CancelOfThisCall() : CallCancel::None;
        if (cancel == CallCancel::UnderWay)
            return false;
        const Deadline until = cancel == CallCancel::Before ? std::min(deadline, CancelledDeadline()) : deadline;
        pollfd p[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}};
        // Once cancelled the descriptor stays readable: it has said all it can.
        const nfds_t count = cancel == CallCancel::Before || cancelFd < 0 ? 1 : 2;
        const int timeout = PollTimeout(until);
        const int n = ::poll(p, count, timeout);
        // Socket readiness wins even when the cancel descriptor is ready as well.
        if (n > 0 && p[0].revents != 0)
            return true;
        // Only the cancel descriptor woke poll, so the loop reads the cancel state again, which
        // now ends the wait or shortens it.
        if (n > 0)
            continue; // the cancel
        // The clock is checked again because the timeout is clamped: a deadline beyond INT_MAX ms
        // makes poll return 0 early, and the loop waits on.
        if (n == 0 && timeout >= 0 && Clock::now() >= until)
            return false;
        // EINTR loops back, and the timeout is worked out again from the clock.
        if (n < 0 && errno != EINTR)
            Fail(TransportFailure::Failed);
    }
}

UniqueFd NewSocket(int family)
{
    // SOCK_NONBLOCK makes connect return at once, so ConnectSocket can bound it by the deadline.
    UniqueFd fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        Fail(TransportFailure::Failed);
    return fd;
}

TransportFailure ConnectFailure(int err)
{
    // Unreachable covers refused, reset and routing errors, so ConnectTcp moves on to the next
    // address. Errors not listed here become Failed.
    switch (err) {
    case EACCES:
    case EPERM: return TransportFailure::AccessDenied;
    case ENOENT:
    case ECONNREFUSED:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
    case EADDRNOTAVAIL:
    case ECONNRESET:
    case ETIMEDOUT: return TransportFailure::Unreachable;
    default: return TransportFailure::Failed;
    }
}

// Connects a non-blocking socket, waiting for the deadline at most.
void ConnectSocket(int fd, const sockaddr* address, socklen_t length, Deadline deadline)
{
    if (::connect(fd, address, length) == 0)
        return;
    // EINPROGRESS, EAGAIN and EINTR all mean the connect is still pending. Any other errno is
    // sorted at once.
    if (errno != EINPROGRESS && errno != EAGAIN && errno != EINTR)
        Fail(ConnectFailure(errno));
    if (!WaitFor(fd, POLLOUT, deadline, true))
        Fail(TransportFailure::Timeout);
    // A writable socket only says the connect ended. SO_ERROR holds whether it worked.
    int err = 0;
    socklen_t size = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &size) != 0)
        Fail(TransportFailure::Failed);
    if (err != 0)
        Fail(ConnectFailure(err));
}

// A folder that only this user can enter, not reached through a link.
bool IsPrivateFolder(const std::string& folder)
{
    struct stat st {};
    // A missing folder throws Unreachable rather than returning false, and any other lstat error
    // throws AccessDenied.
    if (::lstat(folder.c_str(), &st) != 0)
        Fail(errno == ENOENT || errno == ENOTDIR ? TransportFailure::Unreachable : TransportFailure::AccessDenied);
    // lstat does not follow a link, so a link to a folder fails S_ISDIR. With mode 0700 the folder
    // passes; with 0750 the group bits fail it.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool PeerIsThisUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // Credentials that cannot be read count as another user, and the caller denies access.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid() || credentials.uid == 0;
}

struct ResolvedAddress {
    sockaddr_storage address{};
    socklen_t length = 0;
};

std::vector<ResolvedAddress> CopyAddresses(const addrinfo* list)
{
    std::vector<ResolvedAddress> out;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        // An entry too long for sockaddr_storage is skipped, not cut short.
        if (a->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        ResolvedAddress r;
        std::memcpy(&r.address, a->ai_addr, a->ai_addrlen);
        r.length = a->ai_addrlen;
        out.push_back(r);
    }
    return out;
}

// getaddrinfo, which has no time-out of its own, runs on a thread of its
// own; a lookup still running at the deadline is left to finish alone.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    // Set under the mutex together with addresses, so the waiter's predicate sees both at once.
    // Lookup is shared, so a thread that outlives a timed-out Resolve still writes to live memory.
    bool finished = false;
    std::vector<ResolvedAddress> addresses;
};

std::vector<ResolvedAddress> Resolve(const std::string& host, std::uint16_t port, Deadline deadline)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    const std::string service = std::to_string(port);

    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) == 0) {
        std::vector<ResolvedAddress> out = CopyAddresses(list);
        ::freeaddrinfo(list);
        return out;
    }

    // The lookup cannot be woken: a cancel that comes while it runs ends
    // the call at its next wait.
    const CallUnderWay call;
    const CallCancel cancel = CancelOfThisCall();
    // A cancel already under way ends the call before a lookup thread starts.
    if (cancel == CallCancel::UnderWay)
        Fail(TransportFailure::Timeout);
    auto lookup = std::make_shared<Lookup>();
    hints.ai_flags = AI_NUMERICSERV;
    // host, service and hints are captured by value because the thread may outlive this call.
    std::thread([lookup, host, service, hints] {
        addrinfo* found = nullptr;
        std::vector<ResolvedAddress> addresses;
        // A failed lookup leaves the list empty, and ConnectTcp turns that into Unreachable.
        if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) == 0) {
            addresses = CopyAddresses(found);
            ::freeaddrinfo(found);
        }
        std::lock_guard lock(lookup->mutex);
        lookup->addresses = std::move(addresses);
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    const Deadline until = cancel == CallCancel::Before ? std::min(deadline, CancelledDeadline()) : deadline;
    std::unique_lock lock(lookup->mutex);
    // The predicate guards against spurious wakeups. On a timeout the thread is left to finish on
    // its own.
    if (!lookup->done.wait_until(lock, until, [&] { return lookup->finished; }))
        Fail(TransportFailure::Timeout);
    // Moved out while still holding the lock. finished is true, so the thread writes nothing more.
    return std::move(lookup->addresses);
}

} // namespace

void UniqueFd::Reset(int fd)
{
    // Closes the old descriptor before taking the new one.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

SocketStream::SocketStream(UniqueFd fd) : fd_(std::move(fd))
{
    // Makes an accepted socket non-blocking so that Read and Write can wait with deadlines. If
    // F_GETFL fails, the flags stay as they are. cancellable_ stays false.
    const int flags = ::fcntl(fd_.Get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd_.Get(), F_SETFL, flags | O_NONBLOCK);
}

SocketStream SocketStream::ConnectLocal(const std::string& path, Deadline deadline)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminator copied below, so a path as long as sun_path is
    // refused.
    if (path.size() >= sizeof address.sun_path)
        Fail(TransportFailure::Unreachable);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // For "/run/x/s" the folder "/run/x" is checked, and for "/s" it is "/". A path with no slash
    // is refused.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || !IsPrivateFolder(slash == 0 ? "/" : path.substr(0, slash)))
        Fail(TransportFailure::AccessDenied);

    UniqueFd fd = NewSocket(AF_UNIX);
    ConnectSocket(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address, deadline);
    // Checked only after connecting, since SO_PEERCRED needs a connected socket.
    if (!PeerIsThisUser(fd.Get()))
        Fail(TransportFailure::AccessDenied);
    SocketStream stream;
    stream.fd_ = std::move(fd);
    stream.cancellable_ = true;
    return stream;
}

SocketStream SocketStream::ConnectTcp(const std::string& host, std::uint16_t port, Deadline deadline)
{
    const std::vector<ResolvedAddress> addresses = Resolve(host, port, deadline);
    if (addresses.empty())
        Fail(TransportFailure::Unreachable);
    // Holds the failure of the last address tried. A Timeout stops the loop, because all attempts
    // share the one deadline.
    TransportFailure last = TransportFailure::Unreachable;
    for (const ResolvedAddress& a : addresses) {
        try {
            UniqueFd fd = NewSocket(a.address.ss_family);
            ConnectSocket(fd.Get(), reinterpret_cast<const sockaddr*>(&a.address), a.length, deadline);
            // Calls are small requests answered at once: send them now.
            const int on = 1;
            ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            SocketStream stream;
            stream.fd_ = std::move(fd);
            stream.cancellable_ = true;
            return stream;
        } catch (const TransportError& e) {
            last = e.Failure();
            if (last == TransportFailure::Timeout)
                break;
        }
    }
    Fail(last);
}

void SocketStream::Write(std::span<const BYTE> bytes, Deadline deadline)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE.
        const ssize_t n = ::send(fd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes = bytes.subspan(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd_.Get(), POLLOUT, deadline, cancellable_))
                Fail(TransportFailure::Timeout);
            continue;
        }
        Fail(errno == EPIPE || errno == ECONNRESET ? TransportFailure::Closed : TransportFailure::Failed);
    }
}

void SocketStream::Read(std::span<BYTE> bytes, Deadline deadline)
{
    while (!bytes.empty()) {
        const ssize_t n = ::recv(fd_.Get(), bytes.data(), bytes.size(), 0);
        if (n > 0) {
            bytes = bytes.subspan(static_cast<size_t>(n));
            continue;
        }
        // The end of the stream throws Closed even partway through the buffer.
        if (n == 0)
            Fail(TransportFailure::Closed);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitFor(fd_.Get(), POLLIN, deadline, cancellable_))
                Fail(TransportFailure::Timeout);
            continue;
        }
        Fail(errno == ECONNRESET ? TransportFailure::Closed : TransportFailure::Failed);
    }
}

bool SocketStream::IsClosedByPeer() const
{
    pollfd p{fd_.Get(), POLLIN, 0};
    // Nothing pending, or a poll error, counts as still open.
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
        return true;
    BYTE probe = 0;
    // MSG_PEEK leaves any byte in place. n == 0 is an orderly close.
    const ssize_t n = ::recv(fd_.Get(), &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    // Bytes nobody asked for mean the connection is out of step: as good as
    // closed.
    return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void SocketStream::Shutdown()
{
    // shutdown, not close: the descriptor stays owned, and a recv blocked on another thread
    // returns 0.
    if (fd_)
        ::shutdown(fd_.Get(), SHUT_RDWR);
}

} // namespace rpc
