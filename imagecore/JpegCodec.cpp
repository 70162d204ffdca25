#include "imagecore/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ImageLimits.h"
#include "oztImage/BitmapFormats.h"

namespace imagecore {

namespace {

// A progressive file can carry thousands of scans that each rework the
// whole image; real files have a few dozen.
constexpr int kMaxScans = 1000;
constexpr std::size_t kInputBufferBytes = 64 * 1024;

// Errors leave libjpeg by longjmp back to the function that called it; the
// frames in between are libjpeg's and ours, none of which owns anything.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OutputMessage(j_common_ptr) {}

// A scan that meets a marker or the end of the data before its last block
// leaves the rest of the picture unfilled: that is a damaged file, not a
// blemish to decode past. Other warnings, such as extraneous bytes before a
// marker that some cameras write, are let pass.
void EmitMessage(j_common_ptr cinfo, int level)
{
    const int code = cinfo->err->msg_code;
    if (level < 0 && (code == JWRN_HIT_MARKER || code == JWRN_JPEG_EOF))
        (*cinfo->err->error_exit)(cinfo);
}

struct SourceManager {
    jpeg_source_mgr pub;
    ByteSource* source;
    bool hitEnd;
    JOCTET buffer[kInputBufferBytes];
};

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
    std::size_t n = src->source->Read(src->buffer, sizeof src->buffer);
    if (n == 0) {
        // Cut short: hand libjpeg an end marker so it stops, and remember.
        src->hitEnd = true;
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
    if (count <= 0)
        return;
    auto remaining = static_cast<std::size_t>(count);
    while (remaining > src->pub.bytes_in_buffer) {
        remaining -= src->pub.bytes_in_buffer;
        FillInputBuffer(cinfo);
        if (src->hitEnd)
            return;
    }
    src->pub.next_input_byte += remaining;
    src->pub.bytes_in_buffer -= remaining;
}

void TermSource(j_decompress_ptr) {}

void ProgressMonitor(j_common_ptr cinfo)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->is_decompressor && d->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxScans);
        std::longjmp(err->jump, 1);
    }
}

double DensityToDpi(UINT8 unit, UINT16 density)
{
    switch (unit) {
    case 1: return density;
    case 2: return density * 2.54;
    default: return 0;
    }
}

