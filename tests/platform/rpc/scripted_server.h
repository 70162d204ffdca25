// A server that breaks the protocol on purpose: it answers each PDU it
// receives with bytes made by a script, and counts what it wrote.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/rpc/fragment.h"
#include "platform/rpc/pdu.h"
#include "platform/rpc/socket_stream.h"
#include "support/guard.h"

namespace scripted {

// Makes the answer to one PDU received.
using Step = std::function<std::vector<BYTE>(const rpc::Fragment&)>;

// Listens on a Unix socket and answers each connection's PDUs with the
// steps in order; after the last step it reads until the client closes.
class ScriptedServer {
public:
    ScriptedServer(const std::string& path, std::vector<Step> steps) : steps_(std::move(steps))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        listening_ = rpc::UniqueFd(::socket(AF_UNIX, SOCK_STREAM, 0));
        EXPECT_EQ(::bind(listening_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listening_.Get(), 4), 0);
        wake_ = rpc::UniqueFd(::eventfd(0, 0));
        thread_ = std::thread([this] { Run(); });
    }
    ~ScriptedServer()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wake_.Get(), &one, sizeof one);
        thread_.join();
    }

    // The bytes written to clients so far.
    size_t Written() const { return written_; }

private:
    void Run()
    {
        for (;;) {
            pollfd p[2] = {{listening_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
            ::poll(p, 2, -1);
            if (p[1].revents)
                return;
            rpc::SocketStream stream(rpc::UniqueFd(::accept(listening_.Get(), nullptr, nullptr)));
            try {
                for (const Step& step : steps_) {
                    const rpc::Fragment fragment = ReadOrWake(stream);
                    Send(stream, step(fragment));
                }
                for (;;)
                    ReadOrWake(stream);
            } catch (const std::exception&) {
            }
        }
    }

    // In pieces, counting what the client let through, until it is all
    // written or the client closes the connection.
    void Send(rpc::SocketStream& stream, const std::vector<BYTE>& bytes)
    {
        constexpr size_t kPiece = 4096;
        for (size_t at = 0; at < bytes.size(); at += kPiece) {
            const size_t size = std::min(kPiece, bytes.size() - at);
            stream.Write(std::span<const BYTE>(bytes).subspan(at, size), rpc::kNoDeadline);
            written_ += size;
        }
    }

    rpc::Fragment ReadOrWake(rpc::SocketStream& stream)
    {
        // The client's fragments are small; a wake-up ends the connection.
        pollfd p[1] = {{wake_.Get(), POLLIN, 0}};
        if (::poll(p, 1, 0) > 0)
            throw std::runtime_error("stopped");
        return rpc::ReadFragment(stream, 0xFFFF, rpc::DeadlineAfter(kGuardMs));
    }

    std::vector<Step> steps_;
    std::atomic<size_t> written_{0};
    rpc::UniqueFd listening_;
    rpc::UniqueFd wake_;
    std::thread thread_;
};

inline std::vector<BYTE> AckOf(const rpc::Fragment& bind, WORD result = rpc::kContextAccepted, WORD reason = 0,
                               rpc::SyntaxId transfer = rpc::kNdrSyntax, WORD fragments = 4280)
{
    rpc::BindAckBody ack;
    ack.maxXmitFrag = ack.maxRecvFrag = fragments;
    ack.secondaryAddress = "\\PIPE\\kw_rastelo";
    ack.results.push_back({result, reason, transfer});
    return rpc::EncodeBindAck(bind.header.callId, ack);
}

inline Step Accept()
{
    return [](const rpc::Fragment& bind) { return AckOf(bind); };
}

inline std::vector<BYTE> ResponseOf(DWORD callId, BYTE flags, std::vector<BYTE> stub)
{
    rpc::ResponseBody body;
    body.allocHint = static_cast<DWORD>(stub.size());
    body.stub = stub;
    return rpc::EncodeResponse(callId, flags, body);
}

inline constexpr BYTE kWhole = rpc::PFC_FIRST_FRAG | rpc::PFC_LAST_FRAG;

inline std::vector<BYTE> Join(std::vector<std::vector<BYTE>> parts)
{
    std::vector<BYTE> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace scripted
