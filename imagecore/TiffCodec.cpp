/*
 * Reads and writes TIFF through libtiff's client-open interface, with TiffIo standing in for the
 * file: reads come from a ByteSource, and writes grow a byte vector. Open installs the callbacks,
 * a cap on each allocation and an error handler that keeps libtiff's first message in TiffIo,
 * which Fail turns into an ImageError. ReadTiffInfo walks the directories for page sizes, and
 * CheckTiffComplete checks that each strip or tile lies inside the file. DecodeTiff converts one
 * page band by band through TIFFRGBAImage into BGR rows laid over white, and EncodeTiff writes one
 * LZW-compressed RGB page.
 */
#include "imagecore/TiffCodec.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ImageLimits.h"
#include "oztImage/BitmapFormats.h"

namespace imagecore {

namespace {

// Pages counted for the frame list; a file claiming more is refused.
constexpr tdir_t kMaxFrames = 1024;
// libtiff's biggest single allocation (a strip or tile buffer, a tag).
constexpr tmsize_t kMaxSingleAllocation = tmsize_t{1} << 30;
// Multiplies pixels per centimetre into pixels per inch.
constexpr double kCentimetresPerInch = 2.54;

// The client side of a TIFF handle: a byte source to read, or a growing
// byte vector to write.
struct TiffIo {
    // Set while reading; null while writing.
    ByteSource* source = nullptr;
    // Set while writing; the callbacks use it whenever source is null.
    std::vector<BYTE>* out = nullptr;
    // Used only with out; reads go through the source's own position.
    std::uint64_t position = 0;
    // The first libtiff error message; empty while none has been reported.
    std::string error;
};

tmsize_t ReadProc(thandle_t h, void* buffer, tmsize_t size)
{
    auto* io = static_cast<TiffIo*>(h);
    if (size <= 0)
        return 0;
    // With a source, its Read count is returned as is, so a short count is seen by libtiff as
    // missing data.
    if (io->source)
        return static_cast<tmsize_t>(io->source->Read(buffer, static_cast<std::size_t>(size)));
    const std::uint64_t have = io->out->size();
    if (io->position >= have)
        return 0;
    // Without a source, reads come from the bytes already written, starting at the current
    // position and never past their end.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size), have - io->position));
    std::memcpy(buffer, io->out->data() + io->position, n);
    io->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t h, void* buffer, tmsize_t size)
{
    auto* io = static_cast<TiffIo*>(h);
    // A read handle has no vector, so any write to it fails.
    if (!io->out || size < 0)
        return -1;
    try {
        const auto n = static_cast<std::size_t>(size);
        // A position moved past the end by SeekProc is filled when written: resize zero-fills the
        // gap and the memcpy puts the data after it.
        const std::uint64_t end = io->position + n;
        if (end > io->out->size())
            io->out->resize(static_cast<std::size_t>(end));
        std::memcpy(io->out->data() + io->position, buffer, n);
        io->position = end;
        return size;
    } catch (...) {
        return -1;
    }
}

toff_t SeekProc(thandle_t h, toff_t offset, int whence)
{
    auto* io = static_cast<TiffIo*>(h);
    // SEEK_SET keeps a base of zero, so the offset is absolute.
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = io->source ? io->source->Position() : io->position;
    else if (whence == SEEK_END)
        base = io->source ? io->source->Size() : io->out->size();
    const std::uint64_t target = base + offset;
    // An addition that wraps past 2^64 is refused with -1.
    if (target < base)
        return static_cast<toff_t>(-1);
    if (io->source) {
        if (!io->source->Seek(target))
            return static_cast<toff_t>(-1);
    } else {
        io->position = target; // writing beyond the end grows the vector
    }
    return target;
}

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t h)
{
    auto* io = static_cast<TiffIo*>(h);
    return io->source ? io->source->Size() : io->out->size();
}

// Returning 0 offers no memory mapping, so libtiff reads everything through ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* io = static_cast<TiffIo*>(user);
    // Only the first message is kept, and later ones are dropped. The text is cut at 511
    // characters.
    if (io->error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        io->error = std::string(module ? module : "TIFF") + ": " + text;
    }
    // A non-zero return keeps libtiff from also calling its global handler.
    return 1;
}

