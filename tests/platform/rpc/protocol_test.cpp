// The client against servers that break the protocol: each answers PDUs
// with bytes made by a script.
#include <gtest/gtest.h>

#include <vector>

#include <unistd.h>

#include "platform/rpc/client_call.h"
#include "scripted_server.h"
#include "support/print_server_peer.h"
#include "wire_bytes.h"

namespace {

namespace ps = rpc::printserver;
using namespace scripted;

// A 32-bit value in big-endian order.
std::string Big32(DWORD v)
{
    char text[16];
    // Each byte is followed by a space so results splice straight into the Hex strings; 0x12345678
    // gives "12 34 56 78 ", and the 16-byte buffer holds those 12 characters plus the zero.
    std::snprintf(text, sizeof text, "%02x %02x %02x %02x ", v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255);
    return text;
}

class Protocol : public RpcFixture {};

TEST_F(Protocol, BigEndianServersAreUnderstood)
{
    // Header lengths here are big-endian: 00 38 makes the bind_ack 56 bytes long. Each step echoes
    // the call id it received so that the client can match the answer.
    ScriptedServer server(SocketPath(), {
        [](const rpc::Fragment& bind) {
            // bind_ack: 4280/4280, group 1, no address, one result accepting NDR.
            return Hex("05 00 0c 03 00 00 00 00 00 38 00 00" + Big32(bind.header.callId) +
                       "10 b8 10 b8 00 00 00 01 00 00 00 00 01 00 00 00 00 00 00 00"
                       "8a 88 5d 04 1c eb 11 c9 9f e8 08 00 2b 10 48 60 00 00 00 02");
        },
        [](const rpc::Fragment& request) {
            // A 26-byte response whose two-byte stub 00 03 is the status Ping returns, which is 3
            // only when read big-endian.
            return Hex("05 00 02 03 00 00 00 00 00 1a 00 00" + Big32(request.header.callId) +
                       "00 00 00 02 00 00 00 00 00 03");
        },
    });
    TestBinding binding(nullptr);
    EXPECT_EQ(ps::Ping(binding.Get()), 3);
}

// Three response fragments, written back to back by one step, must be joined into one stub in
// order.
TEST_F(Protocol, AnAnswerInFragmentsIsJoined)
{
    const std::vector<BYTE> stub = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ScriptedServer server(SocketPath(), {
        Accept(),
        [&](const rpc::Fragment& request) {
            const DWORD id = request.header.callId;
            // Only the first fragment carries PFC_FIRST_FRAG and only the last carries
            // PFC_LAST_FRAG; 4 + 4 + 2 stub bytes make the ten expected.
            return Join({ResponseOf(id, rpc::PFC_FIRST_FRAG, {1, 2, 3, 4}), ResponseOf(id, 0, {5, 6, 7, 8}),
                         ResponseOf(id, rpc::PFC_LAST_FRAG, {9, 10})});
        },
    });
    TestBinding binding(nullptr);
    EXPECT_EQ(rpc::CallOnBinding(binding.Get(), ps::kInterface, 0, {}, stub.size()).answer.stub, stub);
}

// Each case scripts a server that misanswers the bind or the request; Ping must then fail with the
// listed status instead of returning.
TEST_F(Protocol, AnswersOutOfStepAreRefused)
{
    const struct {
        const char* name;
        std::vector<Step> steps;
        RPC_STATUS status;
    } cases[] = {
        {"bind_ack of another call", {[](const rpc::Fragment& b) {
             // A copy with the call id raised by one, so the bind_ack answers a call the client
             // never made.
             rpc::Fragment other = b;
             other.header.callId += 1;
             return AckOf(other);
         }},
         RPC_S_PROTOCOL_ERROR},
        {"bind answered by a response", {[](const rpc::Fragment& b) { return ResponseOf(b.header.callId, kWhole, {0, 0}); }},
         RPC_S_PROTOCOL_ERROR},
        {"NDR rejected",
         {[](const rpc::Fragment& b) {
             return AckOf(b, rpc::kContextProviderRejected, rpc::kReasonTransferSyntaxesNotSupported);
         }},
         RPC_S_UNSUPPORTED_TRANS_SYN},
        {"another transfer syntax accepted",
         {[](const rpc::Fragment& b) { return AckOf(b, rpc::kContextAccepted, 0, ps::kInterface); }},
         RPC_S_UNSUPPORTED_TRANS_SYN},
        {"interface rejected",
         {[](const rpc::Fragment& b) {
             return AckOf(b, rpc::kContextProviderRejected, rpc::kReasonAbstractSyntaxNotSupported);
         }},
         RPC_S_UNKNOWN_IF},
        {"fragments below the least", {[](const rpc::Fragment& b) { return AckOf(b, 0, 0, rpc::kNdrSyntax, 1024); }},
         RPC_S_PROTOCOL_ERROR},
        {"bind_nak for lack of room",
         {[](const rpc::Fragment& b) {
             // A nak for the local limit maps to RPC_S_SERVER_TOO_BUSY, unlike the version nak
             // below, which ends in RPC_S_PROTOCOL_ERROR.
             return rpc::EncodeBindNak(b.header.callId, {rpc::kNakLocalLimitExceeded, {}});
         }},
         RPC_S_SERVER_TOO_BUSY},
        {"bind_nak for the version",
         {[](const rpc::Fragment& b) {
             return rpc::EncodeBindNak(b.header.callId, {rpc::kNakProtocolVersionNotSupported, {{5, 0}}});
         }},
         RPC_S_PROTOCOL_ERROR},
        {"response of another call",
         {Accept(), [](const rpc::Fragment& r) { return ResponseOf(r.header.callId + 1, kWhole, {0, 0}); }},
         RPC_S_PROTOCOL_ERROR},
        {"first fragment not marked first",
         {Accept(), [](const rpc::Fragment& r) { return ResponseOf(r.header.callId, rpc::PFC_LAST_FRAG, {0, 0}); }},
         RPC_S_PROTOCOL_ERROR},
        {"second fragment marked first",
         {Accept(),
          [](const rpc::Fragment& r) {
              // kWhole includes PFC_FIRST_FRAG, so the second fragment also claims to start the
              // answer.
              return Join({ResponseOf(r.header.callId, rpc::PFC_FIRST_FRAG, {0}),
                           ResponseOf(r.header.callId, kWhole, {0})});
          }},
         RPC_S_PROTOCOL_ERROR},
        {"fragment longer than offered",
         {Accept(),
          [](const rpc::Fragment& r) {
              // 5000 stub bytes exceed the 4280 that Accept's bind_ack sets for both fragment
              // sizes.
              return ResponseOf(r.header.callId, kWhole, std::vector<BYTE>(5000));
          }},
         RPC_S_PROTOCOL_ERROR},
        {"authentication trailer",
         {Accept(),
          [](const rpc::Fragment& r) {
              std::vector<BYTE> pdu = ResponseOf(r.header.callId, kWhole, {0, 0});
              // Bytes 10 and 11 of a PDU header hold the authentication length; setting it to 8
              // claims a trailer the response does not carry.
              pdu[10] = 8;
              return pdu;
          }},
         RPC_S_PROTOCOL_ERROR},
        {"fault with an nca status",
         {Accept(),
          [](const rpc::Fragment& r) {
              rpc::FaultBody fault;
              fault.status = rpc::kNcaProtocolError;
              return rpc::EncodeFault(r.header.callId, kWhole, fault);
          }},
         RPC_S_PROTOCOL_ERROR},
        {"connection closed after the bind", {Accept(), [](const rpc::Fragment&) -> std::vector<BYTE> {
                                                  // The throw ends ScriptedServer::Run's handling of
                                                  // this connection, which closes it before any
                                                  // response, so the call fails with
                                                  // RPC_S_CALL_FAILED.
                                                  throw std::runtime_error("close");
                                              }},
         RPC_S_CALL_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server is made for each case on the same path. Its socket file outlives it, so the
        // path is unlinked at the end of each iteration before the next server binds.
        ScriptedServer server(SocketPath(), c.steps);
        TestBinding binding(nullptr);
        // Ping's result is ignored; only the status it fails with is compared.
        EXPECT_EQ(StatusOf([&] { ps::Ping(binding.Get()); }), c.status);
        ::unlink(SocketPath().c_str());
    }
}

} // namespace
