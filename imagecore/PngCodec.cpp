/*
 * Wraps libpng for reading and writing PNG. Reader and Writer each own a libpng struct pair and a
 * PngContext shared by the I/O and error callbacks. Each libpng call that may fail is made in a
 * small function with its own setjmp, which returns false after OnError's longjmp; the caller then
 * throws ImageError from an ordinary frame. Decoding checks the header against the image limits
 * and the bytes left, sets transforms, then reads rows one at a time or, when interlaced, all at
 * once, compositing alpha over white. Encoding writes Pixels rows as 8-bit RGB into a growing byte
 * vector.
 */
#include "imagecore/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ImageLimits.h"
#include "oztImage/BitmapFormats.h"

namespace imagecore {

namespace {

constexpr double kMetresPerInch = 0.0254;
// Deflate's best: one match of 258 bytes in two bits.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// What libpng's callbacks report back. libpng leaves by longjmp from its
// error callback to the setjmp of the function that called it; the frames in
// between own nothing.
struct PngContext {
    ByteSource* source = nullptr;
    std::vector<BYTE>* out = nullptr;
    bool outOfMemory = false;
    // OnError copies libpng's message here, cut to 255 characters, for the ImageError thrown after
    // the longjmp.
    char message[256] = {};
};

void OnError(png_structp png, png_const_charp message)
{
    auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof ctx->message, "%s", message ? message : "PNG error");
    png_longjmp(png, 1);
}

// Warnings are ignored, including benign errors downgraded in Write.
void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep data, png_size_t length)
{
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    // A short read, whether from the end of the data or a failed read, becomes a libpng error.
    // Fail later tells the two apart through the source's ReadFailure.
    if (ctx->source->Read(data, length) != length)
        png_error(png, "PNG data cut short");
}

// noexcept with a catch-all, so no C++ exception crosses libpng's C frames; a failed insert is
// reported by the return value instead.
bool Append(PngContext* ctx, png_bytep data, png_size_t length) noexcept
{
    try {
        ctx->out->insert(ctx->out->end(), data, data + length);
        return true;
    } catch (...) {
        return false;
    }
}

void WriteData(png_structp png, png_bytep data, png_size_t length)
{
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    if (!Append(ctx, data, length)) {
        // Flagged so that EncodePng reports E_OUTOFMEMORY rather than E_FAIL.
        ctx->outOfMemory = true;
        png_error(png, "out of memory");
    }
}

void FlushData(png_structp) {}

class Reader {
public:
    explicit Reader(ByteSource& source)
    {
        ctx_.source = &source;
        // Both the error pointer and the I/O pointer are ctx_, which lives as long as the Reader.
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx_, OnError, OnWarning);
        if (!png_)
            throw std::bad_alloc();
        info_ = png_create_info_struct(png_);
        if (!info_) {
            // Only the read struct exists so far, so only it is destroyed; the destructor does not
            // run for a throwing constructor.
            png_destroy_read_struct(&png_, nullptr, nullptr);
            throw std::bad_alloc();
        }
        png_set_read_fn(png_, &ctx_, ReadData);
        // libpng itself rejects a header wider or taller than kMaxImageSide, before CheckImageSize
        // sees it.
        png_set_user_limits(png_, static_cast<png_uint_32>(kMaxImageSide), static_cast<png_uint_32>(kMaxImageSide));
    }
    ~Reader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    png_structp Png() { return png_; }
    png_infop Info() { return info_; }
    PngContext& Context() { return ctx_; }

private:
    PngContext ctx_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

bool ReadInfo(Reader& r)
{
    // setjmp returns nonzero only when OnError jumps back here; no object with a destructor lives
    // in this frame.
    if (setjmp(png_jmpbuf(r.Png())))
        return false;
    png_read_info(r.Png(), r.Info());
    return true;
}

// Asks libpng for 8-bit BGR, with an alpha byte when the file has
// transparency; answers whether the rows carry alpha.
bool SetTransforms(Reader& r, bool* alpha, int* passes)
{
    if (setjmp(png_jmpbuf(r.Png())))
        return false;
    png_structp png = r.Png();
    png_infop info = r.Info();
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    *passes = png_set_interlace_handling(png);
    // The colour type reflects the transforms only after this update. From then on, alpha means 4
    // bytes per pixel and no alpha means 3.
    png_read_update_info(png, info);
    *alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0;
    return true;
}

