// Damaged, cut, unsupported and oversized files are refused with a failure
// code, before anything is allocated for their claimed size, and leave the
// bitmap as it was.
#include <algorithm>
#include <functional>
#include <random>

#include "ImageCoreFixture.h"
#include "imagecore/ImageErrors.h"
#include "oztImage/BitmapFile.h"
#include "oztImage/RuntimeClasses.h"

namespace {

// Reflected CRC-32 as PNG chunks use it: start at all ones and fold in each byte with eight shift
// steps, then invert the result. In each step, 0u - (crc & 1u) is all ones only when the low bit
// is set, so the polynomial is XORed in only then.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the low bytes of v, most significant first, from b[at] on, and b must already hold at +
// bytes bytes. For example, v = 16384 with bytes = 2 gives 0x40, 0x00.
void PutBigEndian(Bytes& b, std::size_t at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - i)));
}

// Always four bytes, least significant first, as BMP and little-endian TIFF fields store them.
void PutLittleEndian(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Only shortens: a size beyond the file leaves it whole.
Bytes Cut(Bytes b, std::size_t size)
{
    b.resize(std::min(size, b.size()));
    return b;
}

// A PNG whose header claims another size, with its checksum made right.
Bytes PngSized(std::uint32_t width, std::uint32_t height)
{
    Bytes b = MakePng(TestPicture::Pattern(4, 4));
    // The IHDR data follows the 8-byte signature, the 4-byte length and the 4-byte type, so width
    // sits at 16 and height at 20.
    PutBigEndian(b, 16, width, 4);
    PutBigEndian(b, 20, height, 4);
    // The chunk CRC covers the type and the 13 data bytes (17 bytes from offset 12) and sits right
    // after them at 29. Without it, the file would fail its checksum instead of its size.
    PutBigEndian(b, 29, Crc32(b.data() + 12, 17), 4);
    return b;
}

// A JPEG whose frame header (baseline or progressive) claims another size.
Bytes JpegSized(Bytes b, unsigned width, unsigned height)
{
    // Only the first SOF0 or SOF2 marker is changed, and the bound keeps i + 8 inside the file.
    // After the marker come two length bytes and one precision byte, so height is at i + 5 and
    // width at i + 7, each two bytes big-endian. A file with neither marker comes back unchanged.
    for (std::size_t i = 0; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
            PutBigEndian(b, i + 5, height, 2);
            PutBigEndian(b, i + 7, width, 2);
            break;
        }
    return b;
}

Bytes JpegSized(unsigned width, unsigned height)
{
    return JpegSized(MakeJpeg(TestPicture::Smooth(16, 16)), width, height);
}

Bytes BmpSized(std::uint32_t width, std::uint32_t height)
{
    // Width and height of the info header follow the 14-byte file header and the 4-byte header
    // size, at 18 and 22.
    Bytes b = MakeBmp(TestPicture::Pattern(4, 4));
    PutLittleEndian(b, 18, width);
    PutLittleEndian(b, 22, height);
    return b;
}

// A little-endian TIFF whose first page claims another size.
Bytes TiffSized(std::uint32_t width, std::uint32_t height)
{
    Bytes b = MakeTiff({TestPicture::Pattern(4, 4)});
    // Reads the first directory's offset from bytes 4 to 7, then its two-byte entry count. Each
    // entry is 12 bytes: tag, type, count, then the value at +8.
    const std::uint32_t ifd = b[4] | (b[5] << 8) | (b[6] << 16) | (b[7] << 24);
    const unsigned entries = b[ifd] | (b[ifd + 1] << 8);
    for (unsigned e = 0; e < entries; ++e) {
        const std::size_t at = ifd + 2 + 12 * e;
        const unsigned tag = b[at] | (b[at + 1] << 8);
        const unsigned type = b[at + 2] | (b[at + 3] << 8);
        const std::uint32_t value = tag == 256 ? width : tag == 257 ? height : 0;
        if (tag != 256 && tag != 257)
            continue;
        // A SHORT value takes the first two bytes of the value field, so only sizes up to 65535
        // fit; 60000 does.
        if (type == 3) { // SHORT
            b[at + 8] = static_cast<std::uint8_t>(value);
            b[at + 9] = static_cast<std::uint8_t>(value >> 8);
        } else {
            PutLittleEndian(b, at + 8, value);
        }
    }
    return b;
}

// One damaged file: the test's name, a maker run when the case runs, and the code every reader
// must answer.
struct BadFile {
    const char* name;
    std::function<Bytes()> make;
    HRESULT expected;
};

// Sizes past the limits must give kImageTooLarge. Zero sides, cut or corrupt data, and sizes the
// data cannot fill must give kBadImageData. 16384 x 16384 is 2^28 pixels, exactly the most the
// mutation test below allows a loaded bitmap, so those cases are expected to be refused for their
// data, not their size. The run-length case sets the BMP compression field at offset 30 to 1.
const BadFile kBadFiles[] = {
    {"empty", [] { return Bytes{}; }, imagecore::kUnsupportedImage},
    {"text", [] { return Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}; }, imagecore::kUnsupportedImage},
    {"jpeg_cut_in_half", [] { Bytes b = MakeJpeg(TestPicture::Smooth(64, 64)); return Cut(b, b.size() / 2); },
     imagecore::kBadImageData},
    {"jpeg_header_only", [] { return Cut(MakeJpeg(TestPicture::Smooth(64, 64)), 200); }, imagecore::kBadImageData},
    {"jpeg_marker_only", [] { return Bytes{0xFF, 0xD8, 0xFF}; }, imagecore::kBadImageData},
    {"jpeg_65500_square", [] { return JpegSized(65500, 65500); }, imagecore::kImageTooLarge},
    {"jpeg_zero_height", [] { return JpegSized(16, 0); }, imagecore::kBadImageData},
    // A frame of 16384 x 16384 (768 MiB) from a kilobyte of data: refused
    // before the bitmap is made, baseline or progressive.
    {"jpeg_16384_square_from_a_kilobyte", [] { return JpegSized(16384, 16384); }, imagecore::kBadImageData},
    {"progressive_jpeg_16384_high",
     [] { return JpegSized(MakeJpeg(TestPicture::Smooth(64, 64), 85, 0, {}, JpegCoding::Progressive), 64, 16384); },
     imagecore::kBadImageData},
    // Data enough for the frame's size, but its scan ends at a marker
    // halfway down.
    {"jpeg_twice_as_high_as_its_scan", [] { return JpegSized(MakeJpeg(TestPicture::Pattern(64, 64)), 64, 128); },
     imagecore::kBadImageData},
    {"progressive_jpeg_twice_as_high_as_its_scans",
     [] { return JpegSized(MakeJpeg(TestPicture::Pattern(64, 64), 95, 0, {}, JpegCoding::Progressive), 64, 128); },
     imagecore::kBadImageData},
    {"jpeg_arithmetic_coded", [] { return MakeJpeg(TestPicture::Smooth(16, 16), 95, 0, {}, JpegCoding::Arithmetic); },
     imagecore::kUnsupportedImage},
    {"png_cut", [] { Bytes b = MakePng(TestPicture::Pattern(40, 40)); return Cut(b, b.size() - 30); },
     imagecore::kBadImageData},
    {"png_bad_checksum", [] { Bytes b = MakePng(TestPicture::Pattern(40, 40)); b[b.size() - 20] ^= 0x55; return b; },
     imagecore::kBadImageData},
    {"png_65535_square", [] { return PngSized(65535, 65535); }, imagecore::kImageTooLarge},
    // 768 MiB of pixels from a hundred bytes: more than deflate can give.
    {"png_16384_square_from_a_hundred_bytes", [] { return PngSized(16384, 16384); }, imagecore::kBadImageData},
    {"png_zero_width", [] { return PngSized(0, 4); }, imagecore::kBadImageData},
    {"tiff_header_only", [] { return Cut(MakeTiff({TestPicture::Pattern(8, 8)}), 8); }, imagecore::kBadImageData},
    {"tiff_60000_square", [] { return TiffSized(60000, 60000); }, imagecore::kImageTooLarge},
    {"tiff_zero_width", [] { return TiffSized(0, 4); }, imagecore::kBadImageData},
    {"bmp_cut", [] { Bytes b = MakeBmp(TestPicture::Pattern(9, 9)); return Cut(b, b.size() - 5); },
     imagecore::kBadImageData},
    {"bmp_65536_square", [] { return BmpSized(65536, 65536); }, imagecore::kImageTooLarge},
    // Within the side limit, beyond the pixel limit: 900 million pixels.
    {"bmp_30000_square", [] { return BmpSized(30000, 30000); }, imagecore::kImageTooLarge},
    // A width whose byte size would wrap 32-bit arithmetic.
    {"bmp_width_2_pow_31", [] { return BmpSized(0x80000000u, 1); }, imagecore::kBadImageData},
    {"bmp_zero_width", [] { return BmpSized(0, 4); }, imagecore::kBadImageData},
    {"bmp_run_length", [] { Bytes b = MakeBmp(TestPicture::Pattern(4, 4)); b[30] = 1; return b; },
     imagecore::kUnsupportedImage},
};

