// The server side of the transport: listens on a pipe of this computer (a
// Unix socket) or on TCP, answers binds for one interface with NDR 2.0,
// and hands each call's stub data to a handler on the connection's own
// thread. The print server's peer in tools/ is built on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/rpc/pdu.h"
#include "platform/rpc/socket_stream.h"

namespace rpc {

// The largest request stub data a server takes.
inline constexpr size_t kMaxRequestStub = size_t{1} << 20;
inline constexpr WORD kServerFragmentSize = 4280;

struct ServerCall {
    std::uint64_t connection = 0;
    WORD opnum = 0;
    std::span<const BYTE> stub;
    bool bigEndian = false;
};

struct ServerReply {
    enum class Kind { Response, Fault, Drop };
    Kind kind = Kind::Response;
    std::vector<BYTE> stub;
    DWORD faultStatus = 0;

    static ServerReply Response(std::vector<BYTE> stub) { return {Kind::Response, std::move(stub), 0}; }
    static ServerReply Fault(DWORD status) { return {Kind::Fault, {}, status}; }
    // Closes the connection without an answer.
    static ServerReply Drop() { return {Kind::Drop, {}, 0}; }
};

class ServerHandler {
public:
    virtual ~ServerHandler() = default;
    // A bind_nak reason to refuse the next bind with; nothing to take it.
    virtual std::optional<WORD> RefuseBind() { return std::nullopt; }
    // Runs on the connection's thread; calls of one connection come one
    // after the other, calls of different connections at the same time.
    virtual ServerReply Dispatch(const ServerCall& call) = 0;
    // The connection ended (closed by either side or by Stop).
    virtual void ConnectionClosed(std::uint64_t /*connection*/) {}
};

class Server {
public:
    Server(const SyntaxId& interfaceId, ServerHandler& handler);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on the Unix socket at path. Its folder is made (mode 0700)
    // when missing and must belong to this user alone; a socket left
    // behind by a server that ended is replaced, a live one is not.
    // Raises std::runtime_error with the reason.
    void ListenLocal(const std::string& path);
    // Listens on TCP at address (numeric) and port (0: any free port);
    // returns the port. Raises std::runtime_error.
    std::uint16_t ListenTcp(const std::string& address, std::uint16_t port);

    // Closes the listeners and every connection and waits for their
    // threads; a handler still inside Dispatch must return first.
    void Stop();

private:
    struct Listener;
    struct Connection;

    void StartListener(UniqueFd fd, std::string socketPath, std::string secondaryAddress);
    void AcceptLoop(Listener& listener);
    void Serve(Connection& connection);
    void ReapFinished();

    const SyntaxId interface_;
    ServerHandler& handler_;
    std::mutex mutex_;
    std::atomic<bool> stopping_{false};
    std::uint64_t nextConnection_ = 1;
    std::list<std::unique_ptr<Listener>> listeners_;
    std::list<std::unique_ptr<Connection>> connections_;
};

} // namespace rpc