// One decompressor with its managers; destroyed with it.
class Decompressor {
public:
    explicit Decompressor(ByteSource& source)
    {
        std::memset(&err_, 0, sizeof err_);
        cinfo_.err = jpeg_std_error(&err_.pub);
        err_.pub.error_exit = ErrorExit;
        err_.pub.output_message = OutputMessage;
        err_.pub.emit_message = EmitMessage;
        jpeg_create_decompress(&cinfo_);
        src_ = std::make_unique<SourceManager>();
        src_->pub.init_source = InitSource;
        src_->pub.fill_input_buffer = FillInputBuffer;
        src_->pub.skip_input_data = SkipInputData;
        src_->pub.resync_to_restart = jpeg_resync_to_restart;
        src_->pub.term_source = TermSource;
        src_->pub.bytes_in_buffer = 0;
        src_->pub.next_input_byte = nullptr;
        src_->source = &source;
        src_->hitEnd = false;
        cinfo_.src = &src_->pub;
        progress_.progress_monitor = ProgressMonitor;
        cinfo_.progress = &progress_;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct* Info() { return &cinfo_; }
    bool HitEnd() const { return src_->hitEnd; }
    // The bytes after those libjpeg has taken.
    std::uint64_t BytesLeft() const
    {
        const ByteSource& source = *src_->source;
        return source.Size() - std::min(source.Size(), source.Position()) + src_->pub.bytes_in_buffer;
    }
    const char* Message() const { return err_.message; }
    std::jmp_buf& Jump() { return err_.jump; }

private:
    ErrorManager err_;
    jpeg_decompress_struct cinfo_{};
    std::unique_ptr<SourceManager> src_;
    jpeg_progress_mgr progress_{};
};

// The steps that call into libjpeg. Each returns false when libjpeg raised
// an error; they hold nothing that a longjmp could skip.
bool ReadHeader(Decompressor& d, bool keepProfile)
{
    if (setjmp(d.Jump()))
        return false;
    if (keepProfile)
        jpeg_save_markers(d.Info(), JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(d.Info(), TRUE);
    return true;
}

bool ChooseScale(Decompressor& d, LONG minWidth, LONG minHeight)
{
    if (setjmp(d.Jump()))
        return false;
    jpeg_decompress_struct* c = d.Info();
    c->scale_denom = 8;
    c->scale_num = 8;
    if (minWidth > 0 && minHeight > 0) {
        for (unsigned m = 1; m <= 8; ++m) {
            c->scale_num = m;
            jpeg_calc_output_dimensions(c);
            if (c->output_width >= static_cast<JDIMENSION>(minWidth) &&
                c->output_height >= static_cast<JDIMENSION>(minHeight))
                break;
        }
    }
    c->out_color_space = JCS_EXT_BGR;
    jpeg_calc_output_dimensions(c);
    return true;
}

bool StartDecompress(Decompressor& d)
{
    if (setjmp(d.Jump()))
        return false;
    jpeg_start_decompress(d.Info());
    return true;
}

bool ReadRows(Decompressor& d, JSAMPROW* rows, JDIMENSION count)
{
    if (setjmp(d.Jump()))
        return false;
    JDIMENSION done = 0;
    while (done < count)
        done += jpeg_read_scanlines(d.Info(), rows + done, count - done);
    return true;
}

bool ReadProfile(Decompressor& d, JOCTET** data, unsigned int* size)
{
    if (setjmp(d.Jump()))
        return false;
    return jpeg_read_icc_profile(d.Info(), data, size);
}

void FinishQuietly(Decompressor& d)
{
    if (setjmp(d.Jump()))
        return;
    // Trailing garbage or a missing end marker after the last row costs no
    // pixels, so it is no reason to refuse the file.
    jpeg_finish_decompress(d.Info());
}

// The failure code of an error libjpeg raised: a read failure of the
// source, memory, or damaged data.
[[noreturn]] void Fail(Decompressor& d, ByteSource& source)
{
    if (FAILED(source.ReadFailure()))
        throw ImageError(source.ReadFailure(), "reading the file");
    if (d.Info()->err->msg_code == JERR_OUT_OF_MEMORY)
        throw ImageError(E_OUTOFMEMORY, d.Message());
    throw ImageError(kBadImageData, d.Message());
}

// The fewest bytes of coded data that can fill the frame: Huffman coding
// spends at least one bit on each block's DC difference, and a sequential
// scan one more on the block's end.
std::uint64_t MinCodedBytes(const jpeg_decompress_struct* c)
{
    std::uint64_t blocks = 0;
    for (int i = 0; i < c->num_components; ++i)
        blocks += std::uint64_t{c->comp_info[i].width_in_blocks} * c->comp_info[i].height_in_blocks;
    const std::uint64_t bitsPerBlock = c->progressive_mode ? 1 : 2;
    return (blocks * bitsPerBlock + 7) / 8;
}

void HeaderOrThrow(Decompressor& d, ByteSource& source, bool keepProfile)
{
    if (!ReadHeader(d, keepProfile))
        Fail(d, source);
    if (d.HitEnd())
        ThrowBadData("JPEG header cut short");
    const jpeg_decompress_struct* c = d.Info();
    Check(CheckImageSize(c->image_width, c->image_height), "JPEG size");
    if (c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK)
        ThrowUnsupported("CMYK JPEG");
    if (c->num_components != 1 && c->num_components != 3)
        ThrowUnsupported("JPEG components");
    // Arithmetic coding can state a whole frame in a few bytes and fills
    // what its data lacks without a word, so a damaged file could not be
    // told before its bitmap was made.
    if (c->arith_code)
        ThrowUnsupported("arithmetic-coded JPEG");
    // A frame larger than its data can fill is damaged; refusing it here
    // keeps its claimed size from being allocated.
    if (MinCodedBytes(c) > d.BytesLeft())
        ThrowBadData("JPEG data too short for its frame");
}

std::vector<BYTE> TakeProfile(Decompressor& d)
{
    JOCTET* data = nullptr;
    unsigned int size = 0;
    std::vector<BYTE> profile;
    if (ReadProfile(d, &data, &size) && data && IsPlausibleIccProfile(data, size))
        profile.assign(data, data + size);
    std::free(data);
    return profile;
}

} // namespace

ImageInfo ReadJpegInfo(ByteSource& source)
{
    Decompressor d(source);
    HeaderOrThrow(d, source, false);
    const jpeg_decompress_struct* c = d.Info();
    ImageInfo info;
    info.format = oztImage::kBitmapFormatJpeg;
    info.width = static_cast<LONG>(c->image_width);
    info.height = static_cast<LONG>(c->image_height);
    if (c->saw_JFIF_marker) {
        info.dpiX = DensityToDpi(c->density_unit, c->X_density);
        info.dpiY = DensityToDpi(c->density_unit, c->Y_density);
    }
    info.frames.push_back({info.width, info.height});
    return info;
}

DecodedImage DecodeJpeg(ByteSource& source, LONG minWidth, LONG minHeight, DecodeProgress* progress)
{
    Decompressor d(source);
    HeaderOrThrow(d, source, true);
    if (!ChooseScale(d, minWidth, minHeight))
        Fail(d, source);
    jpeg_decompress_struct* c = d.Info();

    DecodedImage image;
    if (c->saw_JFIF_marker) {
        image.dpiX = DensityToDpi(c->density_unit, c->X_density);
        image.dpiY = DensityToDpi(c->density_unit, c->Y_density);
    }
    image.profile = TakeProfile(d);
    // A progressive file is read whole here, so one whose scans end early
    // is refused before its bitmap is made.
    if (!StartDecompress(d))
        Fail(d, source);
    image.pixels = Pixels::Make(c->output_width, c->output_height);

    const LONG height = image.pixels.Height();
    constexpr LONG kBand = 16;
    JSAMPROW rows[kBand];
    for (LONG y = 0; y < height; y += kBand) {
        const LONG n = std::min(kBand, height - y);
        for (LONG i = 0; i < n; ++i)
            rows[i] = image.pixels.Row(y + i);
        if (!ReadRows(d, rows, static_cast<JDIMENSION>(n)))
            Fail(d, source);
        if (d.HitEnd()) {
            if (FAILED(source.ReadFailure()))
                throw ImageError(source.ReadFailure(), "reading the file");
            ThrowBadData("JPEG data cut short");
        }
        ReportProgress(progress, y + n, height);
    }
    FinishQuietly(d);
    return image;
}

namespace {

// Appends the compressed bytes to a vector. Running out of memory there is
// reported to libjpeg as its own error, since nothing may be thrown through
// its frames.
struct DestinationManager {
    jpeg_destination_mgr pub;
    std::vector<BYTE>* out;
    JOCTET buffer[kInputBufferBytes];
};

bool Append(DestinationManager* dest, std::size_t count) noexcept
{
    try {
        dest->out->insert(dest->out->end(), dest->buffer, dest->buffer + count);
        return true;
    } catch (...) {
        return false;
    }
}

void InitDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = sizeof dest->buffer;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
    if (!Append(dest, sizeof dest->buffer)) {
        cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
        (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
    }
    InitDestination(cinfo);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
    if (!Append(dest, sizeof dest->buffer - dest->pub.free_in_buffer)) {
        cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
        (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
    }
}

struct Compressor {
    ErrorManager err;
    jpeg_compress_struct cinfo{};
    std::unique_ptr<DestinationManager> dest = std::make_unique<DestinationManager>();

    explicit Compressor(std::vector<BYTE>& out)
    {
        std::memset(&err, 0, sizeof err);
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = ErrorExit;
        err.pub.output_message = OutputMessage;
        jpeg_create_compress(&cinfo);
        dest->pub.init_destination = InitDestination;
        dest->pub.empty_output_buffer = EmptyOutputBuffer;
        dest->pub.term_destination = TermDestination;
        dest->out = &out;
        cinfo.dest = &dest->pub;
    }
    ~Compressor() { jpeg_destroy_compress(&cinfo); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

UINT16 DpiToDensity(LONG dpi)
{
    return static_cast<UINT16>(std::clamp<LONG>(dpi, 1, 65535));
}

bool Compress(Compressor& k, const Pixels& pixels, int quality, LONG dpiX, LONG dpiY,
              const std::vector<BYTE>* profile)
{
    if (setjmp(k.err.jump))
        return false;
    jpeg_compress_struct* c = &k.cinfo;
    c->image_width = static_cast<JDIMENSION>(pixels.Width());
    c->image_height = static_cast<JDIMENSION>(pixels.Height());
    c->input_components = 3;
    c->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(c);
    jpeg_set_quality(c, quality, TRUE);
    c->optimize_coding = TRUE;
    c->write_JFIF_header = TRUE;
    if (dpiX > 0 && dpiY > 0) {
        c->density_unit = 1;
        c->X_density = DpiToDensity(dpiX);
        c->Y_density = DpiToDensity(dpiY);
    }
    jpeg_start_compress(c, TRUE);
    if (profile)
        jpeg_write_icc_profile(c, profile->data(), static_cast<unsigned int>(profile->size()));
    for (LONG y = 0; y < pixels.Height(); ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.Row(y));
        jpeg_write_scanlines(c, &row, 1);
    }
    jpeg_finish_compress(c);
    return true;
}

} // namespace

std::vector<BYTE> EncodeJpeg(const Pixels& pixels, int quality, LONG dpiX, LONG dpiY,
                             const std::vector<BYTE>* profile)
{
    std::vector<BYTE> out;
    Compressor k(out);
    if (!Compress(k, pixels, quality, dpiX, dpiY, profile))
        throw ImageError(k.cinfo.err->msg_code == JERR_OUT_OF_MEMORY ? E_OUTOFMEMORY : E_FAIL, k.err.message);
    return out;
}

} // namespace imagecore