// Each row of kBadFiles runs as its own test on the image-core fixture.
class BadFiles : public ImageCoreTest, public ::testing::WithParamInterface<BadFile> {};

} // namespace

TEST_P(BadFiles, AreRefusedAndChangeNothing)
{
    const BadFile& c = GetParam();
    // A known picture is loaded first, so any pixel a refused load wrote would show in the
    // comparison below.
    const TestPicture before = TestPicture::Pattern(5, 3);
    ComPtr<IBitmap> bitmap = BitmapOf(before);
    const _bstr_t path = Put(c.name, c.make());

    // Both the whole load and the load at 2 x 2 must answer the same code at 24 bits.
    EXPECT_EQ(bitmap->LoadFile(path, 24), c.expected);
    EXPECT_EQ(bitmap->LoadFileAtSize(path, 2, 2, 24), c.expected);
    EXPECT_EQ(PictureOf(bitmap.Get()).bgr, before.bgr);

    ComPtr<IBitmapFile> file = Create<IBitmapFile>(oztImage::CLSID_BitmapFile);
    const HRESULT opened = file->Open(path);
    // The header alone may look right when only the data is damaged.
    if (c.expected != imagecore::kBadImageData || opened != S_OK) {
        EXPECT_EQ(opened, c.expected);
    }
    // A failed open must leave the file object holding no image, so its getters answer kNoImage.
    if (opened != S_OK) {
        LONG width = 0;
        EXPECT_EQ(file->GetWidth(&width), imagecore::kNoImage);
    }
}

