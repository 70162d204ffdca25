/*
 * Builds test pictures in memory, writes them as BMP, JPEG, PNG and TIFF by calling the codec
 * libraries directly, and reads such files back into FileFacts, so tests check the runtime's files
 * against an independent writer and reader. Every picture is stored top-down as 3 bytes per pixel
 * in blue, green, red order. Each writer turns that layout into what its format needs: bottom-up
 * padded rows for BMP, RGB order for PNG and TIFF. The libjpeg and libtiff paths go through a
 * temporary file under /tmp because libtiff opens files by name, and they remove it afterwards.
 * MaxDifference then compares a decoded picture with the one it came from.
 */
#include "TestImages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

TestPicture TestPicture::Pattern(int width, int height)
{
    TestPicture p{width, height, {}};
    // The buffer is sized before it is filled, so every pixel the loop writes through a raw
    // pointer already exists.
    p.bgr.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* q = p.bgr.data() + 3 * (static_cast<std::size_t>(y) * width + x);
            // Values wrap modulo 256 through the cast, so wide pictures repeat. For example, x =
            // 40 and y = 0 gives blue 280, which is stored as 24. The three channels change at
            // different rates along x and y, so a swapped row, column or channel shows up.
            q[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
            q[1] = static_cast<std::uint8_t>(x * 13 + 50);
            q[2] = static_cast<std::uint8_t>(y * 11 + 100);
        }
    return p;
}

TestPicture TestPicture::Smooth(int width, int height)
{
    TestPicture p{width, height, {}};
    p.bgr.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* q = p.bgr.data() + 3 * (static_cast<std::size_t>(y) * width + x);
            // Blue rises from 40 in the first column to 200 in the last. The product is taken
            // before the division, so a width of 5 at x = 2 gives 40 + 320 / 4 = 120. std::max
            // keeps the divisor at 1 or more, so a one-pixel-wide picture does not divide by zero.
            q[0] = static_cast<std::uint8_t>(40 + 160 * x / std::max(1, width - 1));
            // Green falls from 200 on the top row to 50 on the bottom row. The division guard is
            // the same as for blue.
            q[1] = static_cast<std::uint8_t>(200 - 150 * y / std::max(1, height - 1));
            q[2] = static_cast<std::uint8_t>(120);
        }
    return p;
}

TestPicture TestPicture::Flat(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    TestPicture p{width, height, {}};
    // The vector is grown by push_back in blue, green, red order, which matches the layout that At
    // reads.
    for (int i = 0; i < width * height; ++i) {
        p.bgr.push_back(b);
        p.bgr.push_back(g);
        p.bgr.push_back(r);
    }
    return p;
}

namespace {

// Writes the low 16 bits least significant byte first. That is the little-endian order BMP headers
// use.
void Put16(Bytes& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Overwrites 4 existing bytes at offset at, most significant byte first, as ICC headers store
// numbers. The caller must have sized the buffer to hold at + 4.
void PutBigEndian32(Bytes& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

} // namespace

Bytes MakeBmp(const TestPicture& picture, int dpi)
{
    // Each BMP row is padded up to a multiple of 4 bytes. A width of 5 gives 15 + 3 = 18, masked
    // down to 16, so each row carries one padding byte.
    const std::uint32_t stride = (picture.width * 3 + 3) & ~3u;
    const std::uint32_t image = stride * picture.height;
    // BMP stores resolution in pixels per metre, rounded to nearest. For example, 100 dpi is 100 /
    // 0.0254 = 3937.007, which becomes 3937. A dpi of 0 writes 0, meaning no resolution.
    const std::uint32_t perMetre = dpi ? static_cast<std::uint32_t>(dpi / 0.0254 + 0.5) : 0;
    Bytes out{'B', 'M'};
    // The file size is the 14-byte file header plus the 40-byte info header plus the pixel data.
    // The next two fields are the reserved word and the pixel-data offset, 54.
    Put32(out, 54 + image);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(picture.width));
    // The height is written as a positive number, which marks the rows as stored bottom-up. That
    // is why the row loop below starts at the last picture row.
    Put32(out, static_cast<std::uint32_t>(picture.height));
    Put16(out, 1);
    Put16(out, 24);
    // Compression 0 means uncompressed. The two zeros after the resolution say that there is no
    // palette and that no colours are marked important.
    Put32(out, 0);
    Put32(out, image);
    Put32(out, perMetre);
    Put32(out, perMetre);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t* row = picture.At(0, y);
        // BMP's 24-bit pixels are already blue, green, red, so each picture row is copied
        // unchanged. Zero padding is then added to reach the stride.
        out.insert(out.end(), row, row + 3 * picture.width);
        out.resize(out.size() + (stride - 3 * picture.width), 0);
    }
    return out;
}

