/*
 * Marshals the print server's request and answer bodies in both directions. Each encoder fills a
 * WireWriter and hands over its bytes. Each decoder reads through ndr::StubReader in the byte
 * order the PDU header named, taking the fields in the order the matching encoder wrote them, so
 * an encoder and its decoder must change together.
 */
#include "platform/rpc/print_server_ndr.h"

#include "platform/rpc/ndr.h"

namespace rpc::printserver {
namespace {

// The referent id of the first unique pointer of a body.
constexpr DWORD kFirstReferent = 0x00020000;

} // namespace

std::vector<BYTE> EncodeOpenSessionRequest(std::string_view computer, std::string_view user)
{
    WireWriter w;
    ndr::WriteString(w, computer);
    ndr::WriteString(w, user);
    return w.Take();
}

OpenSessionRequest DecodeOpenSessionRequest(std::span<const BYTE> stub, bool bigEndian)
{
    WireReader r = ndr::StubReader(stub, bigEndian);
    OpenSessionRequest request;
    request.computer = ndr::ReadString(r);
    request.user = ndr::ReadString(r);
    return request;
}

std::vector<BYTE> EncodeHandleRequest(const WireContextHandle& handle)
{
    WireWriter w;
    ndr::WriteContextHandle(w, handle);
    return w.Take();
}

WireContextHandle DecodeHandleRequest(std::span<const BYTE> stub, bool bigEndian)
{
    WireReader r = ndr::StubReader(stub, bigEndian);
    return ndr::ReadContextHandle(r);
}

std::vector<BYTE> EncodeStatusAnswer(SHORT status)
{
    WireWriter w;
    ndr::WriteShort(w, status);
    return w.Take();
}

SHORT DecodeStatusAnswer(std::span<const BYTE> stub, bool bigEndian)
{
    WireReader r = ndr::StubReader(stub, bigEndian);
    return ndr::ReadShort(r);
}

std::vector<BYTE> EncodeSessionAnswer(const SessionAnswer& answer)
{
    WireWriter w;
    ndr::WriteContextHandle(w, answer.handle);
    ndr::WriteShort(w, answer.status);
    return w.Take();
}

SessionAnswer DecodeSessionAnswer(std::span<const BYTE> stub, bool bigEndian)
{
    WireReader r = ndr::StubReader(stub, bigEndian);
    SessionAnswer answer;
    answer.handle = ndr::ReadContextHandle(r);
    answer.status = ndr::ReadShort(r);
    return answer;
}

std::vector<BYTE> EncodeSettingsAnswer(const SettingsAnswer& answer)
{
    WireWriter w;
    // Layout for a three-byte block: size 3, referent kFirstReferent, count 3, the three bytes,
    // then the status. For a null pointer the body holds only the size, a 0 referent and the
    // status.
    w.U32(answer.size);
    w.U32(answer.bytes ? kFirstReferent : 0);
    if (answer.bytes) {
        w.U32(static_cast<DWORD>(answer.bytes->size()));
        w.Bytes(*answer.bytes);
    }
    ndr::WriteShort(w, answer.status);
    return w.Take();
}

SettingsAnswer DecodeSettingsAnswer(std::span<const BYTE> stub, bool bigEndian)
{
    WireReader r = ndr::StubReader(stub, bigEndian);
    SettingsAnswer answer;
    answer.size = r.U32();
    const DWORD referent = r.U32();
    // Any nonzero referent counts as a present pointer. Its count must then equal the size that
    // was read before it.
    if (referent != 0) {
        const DWORD count = r.U32();
        if (count != answer.size)
            r.Fail();
        // Bytes(count) is read before the vector is built, so a count larger than what the stub
        // holds fails without allocating that much.
        const auto bytes = r.Bytes(count);
        answer.bytes.emplace(bytes.begin(), bytes.end());
    } else if (answer.size != 0) {
        r.Fail();
    }
    answer.status = ndr::ReadShort(r);
    return answer;
}

} // namespace rpc::printserver
