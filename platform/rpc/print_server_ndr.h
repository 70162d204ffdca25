// The print server's remote interface: its id and endpoint, and the NDR
// bodies of its four procedures (little-endian NDR 2.0), both ways.
//
//   0 Ping:             request empty; answer the status
//   1 OpenSession:      request the computer and the user name, each a
//                       conformant varying narrow string; answer the
//                       20-byte context handle and the status
//   2 CloseSession:     request the handle; answer the handle (emptied
//                       when closed) and the status
//   3 GetPrintSettings: request the handle; answer the block's 32-bit size,
//                       the referent of its pointer (0 for none), the
//                       conformant count and the bytes, then the status
//
// Each status is a 16-bit signed value, 0 for success. The decoders take
// outside input: they raise RpcException(RPC_X_BAD_STUB_DATA) for a body
// that is short or not of its form, and allocate only after the bytes were
// found present.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rpc/context_handle.h"
#include "platform/rpc/pdu.h"

namespace rpc::printserver {

inline constexpr SyntaxId kInterface{
    {0xcbd6fc30, 0x587f, 0x11d4, {0x9a, 0x72, 0x00, 0x80, 0xc8, 0xba, 0xd7, 0xd8}}, 1, 0};
inline constexpr const WCHAR* kProtSeq = u"ncacn_np";
inline constexpr const WCHAR* kEndpoint = u"\\pipe\\kw_rastelo";

enum Procedure : WORD {
    kPing = 0,
    kOpenSession = 1,
    kCloseSession = 2,
    kGetPrintSettings = 3,
};
inline constexpr WORD kProcedureCount = 4;

// The most stub data each answer can carry, with room for padding a server
// may add to a multiple of 8 bytes: a status; a context handle and a status;
// the block's size, its pointer and count, its bytes and a status.
inline constexpr size_t kMaxStatusAnswer = 8;
inline constexpr size_t kMaxSessionAnswer = 32;
constexpr size_t MaxSettingsAnswer(size_t maxBlockBytes)
{
    return maxBlockBytes > SIZE_MAX - 24 ? SIZE_MAX : 24 + maxBlockBytes;
}

struct OpenSessionRequest {
    std::string computer;
    std::string user;
};

// The answer of OpenSession and CloseSession.
struct SessionAnswer {
    WireContextHandle handle;
    SHORT status = 0;
};

struct SettingsAnswer {
    DWORD size = 0;
    // Empty for a null pointer.
    std::optional<std::vector<BYTE>> bytes;
    SHORT status = 0;
};

std::vector<BYTE> EncodeOpenSessionRequest(std::string_view computer, std::string_view user);
OpenSessionRequest DecodeOpenSessionRequest(std::span<const BYTE> stub, bool bigEndian);

// CloseSession and GetPrintSettings send the handle alone.
std::vector<BYTE> EncodeHandleRequest(const WireContextHandle& handle);
WireContextHandle DecodeHandleRequest(std::span<const BYTE> stub, bool bigEndian);

std::vector<BYTE> EncodeStatusAnswer(SHORT status);
SHORT DecodeStatusAnswer(std::span<const BYTE> stub, bool bigEndian);

std::vector<BYTE> EncodeSessionAnswer(const SessionAnswer& answer);
SessionAnswer DecodeSessionAnswer(std::span<const BYTE> stub, bool bigEndian);

// Writes size as given, so a test can make the lying forms the station
// must refuse.
std::vector<BYTE> EncodeSettingsAnswer(const SettingsAnswer& answer);
// Refuses a conformant count other than the size, and a null pointer with a
// size other than 0: the size would claim bytes that are not there.
SettingsAnswer DecodeSettingsAnswer(std::span<const BYTE> stub, bool bigEndian);

} // namespace rpc::printserver
