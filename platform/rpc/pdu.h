// The connection-oriented DCE/RPC PDUs the client and the server exchange:
// bind, bind_ack and bind_nak to agree on the interface and the transfer
// syntax, then request, response and fault for each call. Each PDU opens
// with a 16-byte header (version 5.0, type, flags, data representation,
// fragment length, authentication length 0, call id). Written
// little-endian with ASCII characters and IEEE floats; read in the byte
// order the header's data representation names.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/guid.h"
#include "platform/rpc/rpc.h"

namespace rpc {

enum PduType : BYTE {
    kPduRequest = 0,
    kPduResponse = 2,
    kPduFault = 3,
    kPduBind = 11,
    kPduBindAck = 12,
    kPduBindNak = 13,
};

enum PduFlags : BYTE {
    PFC_FIRST_FRAG = 0x01,
    PFC_LAST_FRAG = 0x02,
    PFC_DID_NOT_EXECUTE = 0x20,
    PFC_OBJECT_UUID = 0x80,
};

inline constexpr size_t kPduHeaderSize = 16;
inline constexpr size_t kRequestHeaderSize = 24;
inline constexpr size_t kResponseHeaderSize = 24;
// No peer may offer fragments smaller than this.
inline constexpr WORD kMinFragmentSize = 1432;

// An interface or transfer syntax: its id and version.
struct SyntaxId {
    GUID uuid{};
    WORD major = 0;
    WORD minor = 0;
    friend bool operator==(const SyntaxId&, const SyntaxId&) = default;
};

// NDR 2.0, the only transfer syntax spoken.
inline constexpr SyntaxId kNdrSyntax{
    {0x8a885d04, 0x1ceb, 0x11c9, {0x9f, 0xe8, 0x08, 0x00, 0x2b, 0x10, 0x48, 0x60}}, 2, 0};

struct PduHeader {
    BYTE type = 0;
    BYTE flags = 0;
    bool bigEndian = false;
    WORD fragLength = 0;
    DWORD callId = 0;
};

// Reads the first kPduHeaderSize bytes. RPC_S_PROTOCOL_ERROR unless the
// version is 5.0 (minor 0 or 1), the characters ASCII, the fragment length
// at least the header and no authentication trailer follows.
PduHeader ParsePduHeader(std::span<const BYTE> bytes);

// Results of a presentation context in bind_ack.
enum : WORD { kContextAccepted = 0, kContextUserRejected = 1, kContextProviderRejected = 2 };
// Reasons of a rejected context.
enum : WORD {
    kReasonNotSpecified = 0,
    kReasonAbstractSyntaxNotSupported = 1,
    kReasonTransferSyntaxesNotSupported = 2,
};
// Reasons of bind_nak.
enum : WORD {
    kNakNotSpecified = 0,
    kNakTemporaryCongestion = 1,
    kNakLocalLimitExceeded = 2,
    kNakProtocolVersionNotSupported = 4,
};

// Statuses a fault carries.
inline constexpr DWORD kNcaOpRangeError = 0x1C010002;
inline constexpr DWORD kNcaUnknownInterface = 0x1C010003;
inline constexpr DWORD kNcaProtocolError = 0x1C01000B;
inline constexpr DWORD kNcaContextMismatch = 0x1C00001A;
inline constexpr DWORD kNcaFaultCancel = 0x1C00000D;
inline constexpr DWORD kNcaFaultUnspecified = 0x1C000012;
inline constexpr DWORD kNcaRemoteNoMemory = 0x1C000018;

struct ContextElement {
    WORD contextId = 0;
    SyntaxId abstractSyntax;
    std::vector<SyntaxId> transferSyntaxes;
};

struct BindBody {
    WORD maxXmitFrag = 0;
    WORD maxRecvFrag = 0;
    DWORD assocGroupId = 0;
    std::vector<ContextElement> contexts;
};

struct ContextResult {
    WORD result = 0;
    WORD reason = 0;
    SyntaxId transferSyntax;
};

struct BindAckBody {
    WORD maxXmitFrag = 0;
    WORD maxRecvFrag = 0;
    DWORD assocGroupId = 0;
    // The server's secondary address, without its terminating zero.
    std::string secondaryAddress;
    std::vector<ContextResult> results;
};

struct BindNakBody {
    WORD reason = 0;
    // Protocol versions (major, minor) the server speaks.
    std::vector<std::pair<BYTE, BYTE>> versions;
};

// Request, response and fault fragments; stub points into the fragment.
struct RequestBody {
    DWORD allocHint = 0;
    WORD contextId = 0;
    WORD opnum = 0;
    std::optional<GUID> object;
    std::span<const BYTE> stub;
};

struct ResponseBody {
    DWORD allocHint = 0;
    WORD contextId = 0;
    BYTE cancelCount = 0;
    std::span<const BYTE> stub;
};

struct FaultBody {
    DWORD allocHint = 0;
    WORD contextId = 0;
    BYTE cancelCount = 0;
    DWORD status = 0;
};

std::vector<BYTE> EncodeBind(DWORD callId, const BindBody& body);
std::vector<BYTE> EncodeBindAck(DWORD callId, const BindAckBody& body);
std::vector<BYTE> EncodeBindNak(DWORD callId, const BindNakBody& body);
std::vector<BYTE> EncodeRequest(DWORD callId, BYTE flags, const RequestBody& body);
std::vector<BYTE> EncodeResponse(DWORD callId, BYTE flags, const ResponseBody& body);
std::vector<BYTE> EncodeFault(DWORD callId, BYTE flags, const FaultBody& body);

// Each takes a whole PDU, header included, whose header ParsePduHeader
// accepted and whose length is the header's fragment length; a body that
// does not fit that length raises RpcException(RPC_S_PROTOCOL_ERROR).
BindBody DecodeBind(std::span<const BYTE> pdu);
BindAckBody DecodeBindAck(std::span<const BYTE> pdu);
BindNakBody DecodeBindNak(std::span<const BYTE> pdu);
RequestBody DecodeRequest(std::span<const BYTE> pdu);
ResponseBody DecodeResponse(std::span<const BYTE> pdu);
FaultBody DecodeFault(std::span<const BYTE> pdu);

} // namespace rpc