Bytes MakeJpeg(const TestPicture& picture, int quality, int dpi, const Bytes& icc, JpegCoding coding)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(picture.width);
    c.image_height = static_cast<JDIMENSION>(picture.height);
    c.input_components = 3;
    // JCS_EXT_BGR lets libjpeg-turbo read the picture's rows as they are, without reordering. It
    // must be set before jpeg_set_defaults, which picks the JPEG colour space from the input
    // colour space.
    c.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    // The TRUE argument keeps the quantisation tables within baseline limits at low qualities.
    jpeg_set_quality(&c, quality, TRUE);
    // Progressive coding also asks for optimised Huffman tables. Arithmetic coding turns off the
    // Huffman choice altogether.
    c.optimize_coding = coding == JpegCoding::Optimised || coding == JpegCoding::Progressive;
    c.arith_code = coding == JpegCoding::Arithmetic;
    if (coding == JpegCoding::Progressive)
        jpeg_simple_progression(&c);
    if (coding == JpegCoding::Restarts)
        c.restart_in_rows = 1;
    if (dpi) {
        // Density unit 1 is dots per inch in the JFIF header, so X_density and Y_density take the
        // dpi unchanged.
        c.density_unit = 1;
        c.X_density = c.Y_density = static_cast<UINT16>(dpi);
    }
    jpeg_start_compress(&c, TRUE);
    // The ICC profile is written after jpeg_start_compress and before the first scanline, which is
    // when libjpeg accepts extra markers. An empty profile writes no APP2 marker at all.
    if (!icc.empty())
        jpeg_write_icc_profile(&c, icc.data(), static_cast<unsigned>(icc.size()));
    while (c.next_scanline < c.image_height) {
        // next_scanline gives the row libjpeg wants next, so rows go in top-down one at a time.
        JSAMPROW row = const_cast<JSAMPROW>(picture.At(0, static_cast<int>(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The bytes are copied out of the buffer that jpeg_mem_dest allocated. The buffer is then
    // freed with std::free after the compressor is destroyed.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

namespace {

// This is libpng's write callback. It appends every chunk to the Bytes that png_set_write_fn
// registered as the I/O pointer.
void PngAppend(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Output goes to memory, so there is nothing to flush.
void PngFlush(png_structp) {}

// A read cursor over a byte buffer. at counts the bytes already handed to libpng.
struct PngInput {
    const Bytes* bytes;
    std::size_t at;
};

void PngRead(png_structp png, png_bytep data, png_size_t length)
{
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    // A read past the end is refused with png_error, which does not return, instead of copying
    // past the end of the buffer.
    if (in->at + length > in->bytes->size())
        png_error(png, "short");
    std::memcpy(data, in->bytes->data() + in->at, length);
    in->at += length;
}

} // namespace

Bytes MakePng(const TestPicture& picture, int dpi, bool alphaHalf)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, PngAppend, PngFlush);
    // The file is 8 bits per channel, RGB or RGBA, and not interlaced. That is why the rows below
    // are written one at a time in plain top-down order.
    png_set_IHDR(png, info, picture.width, picture.height, 8, alphaHalf ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (dpi)
        png_set_pHYs(png, info, static_cast<png_uint_32>(dpi / 0.0254 + 0.5), static_cast<png_uint_32>(dpi / 0.0254 + 0.5),
                     PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // The row buffer is sized for 4 bytes per pixel so that it fits both layouts. Without alpha
    // only the first 3 * width bytes are filled and written.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 4);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* in = picture.At(0, y);
        std::size_t k = 0;
        for (int x = 0; x < picture.width; ++x) {
            // The picture's blue, green, red bytes are swapped to the red, green, blue order PNG
            // stores.
            row[k++] = in[3 * x + 2];
            row[k++] = in[3 * x + 1];
            row[k++] = in[3 * x];
            if (alphaHalf)
                row[k++] = 128;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes MakeTiff(const std::vector<TestPicture>& pages, int dpi)
{
    char name[] = "/tmp/rastelo-test-tiff-XXXXXX";
    // mkstemp only makes a unique, existing file name. The descriptor is closed so that libtiff
    // can reopen the file by name.
    const int fd = ::mkstemp(name);
    ::close(fd);
    TIFF* t = TIFFOpen(name, "w");
    for (const TestPicture& p : pages) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // Seven rows per strip means that any page taller than 7 rows spans several strips.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 7);
        if (dpi) {
            // Resolution is stored as floating-point dots per inch, with RESUNIT_INCH saying so.
            TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
            TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        }
        std::vector<std::uint8_t> row(static_cast<std::size_t>(p.width) * 3);
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // Each pixel is reordered from blue, green, red to the red, green, blue order that
                // PHOTOMETRIC_RGB declares.
                row[3 * x] = p.At(x, y)[2];
                row[3 * x + 1] = p.At(x, y)[1];
                row[3 * x + 2] = p.At(x, y)[0];
            }
            TIFFWriteScanline(t, row.data(), y, 0);
        }
        // Closes the current page's directory and starts the next, so each picture becomes one
        // page in order.
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    // The finished file is read back into memory before the temporary file is unlinked.
    Bytes out = ReadFile(name);
    ::unlink(name);
    return out;
}

Bytes MakeIccProfile(std::size_t size)
{
    // The profile is zero-filled, so every header field not set below stays 0.
    Bytes p(size, 0);
    // Fields follow the ICC header layout. The total size goes at offset 0, and the four-character
    // signatures go at offsets 12, 16, 20 and 36.
    PutBigEndian32(p, 0, static_cast<std::uint32_t>(size));
    PutBigEndian32(p, 8, 0x02100000);
    std::memcpy(p.data() + 12, "mntr", 4);
    std::memcpy(p.data() + 16, "RGB ", 4);
    std::memcpy(p.data() + 20, "XYZ ", 4);
    std::memcpy(p.data() + 36, "acsp", 4);
    // Three big-endian numbers fill offsets 68 to 79.
    PutBigEndian32(p, 68, 0x0000F6D6); // the D50 illuminant
    PutBigEndian32(p, 72, 0x00010000);
    PutBigEndian32(p, 76, 0x0000D32D);
    // The bytes after the 128-byte header and its 4-byte tag count take the low byte of their
    // offset. Profiles of different sizes therefore differ in content, and a truncated copy can be
    // told apart from a whole one.
    for (std::size_t i = 132; i < size; ++i)
        p[i] = static_cast<std::uint8_t>(i);
    return p;
}

FileFacts ReadJpegFacts(const Bytes& file, bool decode)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
    // APP2 markers must be kept before jpeg_read_header. Otherwise jpeg_read_icc_profile has
    // nothing to reassemble.
    jpeg_save_markers(&d, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&d, TRUE);
    FileFacts f;
    f.width = static_cast<int>(d.image_width);
    f.height = static_cast<int>(d.image_height);
    // Only a density unit of 1, dots per inch, is reported. Any other unit leaves dpiX and dpiY at
    // 0.
    if (d.density_unit == 1) {
        f.dpiX = d.X_density;
        f.dpiY = d.Y_density;
    }
    JOCTET* icc = nullptr;
    unsigned iccSize = 0;
    // jpeg_read_icc_profile allocates the joined profile with malloc. When no profile is found the
    // pointer stays null and std::free does nothing.
    if (jpeg_read_icc_profile(&d, &icc, &iccSize))
        f.icc.assign(icc, icc + iccSize);
    std::free(icc);
    if (decode) {
        // Decoding straight to blue, green, red fills the picture's rows in its own layout, one
        // scanline at a time.
        d.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&d);
        f.picture = TestPicture{f.width, f.height, Bytes(static_cast<std::size_t>(f.width) * f.height * 3)};
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = f.picture.bgr.data() + 3 * static_cast<std::size_t>(d.output_scanline) * f.width;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
    }
    jpeg_destroy_decompress(&d);
    return f;
}

FileFacts ReadPngFacts(const Bytes& file, bool decode)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngInput in{&file, 0};
    png_set_read_fn(png, &in, PngRead);
    png_read_info(png, info);
    FileFacts f;
    f.width = static_cast<int>(png_get_image_width(png, info));
    f.height = static_cast<int>(png_get_image_height(png, info));
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    // Only metre units are converted. 3937 pixels per metre becomes 99.9998 dpi rather than
    // exactly 100, so comparisons of read-back dpi need a tolerance.
    if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER) {
        f.dpiX = x * 0.0254;
        f.dpiY = y * 0.0254;
    }
    png_charp name = nullptr;
    int compression = 0;
    png_bytep data = nullptr;
    png_uint_32 size = 0;
    // libpng returns the profile already decompressed, so f.icc holds the same bytes that were
    // embedded.
    if (png_get_iCCP(png, info, &name, &compression, &data, &size))
        f.icc.assign(data, data + size);
    if (decode) {
        // png_set_bgr has to be set before png_read_update_info so the transform applies to the
        // rows read next. Each row is then written 3 bytes per pixel.
        png_set_bgr(png);
        png_read_update_info(png, info);
        f.picture = TestPicture{f.width, f.height, Bytes(static_cast<std::size_t>(f.width) * f.height * 3)};
        for (int r = 0; r < f.height; ++r)
            png_read_row(png, f.picture.bgr.data() + 3 * static_cast<std::size_t>(r) * f.width, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return f;
}

FileFacts ReadTiffFacts(const Bytes& file, bool decode)
{
    char name[] = "/tmp/rastelo-test-tiff-XXXXXX";
    const int fd = ::mkstemp(name);
    ::close(fd);
    // libtiff opens files by name, so the bytes are written to a fresh temporary file first.
    WriteFile(name, file);
    TIFF* t = TIFFOpen(name, "r");
    FileFacts f;
    std::uint32_t w = 0, h = 0;
    // Only the first directory, the first page, is examined.
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    f.width = static_cast<int>(w);
    f.height = static_cast<int>(h);
    float x = 0, y = 0;
    // Resolution is taken as stored, whatever the resolution unit tag says, and only when both X
    // and Y are present.
    if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &x) && TIFFGetField(t, TIFFTAG_YRESOLUTION, &y)) {
        f.dpiX = x;
        f.dpiY = y;
    }
    std::uint32_t iccSize = 0;
    void* icc = nullptr;
    // The ICC tag gives a count and a pointer into libtiff's memory, so the bytes are copied
    // before TIFFClose.
    if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &iccSize, &icc))
        f.icc.assign(static_cast<std::uint8_t*>(icc), static_cast<std::uint8_t*>(icc) + iccSize);
    if (decode) {
        std::vector<std::uint32_t> raster(static_cast<std::size_t>(w) * h);
        // ORIENTATION_TOPLEFT returns rows top-down like TestPicture. Each uint32 packs one pixel,
        // and its channels are pulled out in blue, green, red order below.
        TIFFReadRGBAImageOriented(t, w, h, raster.data(), ORIENTATION_TOPLEFT, 1);
        f.picture = TestPicture{f.width, f.height, {}};
        for (std::uint32_t p : raster) {
            f.picture.bgr.push_back(static_cast<std::uint8_t>(TIFFGetB(p)));
            f.picture.bgr.push_back(static_cast<std::uint8_t>(TIFFGetG(p)));
            f.picture.bgr.push_back(static_cast<std::uint8_t>(TIFFGetR(p)));
        }
    }
    TIFFClose(t);
    ::unlink(name);
    return f;
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // Reads the whole stream byte for byte. A file that cannot be opened throws instead of
    // returning an empty buffer.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int MaxDifference(const TestPicture& a, const TestPicture& b)
{
    if (a.width != b.width || a.height != b.height)
        return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.bgr.size(); ++i)
        most = std::max(most, std::abs(int(a.bgr[i]) - int(b.bgr[i])));
    return most;
}
