// One PDU of the RPC transport as a connection hands it on: its header,
// then the body its type names, and the stub data of a call decoded as each
// procedure of the print server decodes it, on the server's side for a
// request and on the station's side for an answer. A body that is taken
// must be written again to bytes that decode to the same body: the station
// and its peer speak through these encoders too.
#include <vector>

#include "FuzzEnvironment.h"
#include "platform/rpc/print_server_ndr.h"

namespace fuzz {
namespace {

namespace ps = rpc::printserver;

// Decodes bytes (in the sender's byte order), writes what was decoded
// (always little-endian), and decodes and writes that again: the two
// writings must agree. A refusal of the first decoding is the reader's
// work; of the second, a finding.
template <class Decode, class Encode>
void RoundTrip(const char* what, std::span<const BYTE> bytes, bool bigEndian, Decode decode, Encode encode)
{
    std::vector<BYTE> written;
    try {
        written = encode(decode(bytes, bigEndian));
    } catch (const rpc::RpcException&) {
        // Refused, or (for a PDU the encoder pads) too long to write again.
        return;
    }
    try {
        if (encode(decode(written, false)) != written)
            Fail(what);
    } catch (const rpc::RpcException&) {
        Fail(what);
    }
}

// A PDU's decoder, which finds the byte order in the PDU's own header.
template <class Body>
auto WholePdu(Body (*decode)(std::span<const BYTE>))
{
    return [decode](std::span<const BYTE> pdu, bool) { return decode(pdu); };
}

// The request of each procedure, as the server reads it.
void RequestStub(WORD opnum, std::span<const BYTE> stub, bool bigEndian)
{
    switch (opnum) {
    case ps::kOpenSession:
        RoundTrip(
            "an OpenSession request changes when written again", stub, bigEndian, ps::DecodeOpenSessionRequest,
            [](const ps::OpenSessionRequest& r) { return ps::EncodeOpenSessionRequest(r.computer, r.user); });
        break;
    case ps::kCloseSession:
    case ps::kGetPrintSettings:
        RoundTrip("a handle request changes when written again", stub, bigEndian, ps::DecodeHandleRequest,
                  ps::EncodeHandleRequest);
        break;
    default:
        break; // Ping sends nothing; other numbers are refused before their stub is read
    }
}

// The answer, read by the station as each procedure's answer in turn (a
// response does not say which call it answers).
void AnswerStub(std::span<const BYTE> stub, bool bigEndian)
{
    RoundTrip("a status answer changes when written again", stub, bigEndian, ps::DecodeStatusAnswer,
              ps::EncodeStatusAnswer);
    RoundTrip("a session answer changes when written again", stub, bigEndian, ps::DecodeSessionAnswer,
              ps::EncodeSessionAnswer);
    RoundTrip("a settings answer changes when written again", stub, bigEndian, ps::DecodeSettingsAnswer,
              ps::EncodeSettingsAnswer);
}

} // namespace

void RpcPdus(Input input)
{
    rpc::PduHeader header;
    try {
        header = rpc::ParsePduHeader(input);
    } catch (const rpc::RpcException&) {
        return;
    }
    // The stream reads exactly the fragment length the header states.
    if (header.fragLength > input.size())
        return;
    const std::span<const BYTE> pdu = input.first(header.fragLength);
    const DWORD id = header.callId;
    const BYTE flags = header.flags;
    switch (header.type) {
    case rpc::kPduBind:
        RoundTrip("a bind changes when written again", pdu, false, WholePdu(rpc::DecodeBind),
                  [&](const rpc::BindBody& b) { return rpc::EncodeBind(id, b); });
        break;
    case rpc::kPduBindAck:
        RoundTrip("a bind_ack changes when written again", pdu, false, WholePdu(rpc::DecodeBindAck),
                  [&](const rpc::BindAckBody& b) { return rpc::EncodeBindAck(id, b); });
        break;
    case rpc::kPduBindNak:
        RoundTrip("a bind_nak changes when written again", pdu, false, WholePdu(rpc::DecodeBindNak),
                  [&](const rpc::BindNakBody& b) { return rpc::EncodeBindNak(id, b); });
        break;
    case rpc::kPduFault:
        RoundTrip("a fault changes when written again", pdu, false, WholePdu(rpc::DecodeFault),
                  [&](const rpc::FaultBody& b) { return rpc::EncodeFault(id, flags, b); });
        break;
    case rpc::kPduRequest:
        RoundTrip("a request changes when written again", pdu, false, WholePdu(rpc::DecodeRequest),
                  [&](const rpc::RequestBody& b) { return rpc::EncodeRequest(id, flags, b); });
        try {
            const rpc::RequestBody request = rpc::DecodeRequest(pdu);
            RequestStub(request.opnum, request.stub, header.bigEndian);
        } catch (const rpc::RpcException&) {
        }
        break;
    case rpc::kPduResponse:
        RoundTrip("a response changes when written again", pdu, false, WholePdu(rpc::DecodeResponse),
                  [&](const rpc::ResponseBody& b) { return rpc::EncodeResponse(id, flags, b); });
        try {
            AnswerStub(rpc::DecodeResponse(pdu).stub, header.bigEndian);
        } catch (const rpc::RpcException&) {
        }
        break;
    default:
        break; // a type neither side takes
    }
}

} // namespace fuzz
