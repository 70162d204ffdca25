#include "imagecore/ImageCompleteness.h"

#include <array>
#include <cstring>

#include "imagecore/ImageCodec.h"
#include "imagecore/ImageError.h"
#include "imagecore/TiffCodec.h"
#include "oztImage/BitmapFormats.h"
#include "platform/win32/hresult.h"

namespace imagecore {

namespace {

// The end of the data before the file's structure is complete: a read
// failure when there was one, else a cut file.
[[noreturn]] void ThrowCut(ByteSource& source, const char* what)
{
    if (FAILED(source.ReadFailure()))
        throw ImageError(source.ReadFailure(), "reading the file");
    ThrowBadData(what);
}

// Reads a source forward through a buffer, so that walking the entropy-coded
// data of a large JPEG costs a few large reads.
class ForwardReader {
public:
    explicit ForwardReader(ByteSource& source) : source_(source) {}

    // The next byte, or -1 at the end of the data.
    int Next()
    {
        if (at_ == have_ && !Fill())
            return -1;
        return buffer_[at_++];
    }

    // Moves past the next 0xFF byte; false at the end of the data.
    bool SkipToFF()
    {
        for (;;) {
            if (at_ == have_ && !Fill())
                return false;
            const void* found = std::memchr(buffer_.data() + at_, 0xFF, have_ - at_);
            if (found) {
                at_ = static_cast<std::size_t>(static_cast<const BYTE*>(found) - buffer_.data()) + 1;
                return true;
            }
            at_ = have_;
        }
    }

    // Moves count bytes on; false when the data ends first.
    bool Skip(std::uint64_t count)
    {
        const std::size_t inBuffer = have_ - at_;
        if (count <= inBuffer) {
            at_ += static_cast<std::size_t>(count);
            return true;
        }
        const std::uint64_t target = source_.Position() + (count - inBuffer);
        at_ = have_ = 0;
        return target <= source_.Size() && source_.Seek(target);
    }

private:
    bool Fill()
    {
        have_ = source_.Read(buffer_.data(), buffer_.size());
        at_ = 0;
        return have_ > 0;
    }

    ByteSource& source_;
    std::array<BYTE, 64 * 1024> buffer_{};
    std::size_t at_ = 0;
    std::size_t have_ = 0;
};

constexpr int kJpegSoi = 0xD8;
constexpr int kJpegEoi = 0xD9;
constexpr int kJpegSos = 0xDA;
constexpr int kJpegTem = 0x01;

bool IsRestart(int marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// The marker that ends the entropy-coded data of a scan: 0xFF 0x00 is a
// coded 0xFF, 0xFF fill bytes may come before a marker, and restart markers
// belong to the scan. -1 when the data ends first.
int MarkerAfterScan(ForwardReader& in)
{
    for (;;) {
        if (!in.SkipToFF())
            return -1;
        int code = in.Next();
        while (code == 0xFF)
            code = in.Next();
        if (code < 0)
            return -1;
        if (code != 0x00 && !IsRestart(code))
            return code;
    }
}

// The code of the next marker between segments, or -1 at the end of the
// data. Stray bytes before it are passed over, as decoders do.
int NextMarker(ForwardReader& in)
{
    int byte = in.Next();
    while (byte >= 0 && byte != 0xFF)
        byte = in.Next();
    while (byte == 0xFF)
        byte = in.Next();
    return byte;
}

void CheckJpegComplete(ByteSource& source)
{
    constexpr const char* kCut = "the JPEG data ends without its end marker";
    source.Seek(0);
    ForwardReader in(source);
    if (in.Next() != 0xFF || in.Next() != kJpegSoi)
        ThrowBadData("not a JPEG file");
    int marker = NextMarker(in);
    for (;;) {
        if (marker < 0)
            ThrowCut(source, kCut);
        if (marker == kJpegEoi)
            return;
        if (marker == kJpegSoi || marker == kJpegTem || IsRestart(marker) || marker == 0x00) {
            marker = NextMarker(in);
            continue;
        }
        const int high = in.Next();
        const int low = in.Next();
        if (low < 0)
            ThrowCut(source, kCut);
        const int length = (high << 8) | low;
        if (length < 2)
            ThrowBadData("JPEG segment length");
        if (!in.Skip(static_cast<std::uint64_t>(length - 2)))
            ThrowCut(source, kCut);
        marker = marker == kJpegSos ? MarkerAfterScan(in) : NextMarker(in);
    }
}

std::uint32_t BigEndian32(const BYTE* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void CheckPngComplete(ByteSource& source)
{
    constexpr const char* kCut = "the PNG data ends without its IEND chunk";
    // The signature, then chunks of length, type, data and checksum.
    constexpr std::uint64_t kSignatureBytes = 8;
    constexpr std::uint64_t kChunkOverhead = 12;
    // The largest chunk length PNG allows.
    constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
    std::uint64_t at = kSignatureBytes;
    for (;;) {
        BYTE head[8];
        if (!source.Seek(at) || !ReadExactly(source, head, sizeof head))
            ThrowCut(source, kCut);
        const std::uint32_t length = BigEndian32(head);
        if (length > kMaxChunkLength)
            ThrowBadData("PNG chunk length");
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return;
        at += kChunkOverhead + length;
        if (at > source.Size())
            ThrowCut(source, kCut);
    }
}

} // namespace

void CheckImageComplete(ByteSource& source)
{
    source.Seek(0);
    switch (SniffFormat(source)) {
    case oztImage::kBitmapFormatJpeg: CheckJpegComplete(source); break;
    case oztImage::kBitmapFormatPng: CheckPngComplete(source); break;
    case oztImage::kBitmapFormatTiff: CheckTiffComplete(source); break;
    default: break;
    }
}

} // namespace imagecore