bool ReadRow(Reader& r, png_bytep row)
{
    if (setjmp(png_jmpbuf(r.Png())))
        return false;
    png_read_row(r.Png(), row, nullptr);
    return true;
}

bool ReadImage(Reader& r, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(r.Png())))
        return false;
    png_read_image(r.Png(), rows);
    return true;
}

[[noreturn]] void Fail(Reader& r, ByteSource& source)
{
    // A read failure of the source is reported ahead of libpng's message, which would only say the
    // data was cut short.
    if (FAILED(source.ReadFailure()))
        throw ImageError(source.ReadFailure(), "reading the file");
    throw ImageError(kBadImageData, r.Context().message);
}

void HeaderOrThrow(Reader& r, ByteSource& source)
{
    if (!ReadInfo(r))
        Fail(r, source);
    const std::uint64_t width = png_get_image_width(r.Png(), r.Info());
    const std::uint64_t height = png_get_image_height(r.Png(), r.Info());
    Check(CheckImageSize(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height)), "PNG size");
    // A picture larger than the rest of the file can inflate to is
    // damaged; refusing it here keeps its claimed size from being
    // allocated.
    const std::uint64_t bitsPerPixel = std::uint64_t{png_get_bit_depth(r.Png(), r.Info())} *
                                       png_get_channels(r.Png(), r.Info());
    // Example: a 1000 by 1000 8-bit RGB image needs 3000 bytes per row and 3,000,000 in all, so at
    // least 2907 bytes must remain after the header.
    const std::uint64_t rawBytes = (width * bitsPerPixel + 7) / 8 * height;
    // The bytes left after the header, or 0 when the position is past the reported size.
    const std::uint64_t left = source.Size() - std::min(source.Size(), source.Position());
    if (rawBytes > left * kMaxDeflateRatio)
        ThrowBadData("PNG data too short for its size");
}

void Resolution(Reader& r, double* dpiX, double* dpiY)
{
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    // Only a metre-based pHYs gives a physical resolution; otherwise dpiX and dpiY keep their
    // values. Example: 3780 pixels per metre gives 96.012 dpi.
    if (png_get_pHYs(r.Png(), r.Info(), &x, &y, &unit) && unit == PNG_RESOLUTION_METER) {
        *dpiX = x * kMetresPerInch;
        *dpiY = y * kMetresPerInch;
    }
}

std::vector<BYTE> Profile(Reader& r)
{
    png_charp name = nullptr;
    int compression = 0;
    png_bytep data = nullptr;
    png_uint_32 size = 0;
    // A profile is kept only if IsPlausibleIccProfile accepts it; otherwise the image has no
    // profile.
    if (png_get_iCCP(r.Png(), r.Info(), &name, &compression, &data, &size) && IsPlausibleIccProfile(data, size))
        return std::vector<BYTE>(data, data + size);
    return {};
}

// Lays 8-bit BGRA over white into a BGR row.
void OverWhite(const BYTE* in, BYTE* out, LONG width)
{
    for (LONG x = 0; x < width; ++x, in += 4, out += 3) {
        const unsigned a = in[3];
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<BYTE>((in[c] * a + 255u * (255u - a) + 127u) / 255u);
    }
}

} // namespace

ImageInfo ReadPngInfo(ByteSource& source)
{
    Reader r(source);
    HeaderOrThrow(r, source);
    ImageInfo info;
    info.format = oztImage::kBitmapFormatPng;
    // The casts are in range because HeaderOrThrow has passed CheckImageSize.
    info.width = static_cast<LONG>(png_get_image_width(r.Png(), r.Info()));
    info.height = static_cast<LONG>(png_get_image_height(r.Png(), r.Info()));
    Resolution(r, &info.dpiX, &info.dpiY);
    // A PNG is one frame of the image's size.
    info.frames.push_back({info.width, info.height});
    return info;
}

