// One client connection to a server, bound to one interface: the bind
// exchange when it opens, then calls one at a time. A connection that
// failed during a call, or that the server closed, is not used again.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/rpc/pdu.h"
#include "platform/rpc/pipe_address.h"
#include "platform/rpc/socket_stream.h"

namespace rpc {

// The fragment size this side offers and accepts.
inline constexpr WORD kClientFragmentSize = 4280;
// The most stub data any answer may carry, whatever the procedure. Each
// call names the most its own procedure's answer can hold, which is far
// less; this only bounds a caller that asks for more.
inline constexpr size_t kMaxAnswerStub = size_t{128} << 20;

// The answer to a call: its stub data in the server's byte order.
struct Answer {
    std::vector<BYTE> stub;
    bool bigEndian = false;
};

class Association {
public:
    // Connects and binds the interface with NDR 2.0. Raises RpcException:
    // RPC_S_SERVER_UNAVAILABLE when the server cannot be reached in time,
    // ERROR_ACCESS_DENIED when the pipe is not the user's own,
    // RPC_S_UNKNOWN_IF or RPC_S_UNSUPPORTED_TRANS_SYN when the server
    // rejects the interface or NDR, RPC_S_SERVER_TOO_BUSY when it refuses
    // the bind for lack of room, RPC_S_PROTOCOL_ERROR for an answer that is
    // not a bind_ack or bind_nak of the bind.
    static std::shared_ptr<Association> Open(const PipeAddress& address, const SyntaxId& interfaceId,
                                             DWORD connectTimeout);

    // Sends the request and waits for the whole answer for callTimeout ms.
    // The answer's stub data may hold at most maxAnswer bytes (never more
    // than kMaxAnswerStub): a peer sending more is cut off as soon as it
    // passes the limit, so that it costs no more memory than that.
    // Raises RpcException: RPC_X_BAD_STUB_DATA for an answer over the
    // limit, RPC_S_CALL_FAILED_DNE when the request could not be sent,
    // RPC_S_CALL_FAILED when the connection broke before the answer,
    // RPC_S_CALL_CANCELLED when the time ran out, RPC_S_PROTOCOL_ERROR for
    // an answer out of step, and the status of a fault (nca codes in their
    // Win32 form, other values as they are).
    Answer Call(WORD opnum, const std::optional<GUID>& object, std::span<const BYTE> stub, DWORD callTimeout,
                size_t maxAnswer);

    // Not failed and not closed by the server.
    bool IsUsable() const;
    const SyntaxId& Interface() const { return interface_; }

private:
    Association(SocketStream stream, const SyntaxId& interfaceId);
    void Bind(Deadline deadline);
    Answer ReadAnswer(DWORD callId, Deadline deadline, size_t maxAnswer);

    mutable std::mutex mutex_;
    SocketStream stream_;
    SyntaxId interface_;
    WORD maxXmit_ = kClientFragmentSize;
    DWORD nextCallId_ = 1;
    bool broken_ = false;
};

// The Win32 status of a fault's status: the nca codes of the protocol in
// their Win32 form, anything else as it is (a server raises Win32 codes).
RPC_STATUS StatusOfFault(DWORD faultStatus);

} // namespace rpc
