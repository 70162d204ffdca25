// A server whose answer never ends: each procedure's answer is cut off as
// soon as it passes what that procedure can carry, so that the server gets
// no more than a little of its flood through.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rpc/client_call.h"
#include "scripted_server.h"
#include "support/print_server_peer.h"

namespace {

namespace ps = rpc::printserver;
using namespace scripted;

// Far more than any procedure's limit; a flood of this size, read whole,
// would also be accepted whole under the transport's general ceiling.
constexpr size_t kFlood = size_t{8} << 20;
// What may get through before the client stops reading: its limit, and
// what the socket's buffers take while the server writes.
constexpr size_t kLetThrough = size_t{2} << 20;

// The answer of the request: fragments of stub data up to kFlood bytes,
// each encoded once and copied.
std::vector<BYTE> Flood(const rpc::Fragment& request)
{
    const std::vector<BYTE> stub(4000, 0x5A);
    const DWORD id = request.header.callId;
    const std::vector<BYTE> first = ResponseOf(id, rpc::PFC_FIRST_FRAG, stub);
    const std::vector<BYTE> middle = ResponseOf(id, 0, stub);
    const std::vector<BYTE> last = ResponseOf(id, rpc::PFC_LAST_FRAG, stub);
    const size_t count = kFlood / stub.size();
    std::vector<BYTE> out;
    out.reserve(count * middle.size());
    for (size_t i = 0; i < count; ++i) {
        const std::vector<BYTE>& pdu = i == 0 ? first : i + 1 == count ? last : middle;
        out.insert(out.end(), pdu.begin(), pdu.end());
    }
    return out;
}

Step OpenedSession()
{
    return [](const rpc::Fragment& request) {
        ps::SessionAnswer answer;
        answer.handle.uuid.Data1 = 7;
        return ResponseOf(request.header.callId, kWhole, ps::EncodeSessionAnswer(answer));
    };
}

class AnswerLimits : public RpcFixture {};

TEST_F(AnswerLimits, AnAnswerLongerThanItsProcedureCarriesIsCutOffAsItArrives)
{
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::function<void(RPC_BINDING_HANDLE)> call;
    } cases[] = {
        {"ping", {Accept(), Flood}, [](RPC_BINDING_HANDLE b) { ps::Ping(b); }},
        {"open",
         {Accept(), Flood},
         [](RPC_BINDING_HANDLE b) {
             ps::ConnectionHandle handle;
             ps::OpenSession(b, "A", "B", &handle);
         }},
        {"close",
         {Accept(), OpenedSession(), Flood},
         [](RPC_BINDING_HANDLE b) {
             ps::ConnectionHandle handle;
             ASSERT_EQ(ps::OpenSession(b, "A", "B", &handle), 0);
             ps::CloseSession(&handle);
         }},
        {"settings block",
         {Accept(), OpenedSession(), Flood},
         [](RPC_BINDING_HANDLE b) {
             ps::ConnectionHandle handle;
             ASSERT_EQ(ps::OpenSession(b, "A", "B", &handle), 0);
             ps::SettingsBlock block;
             ps::GetPrintSettings(handle, &block, 64 * 1024);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server(SocketPath(), c.steps);
        {
            TestBinding binding(nullptr);
            EXPECT_EQ(StatusOf([&] { c.call(binding.Get()); }), static_cast<RPC_STATUS>(RPC_X_BAD_STUB_DATA));
        } // the client's connection closes, and with it the server's flood
        EXPECT_LT(server.Written(), kLetThrough);
        ::unlink(SocketPath().c_str());
    }
}

TEST_F(AnswerLimits, ASettingsBlockUpToItsLimitComesThroughWholeAndOneByteMoreDoesNot)
{
    constexpr size_t kLimit = 100000;
    for (const size_t size : {kLimit, kLimit + 1}) {
        SCOPED_TRACE(size);
        const std::vector<BYTE> bytes(size, 0x42);
        ScriptedServer server(SocketPath(),
                              {Accept(), OpenedSession(), [&](const rpc::Fragment& request) {
                                   const std::vector<BYTE> stub = ps::EncodeSettingsAnswer(
                                       {static_cast<DWORD>(bytes.size()), bytes, 0});
                                   std::vector<BYTE> out;
                                   for (const auto& pdu : rpc::SplitResponse(request.header.callId, stub, 4280))
                                       out.insert(out.end(), pdu.begin(), pdu.end());
                                   return out;
                               }});
        TestBinding binding(nullptr);
        ps::ConnectionHandle handle;
        ASSERT_EQ(ps::OpenSession(binding.Get(), "A", "B", &handle), 0);
        ps::SettingsBlock block;
        const RPC_STATUS status = StatusOf([&] { ps::GetPrintSettings(handle, &block, kLimit); });
        if (size <= kLimit) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(block.data, bytes);
        } else {
            EXPECT_EQ(status, static_cast<RPC_STATUS>(RPC_X_BAD_STUB_DATA));
        }
        ::unlink(SocketPath().c_str());
    }
}

} // namespace
