/*
 * Encodes and decodes the connection-oriented PDUs: a 16-byte header followed by a bind, bind_ack,
 * bind_nak, request, response or fault body. Each encoder opens with StartPdu and closes with
 * FinishPdu, which patches the real length into the header. Encoders always write the
 * little-endian data representation. Each decoder goes through BodyReader, which checks the type
 * and the length and then reads in whatever byte order the sender's header names. A malformed PDU
 * raises RpcException(RPC_S_PROTOCOL_ERROR).
 */
#include "platform/rpc/pdu.h"

#include "platform/rpc/wire.h"

namespace rpc {
namespace {

constexpr BYTE kVersion = 5;
constexpr BYTE kVersionMinor = 0;
// Little-endian integers, ASCII characters; IEEE floats.
constexpr BYTE kDataRepresentation[4] = {0x10, 0x00, 0x00, 0x00};
// The 16-bit fragment length sits at bytes 8 and 9 of the header. FinishPdu patches it there, and
// ParsePduHeader reads it from there.
constexpr size_t kFragLengthOffset = 8;
constexpr size_t kHeaderSize = 16;

[[noreturn]] void ProtocolError()
{
    throw RpcException(RPC_S_PROTOCOL_ERROR);
}

WireWriter StartPdu(BYTE type, BYTE flags, DWORD callId)
{
    // The header is written in pieces of a byte or two: its room is taken
    // at once.
    WireWriter w;
    w.Reserve(kHeaderSize);
    w.U8(kVersion);
    w.U8(kVersionMinor);
    w.U8(type);
    w.U8(flags);
    w.Bytes(kDataRepresentation);
    w.U16(0); // fragment length, patched by FinishPdu
    w.U16(0); // no authentication
    w.U32(callId);
    return w;
}

std::vector<BYTE> FinishPdu(WireWriter& w)
{
    // The length field has only 16 bits, so a longer PDU raises an exception rather than being
    // sent with a truncated length.
    if (w.Size() > 0xFFFF)
        throw RpcException(RPC_S_OUT_OF_RESOURCES);
    // This runs after the whole body has been written, so the length covers header and body.
    w.PatchU16(kFragLengthOffset, static_cast<WORD>(w.Size()));
    return w.Take();
}

void WriteSyntax(WireWriter& w, const SyntaxId& syntax)
{
    // Major then minor as two 16-bit halves. In the little-endian order this writer uses, that is
    // the same four bytes as the 32-bit value ReadSyntax splits.
    w.Guid(syntax.uuid);
    w.U16(syntax.major);
    w.U16(syntax.minor);
}

SyntaxId ReadSyntax(WireReader& r)
{
    SyntaxId syntax;
    syntax.uuid = r.Guid();
    // One 32-bit version: the major version in its low half.
    const DWORD version = r.U32();
    // For example, version 0x00000001 gives major 1, minor 0.
    syntax.major = static_cast<WORD>(version);
    syntax.minor = static_cast<WORD>(version >> 16);
    return syntax;
}

// A reader of the body behind the header, in the sender's byte order.
WireReader BodyReader(std::span<const BYTE> pdu, BYTE type)
{
    const PduHeader header = ParsePduHeader(pdu);
    // The length must equal exactly the bytes handed in, so a decoder never reads into a following
    // PDU and trailing bytes are refused.
    if (header.type != type || header.fragLength != pdu.size())
        ProtocolError();
    WireReader r(pdu, header.bigEndian, RPC_S_PROTOCOL_ERROR);
    r.Skip(kPduHeaderSize);
    return r;
}

} // namespace

PduHeader ParsePduHeader(std::span<const BYTE> bytes)
{
    if (bytes.size() < kPduHeaderSize)
        ProtocolError();
    // Only version 5 is accepted, with minor version 0 or 1.
    if (bytes[0] != kVersion || bytes[1] > 1)
        ProtocolError();
    // The high nibble of data-representation byte 0 gives the integer order (1 little-endian, 0
    // big-endian). The low nibble gives the character set, and only 0 (ASCII) is accepted.
    const BYTE integers = bytes[4] >> 4;
    const BYTE characters = bytes[4] & 0x0F;
    if (integers > 1 || characters != 0)
        ProtocolError();
    PduHeader header;
    header.type = bytes[2];
    header.flags = bytes[3];
    header.bigEndian = integers == 0;
    // The fragment length and call id are read in the sender's byte order.
    WireReader r(bytes.first(kPduHeaderSize), header.bigEndian, RPC_S_PROTOCOL_ERROR);
    r.Skip(kFragLengthOffset);
    header.fragLength = r.U16();
    const WORD authLength = r.U16();
    header.callId = r.U32();
    // Lengths below the header size are refused, so callers can take the body as a subspan.
    // Authenticated PDUs are refused too.
    if (header.fragLength < kPduHeaderSize || authLength != 0)
        ProtocolError();
    return header;
}

std::vector<BYTE> EncodeBind(DWORD callId, const BindBody& body)
{
    WireWriter w = StartPdu(kPduBind, PFC_FIRST_FRAG | PFC_LAST_FRAG, callId);
    w.U16(body.maxXmitFrag);
    w.U16(body.maxRecvFrag);
    w.U32(body.assocGroupId);
    // Counts go out as a single byte, so more than 255 contexts or transfer syntaxes would not fit
    // the field.
    w.U8(static_cast<BYTE>(body.contexts.size()));
    w.U8(0);
    w.U16(0);
    for (const ContextElement& c : body.contexts) {
        w.U16(c.contextId);
        w.U8(static_cast<BYTE>(c.transferSyntaxes.size()));
        w.U8(0);
        WriteSyntax(w, c.abstractSyntax);
        for (const SyntaxId& t : c.transferSyntaxes)
            WriteSyntax(w, t);
    }
    return FinishPdu(w);
}

std::vector<BYTE> EncodeBindAck(DWORD callId, const BindAckBody& body)
{
    WireWriter w = StartPdu(kPduBindAck, PFC_FIRST_FRAG | PFC_LAST_FRAG, callId);
    w.U16(body.maxXmitFrag);
    w.U16(body.maxRecvFrag);
    w.U32(body.assocGroupId);
    // The secondary address length counts the terminating zero, and the field is then padded to a
    // 4-byte boundary before the results.
    w.U16(static_cast<WORD>(body.secondaryAddress.size() + 1));
    w.Bytes({reinterpret_cast<const BYTE*>(body.secondaryAddress.c_str()), body.secondaryAddress.size() + 1});
    w.Align(4);
    w.U8(static_cast<BYTE>(body.results.size()));
    w.U8(0);
    w.U16(0);
    for (const ContextResult& result : body.results) {
        w.U16(result.result);
        w.U16(result.reason);
        WriteSyntax(w, result.transferSyntax);
    }
    return FinishPdu(w);
}

std::vector<BYTE> EncodeBindNak(DWORD callId, const BindNakBody& body)
{
    WireWriter w = StartPdu(kPduBindNak, PFC_FIRST_FRAG | PFC_LAST_FRAG, callId);
    w.U16(body.reason);
    w.U8(static_cast<BYTE>(body.versions.size()));
    for (const auto& [major, minor] : body.versions) {
        w.U8(major);
        w.U8(minor);
    }
    return FinishPdu(w);
}

std::vector<BYTE> EncodeRequest(DWORD callId, BYTE flags, const RequestBody& body)
{
    // The object flag follows body.object, whatever flags the caller passed.
    if (body.object)
        flags |= PFC_OBJECT_UUID;
    WireWriter w = StartPdu(kPduRequest, flags, callId);
    w.U32(body.allocHint);
    w.U16(body.contextId);
    w.U16(body.opnum);
    if (body.object)
        w.Guid(*body.object);
    w.Bytes(body.stub);
    return FinishPdu(w);
}

std::vector<BYTE> EncodeResponse(DWORD callId, BYTE flags, const ResponseBody& body)
{
    WireWriter w = StartPdu(kPduResponse, flags, callId);
    w.U32(body.allocHint);
    w.U16(body.contextId);
    w.U8(body.cancelCount);
    w.U8(0);
    w.Bytes(body.stub);
    return FinishPdu(w);
}

std::vector<BYTE> EncodeFault(DWORD callId, BYTE flags, const FaultBody& body)
{
    WireWriter w = StartPdu(kPduFault, flags, callId);
    w.U32(body.allocHint);
    w.U16(body.contextId);
    w.U8(body.cancelCount);
    w.U8(0);
    w.U32(body.status);
    // Reserved field, always zero.
    w.U32(0);
    return FinishPdu(w);
}

BindBody DecodeBind(std::span<const BYTE> pdu)
{
    WireReader r = BodyReader(pdu, kPduBind);
    BindBody body;
    body.maxXmitFrag = r.U16();
    body.maxRecvFrag = r.U16();
    body.assocGroupId = r.U32();
    const BYTE count = r.U8();
    r.Skip(3);
    // Counts come from the peer. Data shorter than they claim runs the reader out, and it raises
    // RPC_S_PROTOCOL_ERROR.
    for (BYTE i = 0; i < count; ++i) {
        ContextElement c;
        c.contextId = r.U16();
        const BYTE transfers = r.U8();
        r.Skip(1);
        c.abstractSyntax = ReadSyntax(r);
        for (BYTE t = 0; t < transfers; ++t)
            c.transferSyntaxes.push_back(ReadSyntax(r));
        body.contexts.push_back(std::move(c));
    }
    return body;
}

BindAckBody DecodeBindAck(std::span<const BYTE> pdu)
{
    WireReader r = BodyReader(pdu, kPduBindAck);
    BindAckBody body;
    body.maxXmitFrag = r.U16();
    body.maxRecvFrag = r.U16();
    body.assocGroupId = r.U32();
    const WORD addressLength = r.U16();
    const auto address = r.Bytes(addressLength);
    body.secondaryAddress.assign(address.begin(), address.end());
    // At most one trailing zero is stripped, so the address keeps any other bytes exactly as sent.
    if (!body.secondaryAddress.empty() && body.secondaryAddress.back() == '\0')
        body.secondaryAddress.pop_back();
    r.Align(4);
    const BYTE count = r.U8();
    r.Skip(3);
    for (BYTE i = 0; i < count; ++i) {
        ContextResult result;
        result.result = r.U16();
        result.reason = r.U16();
        result.transferSyntax = ReadSyntax(r);
        body.results.push_back(result);
    }
    return body;
}

BindNakBody DecodeBindNak(std::span<const BYTE> pdu)
{
    WireReader r = BodyReader(pdu, kPduBindNak);
    BindNakBody body;
    body.reason = r.U16();
    // The list of versions is optional: a bare reason is a whole bind_nak.
    if (r.Left() == 0)
        return body;
    const BYTE count = r.U8();
    for (BYTE i = 0; i < count; ++i) {
        const BYTE major = r.U8();
        body.versions.emplace_back(major, r.U8());
    }
    return body;
}

RequestBody DecodeRequest(std::span<const BYTE> pdu)
{
    WireReader r = BodyReader(pdu, kPduRequest);
    RequestBody body;
    body.allocHint = r.U32();
    body.contextId = r.U16();
    body.opnum = r.U16();
    // The flags byte is at index 3 of the header; PFC_OBJECT_UUID there means a 16-byte GUID comes
    // before the stub data.
    if (pdu[3] & PFC_OBJECT_UUID)
        body.object = r.Guid();
    // Whatever follows the fixed fields is stub data. It refers to the bytes of pdu, which must
    // outlive the body.
    body.stub = r.Bytes(r.Left());
    return body;
}

ResponseBody DecodeResponse(std::span<const BYTE> pdu)
{
    WireReader r = BodyReader(pdu, kPduResponse);
    ResponseBody body;
    body.allocHint = r.U32();
    body.contextId = r.U16();
    body.cancelCount = r.U8();
    // Reserved byte.
    r.Skip(1);
    body.stub = r.Bytes(r.Left());
    return body;
}

FaultBody DecodeFault(std::span<const BYTE> pdu)
{
    WireReader r = BodyReader(pdu, kPduFault);
    FaultBody body;
    body.allocHint = r.U32();
    body.contextId = r.U16();
    body.cancelCount = r.U8();
    r.Skip(1);
    // The status stays as the sender sent it. StatusOfFault maps nca codes to Win32.
    body.status = r.U32();
    return body;
}

} // namespace rpc