// Warnings are dropped in the same way.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* o) const noexcept { TIFFOpenOptionsFree(o); }
};
struct TiffDeleter {
    void operator()(TIFF* t) const noexcept { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffDeleter>;

TiffPtr Open(TiffIo& io, const char* mode)
{
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options)
        throw std::bad_alloc();
    // Caps any single libtiff allocation at 1 GiB, so a tag or strip size stated in the file
    // cannot request more.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &io);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &io);
    // The TiffIo is the handle given to each callback, and it must outlive the returned TIFF. A
    // null result is left for the caller to handle.
    TIFF* tif = TIFFClientOpenExt("image", mode, &io, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                  UnmapProc, options.get());
    return TiffPtr(tif);
}

[[noreturn]] void Fail(const TiffIo& io, ByteSource& source, const char* what)
{
    // A failure recorded by the source takes precedence over libtiff's message.
    if (FAILED(source.ReadFailure()))
        throw ImageError(source.ReadFailure(), "reading the file");
    throw ImageError(kBadImageData, io.error.empty() ? what : io.error);
}

TiffPtr OpenForReading(TiffIo& io, ByteSource& source)
{
    io.source = &source;
    // Each function opens its own handle on the source, so the source is rewound before libtiff
    // reads the header.
    source.Seek(0);
    // "m" stops libtiff from trying to memory-map the file.
    TiffPtr tif = Open(io, "rm");
    if (!tif)
        Fail(io, source, "not a readable TIFF file");
    return tif;
}

FrameSize CurrentSize(TIFF* tif)
{
    std::uint32_t width = 0, height = 0;
    // A missing tag leaves 0, which is left to CheckImageSize to judge.
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    Check(CheckImageSize(width, height), "TIFF size");
    return {static_cast<LONG>(width), static_cast<LONG>(height)};
}

void Resolution(TIFF* tif, double* dpiX, double* dpiY)
{
    float x = 0, y = 0;
    std::uint16_t unit = RESUNIT_INCH;
    // Without both resolutions the outputs are left as they were.
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y))
        return;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // An unknown unit or no unit gives a scale of 0, so a valid resolution is stored as 0 dpi. At
    // 118.11 pixels per centimetre, 118.11 * 2.54 gives about 300 dpi.
    const double scale = unit == RESUNIT_INCH ? 1.0 : unit == RESUNIT_CENTIMETER ? kCentimetresPerInch : 0.0;
    if (std::isfinite(x) && std::isfinite(y) && x > 0 && y > 0 && x < 1e6 && y < 1e6) {
        *dpiX = x * scale;
        *dpiY = y * scale;
    }
}

std::vector<BYTE> Profile(TIFF* tif)
{
    std::uint32_t size = 0;
    void* data = nullptr;
    // The tag data belongs to the handle and goes away when it closes, so a profile that passes
    // the plausibility check is copied out.
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &size, &data) && IsPlausibleIccProfile(static_cast<BYTE*>(data), size))
        return std::vector<BYTE>(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    return {};
}

// Pairs TIFFRGBAImageBegin with TIFFRGBAImageEnd. End runs only when Begin succeeded, so a
// constructor that throws leaves nothing to release.
class RgbaImage {
public:
    explicit RgbaImage(TIFF* tif)
    {
        char message[1024] = {};
        // The layout check comes first, so an unsupported layout is reported apart from image data
        // that fails to start.
        if (!TIFFRGBAImageOK(tif, message))
            ThrowUnsupported("TIFF variant");
        // The 1 asks the reader to stop at the first error.
        if (!TIFFRGBAImageBegin(&image_, tif, 1, message))
            ThrowBadData("TIFF image");
        begun_ = true;
    }
    ~RgbaImage()
    {
        if (begun_)
            TIFFRGBAImageEnd(&image_);
    }
    RgbaImage(const RgbaImage&) = delete;
    RgbaImage& operator=(const RgbaImage&) = delete;

