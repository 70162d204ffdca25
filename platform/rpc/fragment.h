// PDUs on a stream: reading one whole fragment, splitting the stub data of
// a call into fragments and joining the fragments of an answer again.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/rpc/pdu.h"
#include "platform/rpc/socket_stream.h"

namespace rpc {

struct Fragment {
    PduHeader header;
    // The whole PDU, header included.
    std::vector<BYTE> bytes;
};

// Reads one PDU. A fragment length beyond maxLength (what this side said it
// receives) raises RpcException(RPC_S_PROTOCOL_ERROR) before its body is
// read; the transport's failures raise TransportError.
Fragment ReadFragment(SocketStream& stream, WORD maxLength, Deadline deadline);

// The request PDUs of one call, each at most maxFragment bytes long; the
// first carries PFC_FIRST_FRAG, the last PFC_LAST_FRAG.
std::vector<std::vector<BYTE>> SplitRequest(DWORD callId, WORD opnum, const std::optional<GUID>& object,
                                            std::span<const BYTE> stub, WORD maxFragment);
std::vector<std::vector<BYTE>> SplitResponse(DWORD callId, std::span<const BYTE> stub, WORD maxFragment);

// Joins the stub data of the fragments of one call, refusing more than
// limit bytes in all (RpcException(limitStatus)): a lying peer costs no more
// memory than the limit, whatever its allocation hint says.
class StubAssembler {
public:
    StubAssembler(size_t limit, RPC_STATUS limitStatus) : limit_(limit), limitStatus_(limitStatus) {}
    void Add(std::span<const BYTE> stub);
    std::vector<BYTE> Take() { return std::move(bytes_); }

private:
    std::vector<BYTE> bytes_;
    size_t limit_;
    RPC_STATUS limitStatus_;
};

} // namespace rpc