// Each case is reported under its own name, so names must stay unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, BadFiles, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageCoreTest, MissingFileGivesTheSystemError)
{
    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    ComPtr<IBitmapFile> file = Create<IBitmapFile>(oztImage::CLSID_BitmapFile);
    // A missing path gives the system's file-not-found code through both interfaces.
    EXPECT_EQ(bitmap->LoadFile(WidePath("absent.jpg"), 24), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(file->Open(WidePath("absent.jpg")), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(bitmap->LoadFile(nullptr, 24), E_INVALIDARG);
    // A depth of 8 is refused as an argument even for a missing file, so the depth is checked
    // before the file is opened.
    EXPECT_EQ(bitmap->LoadFile(WidePath("absent.jpg"), 8), E_INVALIDARG);
}

// Mutated headers of every format: whatever the outcome, no crash, no
// memory error (the suite runs under AddressSanitizer), and a bitmap that
// loads is within the limits. Deterministic: a fixed seed.
TEST_F(ImageCoreTest, MutatedHeadersNeverBreakTheReader)
{
    const Bytes seeds[] = {
        MakeJpeg(TestPicture::Smooth(24, 16), 90, 72),
        MakePng(TestPicture::Pattern(12, 9), 96),
        MakeTiff({TestPicture::Pattern(8, 8), TestPicture::Pattern(4, 4)}, 300),
        MakeBmp(TestPicture::Pattern(7, 5), 300),
    };
    // A fixed seed gives the same 600 mutated files on every run: four seeds, 150 rounds each.
    std::mt19937 random(20240611);
    int loaded = 0, refused = 0;
    for (const Bytes& seed : seeds) {
        for (int round = 0; round < 150; ++round) {
            Bytes b = seed;
            // Mutations land in the first 160 bytes, where the format headers lie, or anywhere in
            // a shorter file.
            const std::size_t header = std::min<std::size_t>(b.size(), 160);
            // One to four random bytes are overwritten per round, and a byte may get its own value
            // again.
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i)
                b[random() % header] = static_cast<std::uint8_t>(random());
            // About one round in five also cuts the file to a random length below its size,
            // possibly to nothing. The size is never zero here, since every seed has bytes.
            if (random() % 5 == 0)
                b.resize(random() % b.size());
            // Every round writes over the same file.
            const _bstr_t path = Put("fuzz.bin", b);

            ComPtr<IBitmapFile> file = Create<IBitmapFile>(oztImage::CLSID_BitmapFile);
            // The values read are thrown away: the calls only have to run without a memory error,
            // and every counted frame must give its size.
            if (file->Open(path) == S_OK) {
                LONG value = 0, frames = 0, w = 0, h = 0;
                SHORT dpi = 0;
                file->GetWidth(&value);
                file->GetHeight(&value);
                file->GetDataSize(&value);
                file->GetXResolution(&dpi);
                file->GetYResolution(&dpi);
                file->GetFrameCount(&frames);
                for (LONG f = 0; f < frames; ++f)
                    EXPECT_EQ(file->GetFrameSize(f, &w, &h), S_OK);
            }
            ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
            const HRESULT hr = bitmap->LoadFile(path, 24);
            if (hr == S_OK) {
                ++loaded;
                LONG width = 0, height = 0;
                bitmap->GetWidth(&width);
                bitmap->GetHeight(&height);
                EXPECT_GT(width, 0);
                EXPECT_GT(height, 0);
                // The product is taken in 64 bits, since two LONG sides could overflow 32. 1 << 28
                // is 268,435,456 pixels.
                EXPECT_LE(static_cast<long long>(width) * height, 1LL << 28);
            } else {
                ++refused;
                // Any result but S_OK must be a failure code, not another success code.
                EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
            }
        }
    }
    // Both outcomes occur, or the mutations tested nothing.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}
