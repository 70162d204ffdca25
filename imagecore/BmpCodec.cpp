/*
 * Decodes and encodes BMP files with hand-written little-endian readers and writers. ReadHeader
 * checks the file and info headers, the pixel format, any bit-field masks and the colour table,
 * and yields a Header that both ReadBmpInfo and DecodeBmp rely on. DecodeBmp then reads one padded
 * row at a time from dataOffset and expands each row to 3 bytes per pixel with ConvertRow.
 * EncodeBmp writes a 54-byte header followed by the pixel buffer as it stands.
 */
#include "imagecore/BmpCodec.h"

#include <array>
#include <cmath>
#include <cstring>

#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ImageLimits.h"
#include "oztImage/BitmapFormats.h"

namespace imagecore {

namespace {

// The 14-byte BITMAPFILEHEADER and the 40-byte BITMAPINFOHEADER; together they give the 54-byte
// offset that EncodeBmp writes.
constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr double kMetresPerInch = 0.0254;

std::uint16_t U16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const BYTE* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::int32_t S32(const BYTE* p) { return static_cast<std::int32_t>(U32(p)); }

void Put16(std::vector<BYTE>& out, std::uint16_t v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(std::vector<BYTE>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// Everything about a file that DecodeBmp needs, taken from its headers; only the first 4 × colours
// bytes of the palette are read.
struct Header {
    std::uint32_t dataOffset = 0;
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // positive; see topDown
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    double dpiX = 0;
    double dpiY = 0;
    std::int64_t rowBytes = 0;
    std::array<BYTE, 4 * 256> palette{}; // blue, green, red, reserved
};

// Converts pixels per metre into dots per inch, rounded, with 0 for an unknown value. For example,
// 3780 × 0.0254 = 96.012 rounds to 96.
double PerMetreToDpi(std::int32_t perMetre)
{
    return perMetre > 0 ? std::round(perMetre * kMetresPerInch) : 0;
}

Header ReadHeader(ByteSource& source)
{
    source.Seek(0);
    BYTE file[kFileHeaderBytes];
    BYTE info[kInfoHeaderBytes];
    // Only the size field of the info header is read at first, so that the header's kind can be
    // judged before the rest of it is read.
    if (!ReadExactly(source, file, sizeof file) || !ReadExactly(source, info, 4))
        ThrowBadData("BMP header cut short");
    Header h;
    h.dataOffset = U32(file + 10);
    h.headerSize = U32(info);
    // The core header of OS/2 has 16-bit sizes and is not read.
    if (h.headerSize < kInfoHeaderBytes)
        ThrowUnsupported("BMP core header");
    if (h.headerSize > 1024)
        ThrowBadData("BMP header size");
    if (!ReadExactly(source, info + 4, kInfoHeaderBytes - 4))
        ThrowBadData("BMP header cut short");
    h.width = S32(info + 4);
    const std::int32_t height = S32(info + 8);
    h.topDown = height < 0;
    // Widened to 64 bits before the sign is turned, so that a height of INT32_MIN does not
    // overflow.
    h.height = h.topDown ? -static_cast<std::int64_t>(height) : height;
    if (U16(info + 12) != 1)
        ThrowBadData("BMP planes");
    h.bitCount = U16(info + 14);
    h.compression = U32(info + 16);
    h.dpiX = PerMetreToDpi(S32(info + 24));
    h.dpiY = PerMetreToDpi(S32(info + 28));
    h.coloursUsed = U32(info + 32);
    Check(CheckImageSize(h.width, h.height), "BMP size");

    switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32: break;
    default: ThrowUnsupported("BMP bits per pixel");
    }
    // The colour table follows the whole info header, whatever its declared size, so a later
    // header moves the table along with it.
    const std::uint64_t tablePos = kFileHeaderBytes + h.headerSize;
    if (h.compression == kBiBitfields && h.bitCount == 32) {
        // Accepted only with the masks of plain blue-green-red-unused.
        BYTE masks[12];
        // The three masks always follow the 40-byte info header.
        if (!source.Seek(kFileHeaderBytes + kInfoHeaderBytes) || !ReadExactly(source, masks, sizeof masks))
            ThrowBadData("BMP masks cut short");
        if (U32(masks) != 0x00FF0000u || U32(masks + 4) != 0x0000FF00u || U32(masks + 8) != 0x000000FFu)
            ThrowUnsupported("BMP bit fields");
    } else if (h.compression != kBiRgb) {
        ThrowUnsupported("compressed BMP");
    }
    if (h.bitCount <= 8) {
        // A palette holds at most 2^bits entries, so an 8-bit file that declares 300 colours is
        // refused rather than reading past the 256-entry array.
        const std::uint32_t most = 1u << h.bitCount;
        const std::uint32_t colours = h.coloursUsed == 0 ? most : h.coloursUsed;
        if (colours > most)
            ThrowBadData("BMP colour count");
        if (!source.Seek(tablePos) || !ReadExactly(source, h.palette.data(), 4 * colours))
            ThrowBadData("BMP colour table cut short");
    }
    // Each row is padded to a multiple of 4 bytes. For example, a 5-pixel row at 24 bits gives
    // (120 + 31) / 32 × 4 = 16 bytes, and a 10-pixel row at 1 bit gives 4 bytes.
    h.rowBytes = ((h.width * h.bitCount + 31) / 32) * 4;
    const std::uint64_t end = std::uint64_t{h.dataOffset} + static_cast<std::uint64_t>(h.rowBytes * h.height);
    // The pixel data may not begin inside the headers or the colour table, and every row must fit
    // within the source.
    if (h.dataOffset < tablePos || end > source.Size())
        ThrowBadData("BMP pixel data cut short");
    return h;
}

// Writes 3 bytes per pixel in the file's blue-green-red order. At 32 bits the fourth byte is
// dropped.
void ConvertRow(const Header& h, const BYTE* in, BYTE* out)
{
    const auto width = static_cast<std::size_t>(h.width);
    switch (h.bitCount) {
    case 24: std::memcpy(out, in, width * 3); return;
    case 32:
        for (std::size_t x = 0; x < width; ++x)
            std::memcpy(out + 3 * x, in + 4 * x, 3);
        return;
    default: break;
    }
    const unsigned bits = h.bitCount;
    const unsigned perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (std::size_t x = 0; x < width; ++x) {
        // Pixels are packed from the highest bits down. At 4 bits, pixel 0 takes shift 4 (the high
        // nibble) and pixel 1 takes shift 0; at 1 bit, pixel 0 takes shift 7.
        const unsigned shift = 8 - bits * (static_cast<unsigned>(x % perByte) + 1);
        const unsigned index = (in[x / perByte] >> shift) & mask;
        std::memcpy(out + 3 * x, h.palette.data() + 4 * index, 3);
    }
}

} // namespace

ImageInfo ReadBmpInfo(ByteSource& source)
{
    const Header h = ReadHeader(source);
    ImageInfo info;
    info.format = oztImage::kBitmapFormatBmp;
    info.width = static_cast<LONG>(h.width);
    info.height = static_cast<LONG>(h.height);
    info.dpiX = h.dpiX;
    info.dpiY = h.dpiY;
    info.frames.push_back({info.width, info.height});
    return info;
}

DecodedImage DecodeBmp(ByteSource& source, DecodeProgress* progress)
{
    const Header h = ReadHeader(source);
    DecodedImage image;
    image.dpiX = h.dpiX;
    image.dpiY = h.dpiY;
    image.pixels = Pixels::Make(h.width, h.height);
    const auto height = static_cast<LONG>(h.height);
    if (!source.Seek(h.dataOffset))
        ThrowBadData("BMP pixel data");
    std::vector<BYTE> row(static_cast<std::size_t>(h.rowBytes));
    for (LONG i = 0; i < height; ++i) {
        if (!ReadExactly(source, row.data(), row.size())) {
            // A short read caused by a failing device is reported with its own code; otherwise the
            // file is simply cut short.
            if (FAILED(source.ReadFailure()))
                throw ImageError(source.ReadFailure(), "reading the file");
            ThrowBadData("BMP pixel data cut short");
        }
        // Stored bottom row first unless the height was negative.
        const LONG y = h.topDown ? i : height - 1 - i;
        ConvertRow(h, row.data(), image.pixels.Row(y));
        ReportProgress(progress, i + 1, height);
    }
    return image;
}

std::vector<BYTE> EncodeBmp(const Pixels& pixels, LONG dpiX, LONG dpiY)
{
    const std::size_t imageBytes = pixels.ByteSize();
    const std::uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes;
    std::vector<BYTE> out;
    out.reserve(offset + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(offset + imageBytes));
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, offset);
    Put32(out, kInfoHeaderBytes);
    Put32(out, static_cast<std::uint32_t>(pixels.Width()));
    Put32(out, static_cast<std::uint32_t>(pixels.Height()));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, kBiRgb);
    Put32(out, static_cast<std::uint32_t>(imageBytes));
    // The inverse of PerMetreToDpi: 96 / 0.0254 = 3779.5 rounds to 3780 per metre.
    Put32(out, static_cast<std::uint32_t>(dpiX > 0 ? std::lround(dpiX / kMetresPerInch) : 0));
    Put32(out, static_cast<std::uint32_t>(dpiY > 0 ? std::lround(dpiY / kMetresPerInch) : 0));
    Put32(out, 0);
    Put32(out, 0);
    // The pixels are already in the file's layout: bottom-up padded rows.
    out.insert(out.end(), pixels.Data(), pixels.Data() + imageBytes);
    return out;
}

} // namespace imagecore
