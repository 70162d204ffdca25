/*
 * Picks a codec by sniffing the source's first bytes and hands the source to it to describe,
 * decode or encode. A sized decode validates the size, lets JPEG reduce or TIFF pick a page of
 * that size, then resamples whatever still differs. Unrecognised data is reported as the source's
 * read failure when it has one, else as unsupported.
 */
#include "imagecore/ImageCodec.h"

#include <array>
#include <cstring>

#include "imagecore/BmpCodec.h"
#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ImageLimits.h"
#include "imagecore/JpegCodec.h"
#include "imagecore/PngCodec.h"
#include "imagecore/Resample.h"
#include "imagecore/TiffCodec.h"
#include "oztImage/BitmapFormats.h"

namespace imagecore {

namespace {

// Named quality codes map to fixed percents; any other code is used as the percent when it lies in
// 5 to 100, and throws E_INVALIDARG otherwise.
int JpegQualityPercent(LONG code)
{
    switch (code) {
    case oztImage::kJpegQualityBest: return 95;
    case oztImage::kJpegQualityHigh: return 90;
    case oztImage::kJpegQualityGood: return 80;
    case oztImage::kJpegQualityMedium: return 65;
    case oztImage::kJpegQualityLow: return 50;
    default: break;
    }
    if (code >= 5 && code <= 100)
        return static_cast<int>(code);
    throw ImageError(E_INVALIDARG, "JPEG quality");
}

std::uint32_t BigEndian32(const BYTE* p)
{
    // Reads four bytes most significant first, the byte order of ICC headers.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The page of a TIFF file whose size is the one asked for, else the first.
LONG FrameOfSize(ByteSource& source, const DecodeRequest& request)
{
    const ImageInfo info = ReadTiffInfo(source);
    // When several pages match, the first one wins; request.frame is not consulted here.
    for (std::size_t i = 0; i < info.frames.size(); ++i)
        if (info.frames[i].width == request.width && info.frames[i].height == request.height)
            return static_cast<LONG>(i);
    return 0;
}

} // namespace

LONG SniffFormat(ByteSource& source)
{
    const std::uint64_t start = source.Position();
    std::array<BYTE, 8> head{};
    const std::size_t got = source.Read(head.data(), head.size());
    // The position goes back before any test, so the chosen codec reads from where the caller left
    // it.
    source.Seek(start);
    static constexpr BYTE png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return oztImage::kBitmapFormatJpeg;
    if (got >= 8 && std::memcmp(head.data(), png, 8) == 0)
        return oztImage::kBitmapFormatPng;
    if (got >= 4 && ((head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
                     (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42)))
        return oztImage::kBitmapFormatTiff;
    if (got >= 2 && head[0] == 'B' && head[1] == 'M')
        return oztImage::kBitmapFormatBmp;
    // A source shorter than any signature, such as an empty one, also lands here.
    return 0;
}

ImageInfo ReadImageInfo(ByteSource& source)
{
    switch (SniffFormat(source)) {
    case oztImage::kBitmapFormatJpeg: return ReadJpegInfo(source);
    case oztImage::kBitmapFormatPng: return ReadPngInfo(source);
    case oztImage::kBitmapFormatTiff: return ReadTiffInfo(source);
    case oztImage::kBitmapFormatBmp: return ReadBmpInfo(source);
    default: break;
    }
    // A sniff that matched nothing may come from a failed read rather than from unknown data, so
    // the source's recorded failure is reported first.
    if (FAILED(source.ReadFailure()))
        throw ImageError(source.ReadFailure(), "reading the file");
    ThrowUnsupported(source.Size() == 0 ? "the file is empty" : "not a JPEG, PNG, TIFF or BMP file");
}

DecodedImage DecodeImage(ByteSource& source, const DecodeRequest& request)
{
    // Either dimension being positive counts as a request, and then both are passed to
    // CheckImageSize.
    const bool sized = request.width > 0 || request.height > 0;
    if (sized)
        Check(CheckImageSize(request.width, request.height), "requested size");
    DecodedImage image;
    switch (SniffFormat(source)) {
    case oztImage::kBitmapFormatJpeg:
        image = DecodeJpeg(source, request.width, request.height, request.progress);
        break;
    case oztImage::kBitmapFormatPng:
        image = DecodePng(source, request.progress);
        break;
    case oztImage::kBitmapFormatTiff:
        // When a size is asked for, the page is chosen by size and request.frame is ignored.
        image = DecodeTiff(source, sized ? FrameOfSize(source, request) : request.frame, request.progress);
        break;
    case oztImage::kBitmapFormatBmp:
        image = DecodeBmp(source, request.progress);
        break;
    default:
        if (FAILED(source.ReadFailure()))
            throw ImageError(source.ReadFailure(), "reading the file");
        ThrowUnsupported("not a JPEG, PNG, TIFF or BMP file");
    }
    // JPEG may return a reduced size and the other codecs the file's own size, so pixels are
    // resampled only when they still differ from the request.
    if (sized && (image.pixels.Width() != request.width || image.pixels.Height() != request.height))
        image.pixels = Resample(image.pixels, request.width, request.height);
    return image;
}

std::vector<BYTE> EncodeImage(const Pixels& pixels, const EncodeOptions& options)
{
    if (pixels.Empty())
        throw ImageError(kNoImage, "no pixels to encode");
    // An empty profile vector is passed on as no profile.
    const std::vector<BYTE>* profile = options.profile && !options.profile->empty() ? options.profile : nullptr;
    switch (options.format) {
    case oztImage::kBitmapFormatJpeg:
        return EncodeJpeg(pixels, JpegQualityPercent(options.quality), options.dpiX, options.dpiY, profile);
    case oztImage::kBitmapFormatPng:
        return EncodePng(pixels, options.dpiX, options.dpiY, profile);
    case oztImage::kBitmapFormatTiff:
        return EncodeTiff(pixels, options.dpiX, options.dpiY, profile);
    case oztImage::kBitmapFormatBmp:
        return EncodeBmp(pixels, options.dpiX, options.dpiY);
    default:
        throw ImageError(E_INVALIDARG, "unknown format code");
    }
}

bool IsPlausibleIccProfile(const BYTE* data, std::size_t size)
{
    // 128 bytes of header and a tag count at least.
    if (!data || size < 132 || size > kMaxProfileBytes)
        return false;
    // The header's first field must equal the data length, and the signature must sit at byte 36;
    // a 200-byte buffer stating 300 fails.
    return BigEndian32(data) == size && std::memcmp(data + 36, "acsp", 4) == 0;
}

void ReportProgress(DecodeProgress* progress, LONG rowsDone, LONG rows)
{
    // Rows are turned into a fraction, 50 of 200 giving 0.25; with no sink or zero rows nothing is
    // reported.
    if (progress && rows > 0 && !progress->Advance(static_cast<double>(rowsDone) / rows))
        throw ImageError(E_ABORT, "stopped by a progress sink");
}

void ThrowBadData(const char* what)
{
    throw ImageError(kBadImageData, what);
}

void ThrowUnsupported(const char* what)
{
    throw ImageError(kUnsupportedImage, what);
}

} // namespace imagecore
