/*
 * Checks the encoders and decoders of the RPC connection PDUs byte for byte against fixed wire
 * images, then feeds them damaged headers and bodies and expects each to raise
 * RPC_S_PROTOCOL_ERROR. Failures are read through StatusOf, which turns a raised RpcException into
 * its status, so each refusal is checked by its code and not just by a throw. The last test splits
 * long stub data into response fragments and joins them again through StubAssembler, whose limit
 * refuses one byte too many.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rpc/fragment.h"
#include "platform/rpc/pdu.h"
#include "platform/rpc/print_server_ndr.h"
#include "support/rpc_status.h"
#include "wire_bytes.h"

namespace {

using rpc::RpcException;

// A bind offering one context, the print server interface with NDR as its only transfer syntax,
// must match the expected bytes exactly and decode back to the same context and fragment sizes.
TEST(Pdu, BindOfThePrintServerInterface)
{
    rpc::BindBody bind;
    bind.maxXmitFrag = 4280;
    bind.maxRecvFrag = 4280;
    bind.contexts.push_back({0, rpc::printserver::kInterface, {rpc::kNdrSyntax}});
    const std::vector<BYTE> pdu = rpc::EncodeBind(1, bind);
    EXPECT_EQ(HexText(pdu), HexText(Hex("05 00 0b 03 10 00 00 00 48 00 00 00 01 00 00 00"
                                        "b8 10 b8 10 00 00 00 00"
                                        "01 00 00 00"
                                        "00 00 01 00"
                                        "30 fc d6 cb 7f 58 d4 11 9a 72 00 80 c8 ba d7 d8 01 00 00 00"
                                        "04 5d 88 8a eb 1c c9 11 9f e8 08 00 2b 10 48 60 02 00 00 00")));
    const rpc::BindBody read = rpc::DecodeBind(pdu);
    ASSERT_EQ(read.contexts.size(), 1u);
    EXPECT_EQ(read.contexts[0].abstractSyntax, rpc::printserver::kInterface);
    EXPECT_EQ(read.contexts[0].transferSyntaxes, std::vector<rpc::SyntaxId>{rpc::kNdrSyntax});
    EXPECT_EQ(read.maxRecvFrag, 4280);
}

TEST(Pdu, BindAckWithItsSecondaryAddressPadded)
{
    rpc::BindAckBody ack;
    ack.maxXmitFrag = 4280;
    ack.maxRecvFrag = 4280;
    ack.assocGroupId = 0x1234;
    ack.secondaryAddress = "4445";
    // Two results: the first accepted with NDR, the second rejected with a reason and an empty
    // transfer syntax, so both result forms are encoded.
    ack.results.push_back({rpc::kContextAccepted, 0, rpc::kNdrSyntax});
    ack.results.push_back({rpc::kContextProviderRejected, rpc::kReasonAbstractSyntaxNotSupported, {}});
    const std::vector<BYTE> pdu = rpc::EncodeBindAck(7, ack);
    // The address "4445" with its zero ends at offset 31; one byte pads the
    // result list to a multiple of 4.
    EXPECT_EQ(HexText(pdu), HexText(Hex("05 00 0c 03 10 00 00 00 54 00 00 00 07 00 00 00"
                                        "b8 10 b8 10 34 12 00 00"
                                        "05 00 34 34 34 35 00 00"
                                        "02 00 00 00"
                                        "00 00 00 00 04 5d 88 8a eb 1c c9 11 9f e8 08 00 2b 10 48 60 02 00 00 00"
                                        "02 00 01 00 00000000 0000 0000 0000 000000000000 00 00 00 00")));
    const rpc::BindAckBody read = rpc::DecodeBindAck(pdu);
    EXPECT_EQ(read.secondaryAddress, "4445");
    ASSERT_EQ(read.results.size(), 2u);
    EXPECT_EQ(read.results[0].transferSyntax, rpc::kNdrSyntax);
    EXPECT_EQ(read.results[1].reason, rpc::kReasonAbstractSyntaxNotSupported);
}

TEST(Pdu, RequestResponseAndFault)
{
    const std::vector<BYTE> stub = {1, 2, 3};
    rpc::RequestBody request;
    request.allocHint = 3;
    request.opnum = 3;
    request.stub = stub;
    // Both flags set means the request fits in one fragment; the same stub and call id are then
    // used for the response and the fault.
    EXPECT_EQ(HexText(rpc::EncodeRequest(9, rpc::PFC_FIRST_FRAG | rpc::PFC_LAST_FRAG, request)),
              HexText(Hex("05 00 00 03 10 00 00 00 1b 00 00 00 09 00 00 00 03 00 00 00 00 00 03 00 01 02 03")));

    rpc::ResponseBody response;
    response.allocHint = 3;
    response.stub = stub;
    EXPECT_EQ(HexText(rpc::EncodeResponse(9, rpc::PFC_FIRST_FRAG | rpc::PFC_LAST_FRAG, response)),
              HexText(Hex("05 00 02 03 10 00 00 00 1b 00 00 00 09 00 00 00 03 00 00 00 00 00 00 00 01 02 03")));

    rpc::FaultBody fault;
    fault.status = 0x1C010002;
    const std::vector<BYTE> faultPdu = rpc::EncodeFault(9, rpc::PFC_FIRST_FRAG | rpc::PFC_LAST_FRAG, fault);
    EXPECT_EQ(HexText(faultPdu), HexText(Hex("05 00 03 03 10 00 00 00 20 00 00 00 09 00 00 00"
                                             "00 00 00 00 00 00 00 00 02 00 01 1c 00 00 00 00")));
    // The fault status must come back unchanged from the decoder, not only appear in the encoded
    // bytes.
    EXPECT_EQ(rpc::DecodeFault(faultPdu).status, 0x1C010002u);

    // Giving the request an object UUID must add PFC_OBJECT_UUID to the flags byte, and the
    // decoder must read the UUID back before the stub.
    request.object = GUID{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    const std::vector<BYTE> withObject = rpc::EncodeRequest(1, rpc::PFC_FIRST_FRAG | rpc::PFC_LAST_FRAG, request);
    EXPECT_EQ(withObject[3], rpc::PFC_FIRST_FRAG | rpc::PFC_LAST_FRAG | rpc::PFC_OBJECT_UUID);
    const rpc::RequestBody read = rpc::DecodeRequest(withObject);
    ASSERT_TRUE(read.object);
    EXPECT_EQ(*read.object, *request.object);
    EXPECT_EQ(std::vector<BYTE>(read.stub.begin(), read.stub.end()), stub);
}

TEST(Pdu, BigEndianSendersAreReadInTheirOrder)
{
    // A response of a sender with big-endian integers: drep 00 00 00 00.
    const std::vector<BYTE> pdu = Hex("05 00 02 03 00 00 00 00 00 1a 00 00 00 00 00 09 00 00 00 02 00 00 00 00 00 03");
    // The header parser records the sender's byte order, so fragLength 26 and callId 9 come out
    // the same as they would from a little-endian sender.
    const rpc::PduHeader header = rpc::ParsePduHeader(pdu);
    EXPECT_TRUE(header.bigEndian);
    EXPECT_EQ(header.fragLength, 26);
    EXPECT_EQ(header.callId, 9u);
    const rpc::ResponseBody body = rpc::DecodeResponse(pdu);
    EXPECT_EQ(body.allocHint, 2u);
    // The stub's integers are also in the sender's order, so the status decoder is given the
    // header's bigEndian flag.
    EXPECT_EQ(rpc::printserver::DecodeStatusAnswer(body.stub, header.bigEndian), 3);
}

TEST(Pdu, HeadersOutsideTheProtocolAreRefused)
{
    // A valid 16-byte response header; each case changes one byte of a copy of it.
    const std::vector<BYTE> good = Hex("05 00 02 03 10 00 00 00 18 00 00 00 01 00 00 00");
    EXPECT_EQ(StatusOf([&] { rpc::ParsePduHeader(good); }), 0);
    const struct {
        const char* name;
        size_t offset;
        BYTE value;
    } cases[] = {
        {"version 4", 0, 4},
        {"minor version 2", 1, 2},
        {"EBCDIC characters", 4, 0x11},
        {"unknown integer order", 4, 0x20},
        {"fragment shorter than its header", 8, 0x0f},
        {"authentication trailer", 10, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = good;
        bytes[c.offset] = c.value;
        // Zeroing the high byte keeps the fragment length at exactly 0x0f, that is 15, one byte
        // short of the 16-byte header.
        if (c.offset == 8)
            bytes[9] = 0;
        EXPECT_EQ(StatusOf([&] { rpc::ParsePduHeader(bytes); }), static_cast<RPC_STATUS>(RPC_S_PROTOCOL_ERROR));
    }
    // Fifteen bytes are too few to hold a header at all, whatever they contain.
    EXPECT_EQ(StatusOf([&] { rpc::ParsePduHeader(std::span(good).first(15)); }),
              static_cast<RPC_STATUS>(RPC_S_PROTOCOL_ERROR));
}

TEST(Pdu, BodiesThatDoNotFitTheirFragmentAreRefused)
{
    rpc::BindAckBody ack;
    ack.maxXmitFrag = ack.maxRecvFrag = 4280;
    ack.secondaryAddress = "x";
    ack.results.push_back({});
    // A bind ack with a one-character address and one default result; each case damages one part
    // of a copy of it.
    const std::vector<BYTE> good = rpc::EncodeBindAck(1, ack);
    const struct {
        const char* name;
        std::function<void(std::vector<BYTE>&)> damage;
    } cases[] = {
        {"cut short",
         [](std::vector<BYTE>& b) {
             b.resize(b.size() - 4);
             // The length byte is rewritten to the new size, so this case fails because the body
             // no longer fits and not because the length differs from the byte count.
             b[8] = static_cast<BYTE>(b.size());
         }},
        {"address longer than the PDU", [](std::vector<BYTE>& b) { b[24] = 0xff; }},
        {"more results than the PDU holds", [](std::vector<BYTE>& b) { b[28] = 2; }},
        {"length other than the bytes", [](std::vector<BYTE>& b) { b[8] += 4; }},
        {"another type", [](std::vector<BYTE>& b) { b[2] = rpc::kPduBindNak; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = good;
        c.damage(bytes);
        EXPECT_EQ(StatusOf([&] { rpc::DecodeBindAck(bytes); }), static_cast<RPC_STATUS>(RPC_S_PROTOCOL_ERROR));
    }
}

TEST(Pdu, LongStubDataIsSplitAndJoined)
{
    std::vector<BYTE> stub(10000);
    for (size_t i = 0; i < stub.size(); ++i)
        stub[i] = static_cast<BYTE>(i * 7);
    // 10000 bytes of stub at a 4280-byte fragment limit need three fragments, each with its own
    // header and body fields.
    const auto fragments = rpc::SplitResponse(5, stub, 4280);
    ASSERT_EQ(fragments.size(), 3u);
    // The assembler is given a limit of exactly the stub's size, so joining all three pieces stays
    // within it.
    rpc::StubAssembler joined(stub.size(), RPC_X_BAD_STUB_DATA);
    for (size_t i = 0; i < fragments.size(); ++i) {
        const rpc::PduHeader header = rpc::ParsePduHeader(fragments[i]);
        EXPECT_LE(header.fragLength, 4280);
        // The first flag must appear only on fragment 0 and the last flag only on the final
        // fragment; the fragments in between carry neither.
        EXPECT_EQ((header.flags & rpc::PFC_FIRST_FRAG) != 0, i == 0);
        EXPECT_EQ((header.flags & rpc::PFC_LAST_FRAG) != 0, i + 1 == fragments.size());
        const rpc::ResponseBody body = rpc::DecodeResponse(fragments[i]);
        if (i + 1 < fragments.size()) {
            // Every fragment but the last must carry a stub length that is a multiple of 8; only
            // the final piece takes the remainder.
            EXPECT_EQ(body.stub.size() % 8, 0u);
        }
        joined.Add(body.stub);
    }
    EXPECT_EQ(joined.Take(), stub);

    // One byte beyond the limit is refused.
    rpc::StubAssembler limited(stub.size() - 1, RPC_X_BAD_STUB_DATA);
    // With a limit of 9999, adding the 10000-byte stub in one piece must raise the status given to
    // the assembler.
    EXPECT_EQ(StatusOf([&] { limited.Add(stub); }), static_cast<RPC_STATUS>(RPC_X_BAD_STUB_DATA));

    // An empty stub still makes one fragment, first and last.
    const auto empty = rpc::SplitRequest(1, 0, std::nullopt, {}, 4280);
    ASSERT_EQ(empty.size(), 1u);
    // Byte 3 is the flags byte, so the one fragment must carry both the first and the last flag.
    EXPECT_EQ(empty[0][3], rpc::PFC_FIRST_FRAG | rpc::PFC_LAST_FRAG);
}

} // namespace