    TIFFRGBAImage* Get() { return &image_; }

private:
    TIFFRGBAImage image_{};
    bool begun_ = false;
};

// Packed ABGR (red in the low byte, associated alpha) laid over white into
// BGR rows.
void ToBgr(const std::uint32_t* in, BYTE* out, LONG width)
{
    for (LONG x = 0; x < width; ++x, out += 3) {
        const std::uint32_t p = in[x];
        // Associated alpha means the colours are already scaled by coverage, so adding 255 - A
        // lays them over white. For red 128 with alpha 128, cover is 127: red becomes 255, and
        // green and blue become 127.
        const unsigned cover = 255u - TIFFGetA(p);
        out[0] = static_cast<BYTE>(std::min(255u, TIFFGetB(p) + cover));
        out[1] = static_cast<BYTE>(std::min(255u, TIFFGetG(p) + cover));
        out[2] = static_cast<BYTE>(std::min(255u, TIFFGetR(p) + cover));
    }
}

LONG BandHeight(TIFF* tif, LONG height)
{
    std::uint32_t rows = 0;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &rows);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    // The band follows the strip or tile height but stays between 16 and 256 rows and never
    // exceeds the page. Strips of 8 rows give 16, the 2^32 - 1 default gives 256, and a missing
    // tile length gives 16.
    return std::min(static_cast<LONG>(std::clamp<std::uint32_t>(rows, 16, 256)), height);
}

} // namespace

ImageInfo ReadTiffInfo(ByteSource& source)
{
    TiffIo io;
    TiffPtr tif = OpenForReading(io, source);
    ImageInfo info;
    info.format = oztImage::kBitmapFormatTiff;
    // Open has already read the first directory, so the loop counts it before reading on.
    do {
        if (info.frames.size() >= kMaxFrames)
            ThrowUnsupported("too many TIFF pages");
        info.frames.push_back(CurrentSize(tif.get()));
    } while (TIFFReadDirectory(tif.get()));
    // TIFFReadDirectory returns 0 both at the end of the chain and on an error, and the recorded
    // message tells the two apart.
    if (!io.error.empty())
        Fail(io, source, "TIFF directory");
    // The walk leaves the handle on the last page, so it goes back to page 0 before the resolution
    // is read.
    TIFFSetDirectory(tif.get(), 0);
    info.width = info.frames.front().width;
    info.height = info.frames.front().height;
    Resolution(tif.get(), &info.dpiX, &info.dpiY);
    return info;
}

void CheckTiffComplete(ByteSource& source)
{
    TiffIo io;
    TiffPtr tif = OpenForReading(io, source);
    const std::uint64_t fileBytes = source.Size();
    tdir_t pages = 0;
    do {
        // The page limit is checked before the page's strips are scanned, so an endless or looping
        // directory chain still stops at 1024.
        if (++pages > kMaxFrames)
            ThrowUnsupported("too many TIFF pages");
        // Checked first: the size bounds the number of strips or tiles.
        CurrentSize(tif.get());
        TIFF* t = tif.get();
        const std::uint32_t count = TIFFIsTiled(t) ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
        for (std::uint32_t i = 0; i < count; ++i) {
            int failed = 0;
            // The byte count is read only when the offset succeeded, so failed keeps the first
            // error.
            const std::uint64_t offset = TIFFGetStrileOffsetWithErr(t, i, &failed);
            const std::uint64_t bytes = failed ? 0 : TIFFGetStrileByteCountWithErr(t, i, &failed);
            if (failed)
                Fail(io, source, "TIFF strip table");
            // The bounds are tested without adding offset and bytes. In a 1000-byte file, offset
            // 900 with 200 bytes fails because 200 > 100. Empty strips are skipped.
            if (bytes > 0 && (offset > fileBytes || bytes > fileBytes - offset))
                ThrowBadData("a TIFF strip or tile lies past the end of the file");
        }
    } while (TIFFReadDirectory(tif.get()));
    if (!io.error.empty())
        Fail(io, source, "TIFF directory");
}

