/*
 * Turns a call's stub data into request or response PDUs no longer than the fragment size agreed
 * with the peer, and reads PDUs off a stream one whole fragment at a time. Split walks the stub
 * data in pieces, sets the first and last flags and the allocation hint, and hands each piece to
 * an encoder lambda. StubPerFragment sets the size of those pieces. StubAssembler puts the stub
 * data of an answer back together under a hard byte limit.
 */
#include "platform/rpc/fragment.h"

#include <algorithm>

namespace rpc {
namespace {

// Stub data per fragment: what fits behind the header, in whole 8-byte
// units so every fragment but the last ends on NDR's widest alignment.
size_t StubPerFragment(WORD maxFragment, size_t header)
{
    if (maxFragment < kMinFragmentSize)
        throw RpcException(RPC_S_PROTOCOL_ERROR);
    // The 8-byte rounding gives, for example, 4256 bytes per fragment for a 4280-byte limit and a
    // 24-byte header. It gives 4248 when a 16-byte object GUID is added to that header.
    return (maxFragment - header) & ~size_t{7};
}

template <class Encode>
std::vector<std::vector<BYTE>> Split(std::span<const BYTE> stub, size_t perFragment, Encode encode)
{
    std::vector<std::vector<BYTE>> fragments;
    size_t offset = 0;
    // do-while, so that empty stub data still makes one fragment, carrying both PFC_FIRST_FRAG and
    // PFC_LAST_FRAG.
    do {
        // For example, 10000 bytes at 4256 per fragment go out as 4256, 4256 and 1488.
        const size_t length = std::min(perFragment, stub.size() - offset);
        BYTE flags = 0;
        if (offset == 0)
            flags |= PFC_FIRST_FRAG;
        if (offset + length == stub.size())
            flags |= PFC_LAST_FRAG;
        // The hint counts what is still to come, this fragment included.
        const DWORD allocHint = static_cast<DWORD>(std::min<size_t>(stub.size() - offset, 0xFFFFFFFFu));
        fragments.push_back(encode(flags, allocHint, stub.subspan(offset, length)));
        offset += length;
    } while (offset < stub.size());
    return fragments;
}

} // namespace

Fragment ReadFragment(SocketStream& stream, WORD maxLength, Deadline deadline)
{
    Fragment fragment;
    fragment.bytes.resize(kPduHeaderSize);
    // Only the fixed header is read first, to learn the length. The length check below runs before
    // the resize, so a peer cannot make this allocate past maxLength.
    stream.Read(fragment.bytes, deadline);
    fragment.header = ParsePduHeader(fragment.bytes);
    if (fragment.header.fragLength > maxLength)
        throw RpcException(RPC_S_PROTOCOL_ERROR);
    // ParsePduHeader has refused lengths below the header size, so the subspan below never starts
    // past the end.
    fragment.bytes.resize(fragment.header.fragLength);
    stream.Read(std::span(fragment.bytes).subspan(kPduHeaderSize), deadline);
    return fragment;
}

std::vector<std::vector<BYTE>> SplitRequest(DWORD callId, WORD opnum, const std::optional<GUID>& object,
                                            std::span<const BYTE> stub, WORD maxFragment)
{
    // An object GUID lengthens every request header by 16 bytes, which leaves less stub data per
    // fragment.
    const size_t header = kRequestHeaderSize + (object ? sizeof(GUID) : 0);
    return Split(stub, StubPerFragment(maxFragment, header), [&](BYTE flags, DWORD hint, std::span<const BYTE> part) {
        RequestBody body;
        body.allocHint = hint;
        body.opnum = opnum;
        body.object = object;
        body.stub = part;
        return EncodeRequest(callId, flags, body);
    });
}

std::vector<std::vector<BYTE>> SplitResponse(DWORD callId, std::span<const BYTE> stub, WORD maxFragment)
{
    return Split(stub, StubPerFragment(maxFragment, kResponseHeaderSize),
                 [&](BYTE flags, DWORD hint, std::span<const BYTE> part) {
                     ResponseBody body;
                     body.allocHint = hint;
                     body.stub = part;
                     return EncodeResponse(callId, flags, body);
                 });
}

void StubAssembler::Add(std::span<const BYTE> stub)
{
    // The test is written as limit minus what is held, which cannot wrap because bytes_ never
    // grows past limit_. It throws before inserting, so nothing beyond the limit is ever stored.
    if (stub.size() > limit_ - bytes_.size())
        throw RpcException(limitStatus_);
    bytes_.insert(bytes_.end(), stub.begin(), stub.end());
}

} // namespace rpc
