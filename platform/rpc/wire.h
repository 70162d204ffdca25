// Reading and writing the integers of PDUs and NDR bodies. Bodies are
// written little-endian; a reader takes the byte order the sender's data
// representation names. Alignment counts from the start of the buffer, as
// NDR counts it from the start of the stub data.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/com/guid.h"
#include "platform/rpc/rpc.h"

namespace rpc {

class WireWriter {
public:
    void U8(BYTE value) { bytes_.push_back(value); }
    void U16(WORD value);
    void U32(DWORD value);
    void Guid(const GUID& guid);
    void Bytes(std::span<const BYTE> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    // Room for count bytes in all, so that writing that far allocates no more.
    void Reserve(size_t count) { bytes_.reserve(count); }
    // Zeros up to the next multiple of n.
    void Align(size_t n);
    // Writes value at an earlier offset (a length known only at the end).
    void PatchU16(size_t offset, WORD value);

    size_t Size() const { return bytes_.size(); }
    const std::vector<BYTE>& Bytes() const { return bytes_; }
    std::vector<BYTE> Take() { return std::move(bytes_); }

private:
    std::vector<BYTE> bytes_;
};

// Every read past the end raises RpcException(shortStatus).
class WireReader {
public:
    WireReader(std::span<const BYTE> bytes, bool bigEndian, RPC_STATUS shortStatus)
        : bytes_(bytes), bigEndian_(bigEndian), shortStatus_(shortStatus)
    {
    }

    BYTE U8();
    WORD U16();
    DWORD U32();
    GUID Guid();
    std::span<const BYTE> Bytes(size_t count);
    void Skip(size_t count) { Bytes(count); }
    // Skips to the next multiple of n; the padding must be there.
    void Align(size_t n);

    size_t Position() const { return pos_; }
    size_t Left() const { return bytes_.size() - pos_; }
    bool BigEndian() const { return bigEndian_; }
    [[noreturn]] void Fail() const { throw RpcException(shortStatus_); }

private:
    std::span<const BYTE> bytes_;
    size_t pos_ = 0;
    bool bigEndian_;
    RPC_STATUS shortStatus_;
};

} // namespace rpc
