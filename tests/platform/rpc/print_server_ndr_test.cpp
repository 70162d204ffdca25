/*
 * Checks the NDR bodies of the print server's four procedures in three ways. Each encoder's output
 * is compared with bytes written out by hand, and each decoder must give back what its encoder
 * wrote; one big-endian body is decoded as well. Malformed bodies must fail with
 * RPC_X_BAD_STUB_DATA. Expected bytes are written as hexadecimal text for Hex, and both sides are
 * compared as HexText so that a mismatch prints as hex. kHandle and kHandleBytes pair a context
 * handle with its wire form and are shared by several cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rpc/print_server_ndr.h"
#include "support/rpc_status.h"
#include "wire_bytes.h"

namespace {

namespace ps = rpc::printserver;

// A handle whose leading word is 0 and whose UUID has a different byte in every position, so a
// field written in the wrong order or byte order cannot match.
const rpc::WireContextHandle kHandle{0, {0x11223344, 0x5566, 0x7788, {0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff, 0x00}}};
// The little-endian wire form: the zero word, then the UUID's first three fields byte-reversed
// (0x11223344 becomes 44 33 22 11), then its last eight bytes as they stand.
const char* kHandleBytes = "00 00 00 00 44 33 22 11 66 55 88 77 99 aa bb cc dd ee ff 00";

TEST(PrintServerBodies, WireFormsOfTheFourProcedures)
{
    // Worked examples: -2 encodes as the two bytes fe ff. "PC1" has three characters plus a zero,
    // so both counts are 4 and its 16 bytes already end on a multiple of 4. "ST" has counts of 3
    // and ends after 15 bytes, so one zero byte pads before the empty string, whose counts are 1
    // for its lone zero. A null settings block drops the count and bytes, leaving the size, a zero
    // referent and the status.
    const struct {
        const char* name;
        std::vector<BYTE> encoded;
        std::string expected;
    } cases[] = {
        {"Ping answer", ps::EncodeStatusAnswer(-2), "fe ff"},
        // Each string: maximum count, offset 0, actual count, characters
        // and zero; the second starts on a multiple of 4.
        {"OpenSession request", ps::EncodeOpenSessionRequest("PC1", "bob"),
         "04 00 00 00 00 00 00 00 04 00 00 00 50 43 31 00 04 00 00 00 00 00 00 00 04 00 00 00 62 6f 62 00"},
        {"OpenSession request, padded", ps::EncodeOpenSessionRequest("ST", ""),
         "03 00 00 00 00 00 00 00 03 00 00 00 53 54 00 00 01 00 00 00 00 00 00 00 01 00 00 00 00"},
        {"OpenSession answer", ps::EncodeSessionAnswer({kHandle, 0}), std::string(kHandleBytes) + " 00 00"},
        {"CloseSession request", ps::EncodeHandleRequest(kHandle), kHandleBytes},
        {"CloseSession answer, emptied", ps::EncodeSessionAnswer({{}, 0}),
         "00 00 00 00 00000000 0000 0000 0000 000000000000 00 00"},
        // Size, referent, conformant count, bytes, padding to 2, status.
        {"GetPrintSettings answer", ps::EncodeSettingsAnswer({3, std::vector<BYTE>{1, 2, 3}, 0}),
         "03 00 00 00 00 00 02 00 03 00 00 00 01 02 03 00 00 00"},
        {"GetPrintSettings answer, no block", ps::EncodeSettingsAnswer({0, std::nullopt, 5}),
         "00 00 00 00 00 00 00 00 05 00"},
    };
    // SCOPED_TRACE names the failing case, and converting both sides with HexText makes gtest
    // print any difference as readable hex.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HexText(c.encoded), HexText(Hex(c.expected)));
    }
}

TEST(PrintServerBodies, DecodedAsEncoded)
{
    // The false argument selects little-endian input, the byte order the encoders write.
    const ps::OpenSessionRequest open = ps::DecodeOpenSessionRequest(ps::EncodeOpenSessionRequest("PC1", "bob"), false);
    EXPECT_EQ(open.computer, "PC1");
    EXPECT_EQ(open.user, "bob");
    EXPECT_EQ(ps::DecodeHandleRequest(ps::EncodeHandleRequest(kHandle), false), kHandle);
    const ps::SessionAnswer session = ps::DecodeSessionAnswer(ps::EncodeSessionAnswer({kHandle, 7}), false);
    EXPECT_EQ(session.handle, kHandle);
    EXPECT_EQ(session.status, 7);
    const ps::SettingsAnswer settings =
        ps::DecodeSettingsAnswer(ps::EncodeSettingsAnswer({4, std::vector<BYTE>{9, 8, 7, 6}, -1}), false);
    EXPECT_EQ(settings.size, 4u);
    EXPECT_EQ(settings.bytes, (std::vector<BYTE>{9, 8, 7, 6}));
    EXPECT_EQ(settings.status, -1);
    // Big-endian: the counts and the status in that order.
    const ps::SettingsAnswer big =
        ps::DecodeSettingsAnswer(Hex("00 00 00 02 00 02 00 00 00 00 00 02 aa bb ff fe"), true);
    // Reading the body: size 00 00 00 02, a nonzero referent, count 2, the bytes aa bb, then ff
    // fe, which read big-endian is -2.
    EXPECT_EQ(big.bytes, (std::vector<BYTE>{0xaa, 0xbb}));
    EXPECT_EQ(big.status, -2);
}

// Each body breaks one rule of its form, and the decoder must end with RPC_X_BAD_STUB_DATA;
// std::function lets decoders with different result types share one table.
TEST(PrintServerBodies, BodiesNotOfTheirFormAreRefused)
{
    // For instance, the count-beyond-body case claims 0x7fffffff bytes with only two present, and
    // the zero-inside case has counts of 3 but a zero right after its one character.
    const struct {
        const char* name;
        std::function<void(std::span<const BYTE>)> decode;
        std::string bytes;
    } cases[] = {
        {"settings: count other than the size", [](auto b) { ps::DecodeSettingsAnswer(b, false); },
         "03 00 00 00 00 00 02 00 02 00 00 00 01 02 00 00"},
        {"settings: null block with a size", [](auto b) { ps::DecodeSettingsAnswer(b, false); },
         "03 00 00 00 00 00 00 00 00 00"},
        {"settings: count beyond the body", [](auto b) { ps::DecodeSettingsAnswer(b, false); },
         "ff ff ff 7f 00 00 02 00 ff ff ff 7f 01 02"},
        {"settings: no status", [](auto b) { ps::DecodeSettingsAnswer(b, false); },
         "01 00 00 00 00 00 02 00 01 00 00 00 01"},
        {"status cut", [](auto b) { ps::DecodeStatusAnswer(b, false); }, "01"},
        {"session: handle cut", [](auto b) { ps::DecodeSessionAnswer(b, false); }, "00 00 00 00 44 33"},
        {"string: offset not 0", [](auto b) { ps::DecodeOpenSessionRequest(b, false); },
         "02 00 00 00 01 00 00 00 01 00 00 00 41 00 00 00"},
        {"string: actual above maximum", [](auto b) { ps::DecodeOpenSessionRequest(b, false); },
         "01 00 00 00 00 00 00 00 02 00 00 00 41 00"},
        {"string: actual count 0", [](auto b) { ps::DecodeOpenSessionRequest(b, false); },
         "01 00 00 00 00 00 00 00 00 00 00 00"},
        {"string: no terminator", [](auto b) { ps::DecodeOpenSessionRequest(b, false); },
         "02 00 00 00 00 00 00 00 02 00 00 00 41 42"},
        {"string: zero inside", [](auto b) { ps::DecodeOpenSessionRequest(b, false); },
         "03 00 00 00 00 00 00 00 03 00 00 00 41 00 00 00"},
        {"string: characters beyond the body", [](auto b) { ps::DecodeOpenSessionRequest(b, false); },
         "00 00 00 10 00 00 00 00 00 00 00 10 41"},
        {"second string missing", [](auto b) { ps::DecodeOpenSessionRequest(b, false); },
         "02 00 00 00 00 00 00 00 02 00 00 00 41 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> bytes = Hex(c.bytes);
        EXPECT_EQ(StatusOf([&] { c.decode(bytes); }), static_cast<RPC_STATUS>(RPC_X_BAD_STUB_DATA));
    }
}

} // namespace
