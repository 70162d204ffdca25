/*
 * Keeps one client connection to an RPC server and runs calls over it. Open connects and binds the
 * interface under a single deadline. Call, holding mutex_, splits the stub into request fragments,
 * writes them, and reassembles the response fragments through ReadAnswer. A failure that leaves
 * the byte stream out of step sets broken_, after which every Call fails at once and IsUsable
 * reports false; a server fault leaves the connection usable. Failures found here leave as
 * RpcException carrying an RPC status.
 */
#include "platform/rpc/association.h"

#include <algorithm>
#include <array>

#include "platform/rpc/fragment.h"

namespace rpc {
namespace {

struct FaultCode {
    DWORD nca;
    RPC_STATUS status;
};

// Maps fault codes sent by the server to local statuses; StatusOfFault passes any code not listed
// through unchanged.
constexpr std::array kFaultCodes{
    FaultCode{kNcaOpRangeError, RPC_S_PROCNUM_OUT_OF_RANGE},
    FaultCode{kNcaUnknownInterface, RPC_S_UNKNOWN_IF},
    FaultCode{kNcaProtocolError, RPC_S_PROTOCOL_ERROR},
    FaultCode{kNcaContextMismatch, ERROR_INVALID_HANDLE},
    FaultCode{kNcaFaultCancel, RPC_S_CALL_CANCELLED},
    FaultCode{kNcaFaultUnspecified, RPC_S_CALL_FAILED},
    FaultCode{kNcaRemoteNoMemory, ERROR_NOT_ENOUGH_MEMORY},
};

[[noreturn]] void Raise(RPC_STATUS status)
{
    throw RpcException(status);
}

// A fault: the server's whole answer, after which the connection is still
// in step.
struct FaultAnswer {
    // Thrown by ReadAnswer and caught in Call, to tell a fault apart from failures that break the
    // connection.
    RPC_STATUS status;
};

RPC_STATUS StatusOfOpenFailure(TransportFailure failure)
{
    return failure == TransportFailure::AccessDenied ? static_cast<RPC_STATUS>(ERROR_ACCESS_DENIED)
                                                     : static_cast<RPC_STATUS>(RPC_S_SERVER_UNAVAILABLE);
}

RPC_STATUS StatusOfRejection(const ContextResult& result)
{
    if (result.reason == kReasonAbstractSyntaxNotSupported)
        return RPC_S_UNKNOWN_IF;
    if (result.reason == kReasonTransferSyntaxesNotSupported)
        return RPC_S_UNSUPPORTED_TRANS_SYN;
    return RPC_S_CALL_FAILED_DNE;
}

RPC_STATUS StatusOfNak(WORD reason)
{
    switch (reason) {
    case kNakTemporaryCongestion:
    case kNakLocalLimitExceeded: return RPC_S_SERVER_TOO_BUSY;
    case kNakProtocolVersionNotSupported: return RPC_S_PROTOCOL_ERROR;
    default: return RPC_S_CALL_FAILED_DNE;
    }
}

} // namespace

RPC_STATUS StatusOfFault(DWORD faultStatus)
{
    for (const FaultCode& code : kFaultCodes)
        if (code.nca == faultStatus)
            return code.status;
    return static_cast<RPC_STATUS>(faultStatus);
}

Association::Association(SocketStream stream, const SyntaxId& interfaceId)
    : stream_(std::move(stream)), interface_(interfaceId)
{
}

std::shared_ptr<Association> Association::Open(const PipeAddress& address, const SyntaxId& interfaceId,
                                               DWORD connectTimeout)
{
    // One deadline covers both connecting and binding, so connectTimeout bounds the whole of Open.
    const Deadline deadline = DeadlineAfter(connectTimeout);
    SocketStream stream;
    try {
        stream = address.host.empty() ? SocketStream::ConnectLocal(address.socketPath, deadline)
                                      : SocketStream::ConnectTcp(address.host, address.port, deadline);
    } catch (const TransportError& e) {
        Raise(StatusOfOpenFailure(e.Failure()));
    }
    std::shared_ptr<Association> association(new Association(std::move(stream), interfaceId));
    // Bind runs before the association is shared, so it does not take mutex_.
    association->Bind(deadline);
    return association;
}

void Association::Bind(Deadline deadline)
{
    const DWORD callId = nextCallId_++;
    BindBody bind;
    bind.maxXmitFrag = kClientFragmentSize;
    bind.maxRecvFrag = kClientFragmentSize;
    // Offers one presentation context, id 0, with only the NDR syntax; ReadAnswer later requires
    // context 0 in each response.
    bind.contexts.push_back({0, interface_, {kNdrSyntax}});
    Fragment answer;
    try {
        stream_.Write(EncodeBind(callId, bind), deadline);
        answer = ReadFragment(stream_, kClientFragmentSize, deadline);
    } catch (const TransportError& e) {
        Raise(StatusOfOpenFailure(e.Failure()));
    }
    if (answer.header.callId != callId)
        Raise(RPC_S_PROTOCOL_ERROR);
    if (answer.header.type == kPduBindNak)
        Raise(StatusOfNak(DecodeBindNak(answer.bytes).reason));
    if (answer.header.type != kPduBindAck)
        Raise(RPC_S_PROTOCOL_ERROR);
    const BindAckBody ack = DecodeBindAck(answer.bytes);
    // Both fragment sizes the server gives must reach kMinFragmentSize, and the server must answer
    // the one context offered.
    if (ack.results.empty() || ack.maxRecvFrag < kMinFragmentSize || ack.maxXmitFrag < kMinFragmentSize)
        Raise(RPC_S_PROTOCOL_ERROR);
    const ContextResult& result = ack.results.front();
    if (result.result != kContextAccepted)
        Raise(StatusOfRejection(result));
    if (result.transferSyntax != kNdrSyntax)
        Raise(RPC_S_UNSUPPORTED_TRANS_SYN);
    // The server's receive limit caps what is sent: if it accepts 2048 and kClientFragmentSize is
    // larger, requests are split at 2048.
    maxXmit_ = std::min(kClientFragmentSize, ack.maxRecvFrag);
}

Answer Association::Call(WORD opnum, const std::optional<GUID>& object, std::span<const BYTE> stub,
                         DWORD callTimeout, size_t maxAnswer)
{
    std::lock_guard lock(mutex_);
    if (broken_)
        Raise(RPC_S_CALL_FAILED_DNE);
    const Deadline deadline = DeadlineAfter(callTimeout);
    const DWORD callId = nextCallId_++;
    try {
        for (const std::vector<BYTE>& fragment : SplitRequest(callId, opnum, object, stub, maxXmit_))
            stream_.Write(fragment, deadline);
    } catch (const TransportError& e) {
        broken_ = true;
        // A failed write means the request was not fully sent, hence the did-not-execute status; a
        // timeout reports cancellation instead.
        Raise(e.Failure() == TransportFailure::Timeout ? RPC_S_CALL_CANCELLED : RPC_S_CALL_FAILED_DNE);
    }
    try {
        return ReadAnswer(callId, deadline, maxAnswer);
    } catch (const FaultAnswer& fault) {
        // Raised from a handler, this escapes the RpcException handler below, so a fault leaves
        // broken_ unset.
        Raise(fault.status);
    } catch (const TransportError& e) {
        broken_ = true;
        // Once the whole request is out, the call may have run, so read failures give
        // RPC_S_CALL_FAILED rather than the did-not-execute status.
        Raise(e.Failure() == TransportFailure::Timeout ? RPC_S_CALL_CANCELLED : RPC_S_CALL_FAILED);
    } catch (const RpcException&) {
        // Whatever else was read, the connection is out of step.
        broken_ = true;
        throw;
    }
}

Answer Association::ReadAnswer(DWORD callId, Deadline deadline, size_t maxAnswer)
{
    // The answer limit is the smaller of the caller's maxAnswer and kMaxAnswerStub.
    StubAssembler stub(std::min(maxAnswer, kMaxAnswerStub), RPC_X_BAD_STUB_DATA);
    bool first = true;
    for (;;) {
        const Fragment fragment = ReadFragment(stream_, kClientFragmentSize, deadline);
        // A fragment for any other call means the stream is out of step.
        if (fragment.header.callId != callId)
            Raise(RPC_S_PROTOCOL_ERROR);
        if (fragment.header.type == kPduFault) {
            const FaultBody fault = DecodeFault(fragment.bytes);
            throw FaultAnswer{StatusOfFault(fault.status)};
        }
        if (fragment.header.type != kPduResponse)
            Raise(RPC_S_PROTOCOL_ERROR);
        const bool isFirst = (fragment.header.flags & PFC_FIRST_FRAG) != 0;
        // PFC_FIRST_FRAG must be set on the first fragment and on no later one.
        if (isFirst != first)
            Raise(RPC_S_PROTOCOL_ERROR);
        const ResponseBody response = DecodeResponse(fragment.bytes);
        if (response.contextId != 0)
            Raise(RPC_S_PROTOCOL_ERROR);
        stub.Add(response.stub);
        first = false;
        if (fragment.header.flags & PFC_LAST_FRAG)
            return {stub.Take(), fragment.header.bigEndian};
    }
}

bool Association::IsUsable() const
{
    std::lock_guard lock(mutex_);
    // A close by the peer is checked too, since broken_ records only failures seen during calls.
    return !broken_ && !stream_.IsClosedByPeer();
}

} // namespace rpc
