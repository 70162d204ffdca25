// A connected stream socket with deadlines on every wait: a Unix socket to
// a pipe on this computer, or TCP to a named one.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <utility>

#include "platform/win32/types.h"

namespace rpc {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;
inline constexpr Deadline kNoDeadline = Deadline::max();

inline Deadline DeadlineAfter(DWORD milliseconds)
{
    return Clock::now() + std::chrono::milliseconds(milliseconds);
}

// Owns a file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void Reset(int fd = -1);

private:
    int fd_ = -1;
};

// Why the transport failed.
enum class TransportFailure {
    Unreachable,  // no server listens there, or the name is unknown
    AccessDenied, // the pipe folder or the process behind the socket is not the user's
    Timeout,      // the deadline passed
    Closed,       // the other end closed the connection
    Failed,       // any other error of the socket
};

class TransportError : public std::exception {
public:
    explicit TransportError(TransportFailure failure) : failure_(failure) {}
    TransportFailure Failure() const { return failure_; }
    const char* what() const noexcept override { return "transport failed"; }

private:
    TransportFailure failure_;
};

class SocketStream {
public:
    SocketStream() = default;
    // Takes a connected socket.
    explicit SocketStream(UniqueFd fd);

    // Connects to the Unix socket at path after checking that its folder
    // belongs to this user alone, then checks that the process behind it
    // runs as this user or as root.
    static SocketStream ConnectLocal(const std::string& path, Deadline deadline);
    // Resolves host (the lookup, too, ends at the deadline) and connects to
    // the first of its addresses that answers on port.
    static SocketStream ConnectTcp(const std::string& host, std::uint16_t port, Deadline deadline);

    // All of bytes, or TransportError.
    void Write(std::span<const BYTE> bytes, Deadline deadline);
    // Exactly bytes.size() bytes, or TransportError (Closed at the end of
    // the stream).
    void Read(std::span<BYTE> bytes, Deadline deadline);
    // True when the other end has closed the connection or it has failed;
    // does not wait.
    bool IsClosedByPeer() const;
    // Ends both directions, so that a thread blocked reading wakes up.
    void Shutdown();

    explicit operator bool() const { return static_cast<bool>(fd_); }

private:
    UniqueFd fd_;
    // A stream this process connected for its calls: CancelCalls cuts its
    // waits short (call_cancel.h). A server's accepted streams go on.
    bool cancellable_ = false;
};

} // namespace rpc
