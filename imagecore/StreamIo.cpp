/*
 * Moves bytes between COM streams and memory. WriteAll and ReadAll loop over Write and Read in
 * chunks of at most 2^24 bytes until every byte has gone through, and ReadPayload reads a stated
 * length through ReadAll in 1 MiB pieces. FieldWriter collects little-endian fields in a vector
 * for a later WriteAll, while FieldReader reads each field directly from its stream.
 */
#include "imagecore/StreamIo.h"

#include <algorithm>

#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"

namespace imagecore {

void WriteAll(IStream* stream, std::span<const BYTE> bytes)
{
    while (!bytes.empty()) {
        // The 2^24 cap keeps each count within the ULONG that Write takes.
        const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 24));
        ULONG written = 0;
        const HRESULT hr = stream->Write(bytes.data(), chunk, &written);
        Check(hr, "writing to the stream");
        // A successful write of zero bytes would loop forever, so it counts as a full medium.
        if (written == 0)
            throw ImageError(STG_E_MEDIUMFULL, "the stream took no more bytes");
        // The min keeps a stream that reports more than it was given from moving the span past its
        // end.
        bytes = bytes.subspan(std::min<std::size_t>(written, chunk));
    }
}

void ReadAll(IStream* stream, void* buffer, std::size_t count)
{
    auto* out = static_cast<BYTE*>(buffer);
    while (count > 0) {
        const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(count, 1u << 24));
        ULONG got = 0;
        Check(stream->Read(out, chunk, &got), "reading the stream");
        // A count above the chunk would overrun the buffer and wrap count, so it is refused in the
        // same way as an early end.
        if (got == 0 || got > chunk)
            throw ImageError(kBadImageData, "the stream ends early");
        out += got;
        count -= got;
    }
}

std::vector<BYTE> ReadPayload(IStream* stream, std::uint64_t length, std::uint64_t limit)
{
    if (length > limit)
        throw ImageError(kImageTooLarge, "stated length beyond the limit");
    constexpr std::size_t kChunk = 1u << 20;
    std::vector<BYTE> data;
    while (data.size() < length) {
        // Memory grows only one chunk ahead of the bytes actually read: a stated 1 GiB on a
        // 10-byte stream fails in ReadAll after allocating 1 MiB.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, length - data.size()));
        const std::size_t at = data.size();
        data.resize(at + n);
        ReadAll(stream, data.data() + at, n);
    }
    return data;
}

void FieldWriter::Word(WORD v)
{
    data_.push_back(static_cast<BYTE>(v));
    data_.push_back(static_cast<BYTE>(v >> 8));
}

void FieldWriter::Dword(DWORD v)
{
    for (int i = 0; i < 4; ++i)
        data_.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void FieldWriter::Bytes(std::span<const BYTE> bytes)
{
    data_.insert(data_.end(), bytes.begin(), bytes.end());
}

WORD FieldReader::Word()
{
    BYTE b[2];
    ReadAll(stream_, b, sizeof b);
    // Low byte first: the bytes 0x34, 0x12 give 0x1234.
    return static_cast<WORD>(b[0] | (b[1] << 8));
}

DWORD FieldReader::Dword()
{
    BYTE b[4];
    ReadAll(stream_, b, sizeof b);
    return DWORD{b[0]} | (DWORD{b[1]} << 8) | (DWORD{b[2]} << 16) | (DWORD{b[3]} << 24);
}

} // namespace imagecore