DecodedImage DecodeTiff(ByteSource& source, LONG frame, DecodeProgress* progress)
{
    TiffIo io;
    TiffPtr tif = OpenForReading(io, source);
    // The frame is bounded before the cast to tdir_t, so a large LONG cannot wrap onto a valid
    // page.
    if (frame < 0 || frame >= static_cast<LONG>(kMaxFrames) || !TIFFSetDirectory(tif.get(), static_cast<tdir_t>(frame)))
        throw ImageError(E_INVALIDARG, "no such TIFF page");
    const FrameSize size = CurrentSize(tif.get());

    DecodedImage image;
    Resolution(tif.get(), &image.dpiX, &image.dpiY);
    image.profile = Profile(tif.get());
    image.pixels = Pixels::Make(size.width, size.height);

    RgbaImage rgba(tif.get());
    TIFFRGBAImage* img = rgba.Get();
    // Asks for rows top row first, whatever the stored orientation.
    img->req_orientation = ORIENTATION_TOPLEFT;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    // Bands keep the buffer small; a file stored in another orientation is
    // read whole, because its rows do not come in page order.
    const LONG band = orientation == ORIENTATION_TOPLEFT ? BandHeight(tif.get(), size.height) : size.height;
    // One band of packed pixels: a 10000-pixel-wide page with 256-row bands takes 2,560,000
    // values.
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(band));
    for (LONG y = 0; y < size.height; y += band) {
        const LONG rows = std::min(band, size.height - y);
        // Tells TIFFRGBAImageGet which page row the band starts at.
        img->row_offset = static_cast<int>(y);
        img->col_offset = 0;
        if (!TIFFRGBAImageGet(img, buffer.data(), static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(rows)))
            Fail(io, source, "TIFF data");
        for (LONG i = 0; i < rows; ++i)
            ToBgr(buffer.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(size.width),
                  image.pixels.Row(y + i), size.width);
        // Progress counts the rows converted so far after each band.
        ReportProgress(progress, y + rows, size.height);
    }
    if (!io.error.empty())
        Fail(io, source, "TIFF data");
    return image;
}

std::vector<BYTE> EncodeTiff(const Pixels& pixels, LONG dpiX, LONG dpiY, const std::vector<BYTE>* profile)
{
    std::vector<BYTE> out;
    TiffIo io;
    io.out = &out;
    TiffPtr tif = Open(io, "w");
    // A failure at open may leave no message, so the ImageError can carry empty text.
    if (!tif)
        throw ImageError(E_FAIL, io.error);
    TIFF* t = tif.get();
    const auto width = static_cast<std::uint32_t>(pixels.Width());
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(pixels.Height()));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // Passing 0 lets libtiff choose the rows per strip from its default strip size.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    if (dpiX > 0 && dpiY > 0) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(dpiX));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(dpiY));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    // A null profile writes no ICC tag; an empty vector writes an empty one.
    if (profile)
        TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(profile->size()), profile->data());
    std::vector<BYTE> row(static_cast<std::size_t>(width) * 3);
    for (LONG y = 0; y < pixels.Height(); ++y) {
        const BYTE* in = pixels.Row(y);
        for (std::size_t x = 0; x < width; ++x) {
            // Rows are held as BGR, and PHOTOMETRIC_RGB needs red first, so the outer bytes are
            // swapped.
            row[3 * x] = in[3 * x + 2];
            row[3 * x + 1] = in[3 * x + 1];
            row[3 * x + 2] = in[3 * x];
        }
        // Scanlines must be written in order, one call per row, because the page is stored in
        // strips.
        if (TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0) < 0)
            throw ImageError(E_FAIL, io.error);
    }
    if (!TIFFWriteDirectory(t))
        throw ImageError(E_FAIL, io.error);
    // Closing flushes the last data into out, and TIFFClose gives no status, so errors raised
    // during the close are found afterwards in io.error.
    tif.reset();
    if (!io.error.empty())
        throw ImageError(E_FAIL, io.error);
    return out;
}

} // namespace imagecore
