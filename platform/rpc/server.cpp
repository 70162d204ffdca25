/*
 * A DCE/RPC server for one interface over Unix sockets and TCP. Each ListenLocal or ListenTcp call
 * adds a Listener whose thread accepts connections. Each connection gets its own thread running
 * Serve, which answers the bind, hands each reassembled request to the ServerHandler, and writes
 * back a response or a fault. listeners_, connections_, and each Connection's stream and finished
 * flag are shared under mutex_. Stop wakes and joins the listeners, removes their sockets, shuts
 * down open connections and joins their threads.
 */
#include "platform/rpc/server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/rpc/fragment.h"

namespace rpc {

struct Server::Listener {
    UniqueFd fd;
    // An eventfd that Stop writes to, so AcceptLoop's poll returns even when no connection
    // arrives.
    UniqueFd wake;
    std::string socketPath; // the Unix socket to remove at the end
    // The device and inode of the socket file as made. Stop uses them to tell this file apart from
    // one another server later put at the same path.
    dev_t device = 0;
    ino_t inode = 0;
    // Sent in every bind_ack on this listener: \PIPE\<name> for a Unix socket, or the port in
    // decimal for TCP.
    std::string secondaryAddress;
    std::thread thread;
};

struct Server::Connection {
    // The connection's serial number, handed to the handler with each call and used as the
    // association group id.
    std::uint64_t id = 0;
    SocketStream stream;
    std::string secondaryAddress;
    std::thread thread;
    bool finished = false; // under the server's mutex
};

namespace {

// Writes of answers give up after this long on a client that reads nothing.
constexpr DWORD kAnswerWriteTimeout = 30000;
constexpr int kBacklog = 16;

[[noreturn]] void Refuse(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Makes the folder of the socket (its last part only) private to this
// user, or checks that it already is.
void PreparePrivateFolder(const std::string& folder)
{
    // An existing folder is kept as it is and then checked. The umask can make the new folder's
    // mode narrower than 0700, never wider.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        Refuse("cannot make the pipe folder " + folder);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        Refuse("cannot read the pipe folder " + folder);
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test. The owner must be the effective user, and group and others must get no permission
    // bits.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        throw std::runtime_error("the pipe folder " + folder + " is not private to this user");
}

// A socket left behind by a server that ended is removed; a live one means
// another server runs.
void RemoveStaleSocket(const sockaddr_un& address)
{
    struct stat st {};
    if (::lstat(address.sun_path, &st) != 0)
        return;
    if (!S_ISSOCK(st.st_mode))
        throw std::runtime_error(std::string(address.sun_path) + " exists and is not a socket");
    UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // A connect that succeeds means a live server. One that fails means nobody listens on the
    // socket, so it is removed.
    if (probe && ::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        throw std::runtime_error(std::string("a server already listens on ") + address.sun_path);
    ::unlink(address.sun_path);
}

// Yields one result per offered context, in the offered order. A context is acceptable when it has
// the same uuid and major version, a minor version no higher than the server's, and NDR 2.0 among
// its transfer syntaxes. Only the first acceptable context is taken, and its id is stored in
// accepted. Example: a server at 1.0 rejects a client offering 1.1 with
// kReasonAbstractSyntaxNotSupported, and rejects a second acceptable context with reason 0.
BindAckBody AcceptContexts(const BindBody& bind, const SyntaxId& interfaceId, std::optional<WORD>& accepted)
{
    BindAckBody ack;
    for (const ContextElement& c : bind.contexts) {
        ContextResult result;
        const bool knownInterface = c.abstractSyntax.uuid == interfaceId.uuid &&
                                    c.abstractSyntax.major == interfaceId.major &&
                                    c.abstractSyntax.minor <= interfaceId.minor;
        const bool ndr = std::find(c.transferSyntaxes.begin(), c.transferSyntaxes.end(), kNdrSyntax) !=
                         c.transferSyntaxes.end();
        if (!knownInterface) {
            result.result = kContextProviderRejected;
            result.reason = kReasonAbstractSyntaxNotSupported;
        } else if (!ndr) {
            result.result = kContextProviderRejected;
            result.reason = kReasonTransferSyntaxesNotSupported;
        } else if (!accepted) {
            result.transferSyntax = kNdrSyntax;
            accepted = c.contextId;
        } else {
            result.result = kContextProviderRejected;
        }
        ack.results.push_back(result);
    }
    return ack;
}

} // namespace

Server::Server(const SyntaxId& interfaceId, ServerHandler& handler) : interface_(interfaceId), handler_(handler) {}

Server::~Server()
{
    // Stop joins every thread that uses this object before the members are destroyed.
    Stop();
}

void Server::ListenLocal(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating zero must fit in sun_path, and the memcpy below copies that
    // zero too.
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("the socket path " + path + " is too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        throw std::runtime_error("the socket path " + path + " names no folder");
    // The folder is made private before the socket is bound in it. Example:
    // /run/user/1000/rastelo/kw_rastelo gives the secondary address \PIPE\kw_rastelo.
    PreparePrivateFolder(path.substr(0, slash));
    RemoveStaleSocket(address);

    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd || ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.Get(), kBacklog) != 0)
        Refuse("cannot listen on " + path);
    StartListener(std::move(fd), path, "\\PIPE\\" + path.substr(slash + 1));
}

std::uint16_t Server::ListenTcp(const std::string& address, std::uint16_t port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Only numeric addresses and ports are taken, so no name lookup runs, and only the first
    // result is bound.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (::getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &list) != 0 || !list)
        throw std::runtime_error("not a numeric address: " + address);
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> owned(list, ::freeaddrinfo);
    UniqueFd fd(::socket(list->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    if (!fd || ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd.Get(), list->ai_addr, list->ai_addrlen) != 0 || ::listen(fd.Get(), kBacklog) != 0)
        Refuse("cannot listen on " + address + " port " + std::to_string(port));
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // The port is read back because port 0 lets the kernel pick one. The chosen port is returned
    // and becomes the secondary address.
    if (::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        Refuse("cannot read the listening port");
    const std::uint16_t chosen = ntohs(bound.ss_family == AF_INET6
                                           ? reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port
                                           : reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
    StartListener(std::move(fd), {}, std::to_string(chosen));
    return chosen;
}

void Server::StartListener(UniqueFd fd, std::string socketPath, std::string secondaryAddress)
{
    auto listener = std::make_unique<Listener>();
    listener->fd = std::move(fd);
    listener->wake = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!listener->wake)
        Refuse("cannot make the wake-up event");
    if (!socketPath.empty()) {
        struct stat st {};
        if (::stat(socketPath.c_str(), &st) == 0) {
            listener->device = st.st_dev;
            listener->inode = st.st_ino;
        }
    }
    listener->socketPath = std::move(socketPath);
    listener->secondaryAddress = std::move(secondaryAddress);
    Listener& ref = *listener;
    // The listener joins the list and gets its thread under one lock, so Stop, which takes the
    // list under the same lock, never finds a listener without a thread. ref stays valid because
    // the list holds the Listener through a unique_ptr.
    std::lock_guard lock(mutex_);
    listeners_.push_back(std::move(listener));
    ref.thread = std::thread([this, &ref] { AcceptLoop(ref); });
}

void Server::AcceptLoop(Listener& listener)
{
    while (!stopping_) {
        pollfd p[2] = {{listener.fd.Get(), POLLIN, 0}, {listener.wake.Get(), POLLIN, 0}};
        // Waits with no time-out for a connection or for Stop's wake-up. An interrupted poll is
        // retried, and any other poll error ends the loop.
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[1].revents)
            return;
        UniqueFd accepted(::accept4(listener.fd.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!accepted)
            continue;
        // Joining happens before mutex_ is taken, because ReapFinished takes it itself.
        ReapFinished();
        std::lock_guard lock(mutex_);
        // Checked again under the lock, so a connection accepted while Stop runs is closed instead
        // of served. The thread below is set under the same lock, where Stop's joinable check
        // waits for it.
        if (stopping_)
            return;
        auto connection = std::make_unique<Connection>();
        connection->id = nextConnection_++;
        connection->stream = SocketStream(std::move(accepted));
        connection->secondaryAddress = listener.secondaryAddress;
        Connection& ref = *connection;
        connections_.push_back(std::move(connection));
        ref.thread = std::thread([this, &ref] { Serve(ref); });
    }
}

void Server::Serve(Connection& connection)
{
    std::optional<WORD> context;
    WORD maxXmit = kServerFragmentSize;
    // Each answer write gives up after kAnswerWriteTimeout. Reads below wait without a deadline
    // until the client sends data or Stop shuts the stream down.
    auto write = [&](const std::vector<BYTE>& pdu) { connection.stream.Write(pdu, DeadlineAfter(kAnswerWriteTimeout)); };
    try {
        for (;;) {
            Fragment fragment = ReadFragment(connection.stream, kServerFragmentSize, kNoDeadline);
            const DWORD callId = fragment.header.callId;
            if (fragment.header.type == kPduBind) {
                // A bind that arrives after a context was accepted ends the connection.
                if (context)
                    break;
                const BindBody bind = DecodeBind(fragment.bytes);
                std::optional<WORD> refusal = handler_.RefuseBind();
                // Besides the handler's own refusal, a bind is refused with kNakNotSpecified when
                // it has no contexts or offers a fragment size under kMinFragmentSize. The
                // bind_nak names version 5.0, and the connection then ends.
                if (!refusal && (bind.contexts.empty() || bind.maxRecvFrag < kMinFragmentSize ||
                                 bind.maxXmitFrag < kMinFragmentSize))
                    refusal = kNakNotSpecified;
                if (refusal) {
                    write(EncodeBindNak(callId, {*refusal, {{5, 0}}}));
                    break;
                }
                // An ack is sent even when no context was accepted. In that case context stays
                // empty: a later request ends the connection, while a new bind is still taken.
                BindAckBody ack = AcceptContexts(bind, interface_, context);
                // Responses are cut to what the client can receive. Example: a client maxRecvFrag
                // of 1432 splits responses at 1432 bytes, even if kServerFragmentSize is larger.
                maxXmit = std::min(kServerFragmentSize, bind.maxRecvFrag);
                ack.maxXmitFrag = maxXmit;
                ack.maxRecvFrag = kServerFragmentSize;
                ack.assocGroupId = static_cast<DWORD>(connection.id);
                ack.secondaryAddress = connection.secondaryAddress;
                write(EncodeBindAck(callId, ack));
                continue;
            }
            // Anything other than the first fragment of a request, or a request sent before a
            // context is accepted, ends the connection.
            if (fragment.header.type != kPduRequest || !context || !(fragment.header.flags & PFC_FIRST_FRAG))
                break;
            const RequestBody request = DecodeRequest(fragment.bytes);
            const bool bigEndian = fragment.header.bigEndian;
            // The stub grows fragment by fragment up to kMaxRequestStub. Going past that limit
            // raises RPC_S_PROTOCOL_ERROR, which ends the connection.
            StubAssembler stub(kMaxRequestStub, RPC_S_PROTOCOL_ERROR);
            stub.Add(request.stub);
            while (!(fragment.header.flags & PFC_LAST_FRAG)) {
                fragment = ReadFragment(connection.stream, kServerFragmentSize, kNoDeadline);
                if (fragment.header.type != kPduRequest || fragment.header.callId != callId ||
                    (fragment.header.flags & PFC_FIRST_FRAG))
                    throw RpcException(RPC_S_PROTOCOL_ERROR);
                stub.Add(DecodeRequest(fragment.bytes).stub);
            }
            FaultBody fault;
            fault.contextId = request.contextId;
            // This is checked only after every fragment was read, so the call's later fragments
            // are not mistaken for new calls. The fault reports that the call did not run.
            if (request.contextId != *context) {
                fault.status = kNcaUnknownInterface;
                write(EncodeFault(callId, PFC_FIRST_FRAG | PFC_LAST_FRAG | PFC_DID_NOT_EXECUTE, fault));
                continue;
            }
            const std::vector<BYTE> body = stub.Take();
            const ServerReply reply = handler_.Dispatch({connection.id, request.opnum, body, bigEndian});
            // Drop ends the connection without an answer. A handler fault carries the handler's
            // status but not PFC_DID_NOT_EXECUTE.
            if (reply.kind == ServerReply::Kind::Drop)
                break;
            if (reply.kind == ServerReply::Kind::Fault) {
                fault.status = reply.faultStatus;
                write(EncodeFault(callId, PFC_FIRST_FRAG | PFC_LAST_FRAG, fault));
                continue;
            }
            for (const std::vector<BYTE>& pdu : SplitResponse(callId, reply.stub, maxXmit))
                write(pdu);
        }
    } catch (const std::exception&) {
        // A broken or misbehaving connection, or a handler that failed:
        // the connection ends, the server goes on.
    }
    handler_.ConnectionClosed(connection.id);
    std::lock_guard lock(mutex_);
    // The stream is released and finished is set under mutex_. Stop's Shutdown therefore never
    // touches a stream being released, and ReapFinished joins only threads that are about to
    // return.
    connection.stream = SocketStream();
    connection.finished = true;
}

void Server::ReapFinished()
{
    // Finished connections are moved out under the lock and joined after it is released. Each
    // Connection is freed along with the list.
    std::list<std::unique_ptr<Connection>> done;
    {
        std::lock_guard lock(mutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            if ((*it)->finished)
                done.splice(done.end(), connections_, it++);
            else
                ++it;
        }
    }
    for (auto& connection : done)
        connection->thread.join();
}

void Server::Stop()
{
    stopping_ = true;
    std::list<std::unique_ptr<Listener>> listeners;
    {
        std::lock_guard lock(mutex_);
        // Taking the list out means a second Stop, such as the destructor's after an explicit
        // call, finds no listeners.
        listeners.swap(listeners_);
    }
    for (auto& listener : listeners) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(listener->wake.Get(), &one, sizeof one);
        if (listener->thread.joinable())
            listener->thread.join();
        struct stat st {};
        // Only the socket this server made: another server may have taken
        // the name since.
        if (!listener->socketPath.empty() && ::lstat(listener->socketPath.c_str(), &st) == 0 &&
            st.st_dev == listener->device && st.st_ino == listener->inode)
            ::unlink(listener->socketPath.c_str());
    }
    {
        std::lock_guard lock(mutex_);
        // The listeners are joined by now, so no connection can be added. Shutting down each open
        // stream makes its blocked read fail and its Serve return.
        for (auto& connection : connections_)
            if (!connection->finished)
                connection->stream.Shutdown();
    }
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    for (auto& connection : connections)
        if (connection->thread.joinable())
            connection->thread.join();
}

} // namespace rpc
