// Reading and writing the runtime's persisted forms on COM streams: fields
// little-endian, one by one, and payloads whose stated lengths are bounded
// before anything is allocated from them. Failures throw ImageError.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/com/stream.h"

namespace imagecore {

// Writes every byte at the stream's position; a short write is a failure.
void WriteAll(IStream* stream, std::span<const BYTE> bytes);
// Reads exactly count bytes; a stream that ends first is kBadImageData.
void ReadAll(IStream* stream, void* buffer, std::size_t count);
// Reads a payload of a stated length in chunks, so that a length larger
// than the stream costs no more memory than the bytes really there.
// Lengths above `limit` are refused (kImageTooLarge) without reading.
std::vector<BYTE> ReadPayload(IStream* stream, std::uint64_t length, std::uint64_t limit);

class FieldWriter {
public:
    void Word(WORD v);
    void Long(LONG v) { Dword(static_cast<DWORD>(v)); }
    void Dword(DWORD v);
    void Bytes(std::span<const BYTE> bytes);
    const std::vector<BYTE>& Data() const { return data_; }

private:
    std::vector<BYTE> data_;
};

class FieldReader {
public:
    explicit FieldReader(IStream* stream) : stream_(stream) {}
    WORD Word();
    LONG Long() { return static_cast<LONG>(Dword()); }
    DWORD Dword();

private:
    IStream* stream_;
};

} // namespace imagecore