DecodedImage DecodePng(ByteSource& source, DecodeProgress* progress)
{
    Reader r(source);
    HeaderOrThrow(r, source);
    DecodedImage image;
    Resolution(r, &image.dpiX, &image.dpiY);
    image.profile = Profile(r);
    bool alpha = false;
    int passes = 1;
    if (!SetTransforms(r, &alpha, &passes))
        Fail(r, source);
    const LONG width = static_cast<LONG>(png_get_image_width(r.Png(), r.Info()));
    const LONG height = static_cast<LONG>(png_get_image_height(r.Png(), r.Info()));
    // Rows without alpha are decoded straight into Pixels, whose rows have the 3-byte BGR layout
    // libpng now produces.
    image.pixels = Pixels::Make(width, height);

    if (passes == 1) {
        // Used only with alpha: a single 4-byte-per-pixel row, reused for every y and then
        // composited into the Pixels row.
        std::vector<BYTE> buffer(alpha ? static_cast<std::size_t>(width) * 4 : 0);
        for (LONG y = 0; y < height; ++y) {
            BYTE* row = alpha ? buffer.data() : image.pixels.Row(y);
            if (!ReadRow(r, row))
                Fail(r, source);
            if (alpha)
                OverWhite(row, image.pixels.Row(y), width);
            ReportProgress(progress, y + 1, height);
        }
        return image;
    }

    // Interlaced rows arrive in several passes over the whole image.
    const std::size_t bytesPerRow = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
    // With alpha the whole image is held at 4 bytes per pixel, because every pass revisits every
    // row. Without alpha the passes write straight into the Pixels rows.
    std::vector<BYTE> all(alpha ? bytesPerRow * static_cast<std::size_t>(height) : 0);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (LONG y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = alpha ? all.data() + bytesPerRow * static_cast<std::size_t>(y) : image.pixels.Row(y);
    if (!ReadImage(r, rows.data()))
        Fail(r, source);
    if (alpha)
        for (LONG y = 0; y < height; ++y)
            OverWhite(rows[static_cast<std::size_t>(y)], image.pixels.Row(y), width);
    // Reported once at the end, since no row is complete before the last pass.
    ReportProgress(progress, height, height);
    return image;
}

namespace {

class Writer {
public:
    explicit Writer(std::vector<BYTE>& out)
    {
        ctx_.out = &out;
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx_, OnError, OnWarning);
        if (!png_)
            throw std::bad_alloc();
        info_ = png_create_info_struct(png_);
        if (!info_) {
            png_destroy_write_struct(&png_, nullptr);
            throw std::bad_alloc();
        }
        png_set_write_fn(png_, &ctx_, WriteData, FlushData);
    }
    ~Writer() { png_destroy_write_struct(&png_, &info_); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    png_structp Png() { return png_; }
    png_infop Info() { return info_; }
    PngContext& Context() { return ctx_; }

private:
    PngContext ctx_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

png_uint_32 DpiToPerMetre(LONG dpi)
{
    // Example: 300 dpi is 300 / 0.0254 = 11811.02, rounded to 11811 per metre.
    return static_cast<png_uint_32>(std::lround(dpi / kMetresPerInch));
}

bool Write(Writer& w, const Pixels& pixels, LONG dpiX, LONG dpiY, const std::vector<BYTE>* profile)
{
    if (setjmp(png_jmpbuf(w.Png())))
        return false;
    png_structp png = w.Png();
    png_infop info = w.Info();
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.Width()), static_cast<png_uint_32>(pixels.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A zero or negative resolution on either axis writes no pHYs chunk.
    if (dpiX > 0 && dpiY > 0)
        png_set_pHYs(png, info, DpiToPerMetre(dpiX), DpiToPerMetre(dpiY), PNG_RESOLUTION_METER);
    if (profile) {
        // A profile libpng finds unfit for RGB data is left out with a
        // warning instead of failing the save.
        png_set_benign_errors(png, 1);
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, profile->data(),
                     static_cast<png_uint_32>(profile->size()));
    }
    png_write_info(png, info);
    // Rows are supplied in Pixels' BGR order and swapped to the file's RGB.
    png_set_bgr(png);
    // Row counts from the top, so the file gets the top row first even though Pixels stores the
    // bottom row first.
    for (LONG y = 0; y < pixels.Height(); ++y)
        png_write_row(png, pixels.Row(y));
    png_write_end(png, info);
    return true;
}

} // namespace

std::vector<BYTE> EncodePng(const Pixels& pixels, LONG dpiX, LONG dpiY, const std::vector<BYTE>* profile)
{
    std::vector<BYTE> out;
    Writer w(out);
    if (!Write(w, pixels, dpiX, dpiY, profile))
        throw ImageError(w.Context().outOfMemory ? E_OUTOFMEMORY : E_FAIL, w.Context().message);
    return out;
}

} // namespace imagecore
