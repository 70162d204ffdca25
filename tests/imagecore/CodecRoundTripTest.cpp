// Files written by the runtime, read back by the codec libraries directly,
// and files written by those libraries, read by the runtime.
#include <cstring>

#include "ImageCoreFixture.h"
#include "oztImage/BitmapFile.h"
#include "oztImage/BitmapFormats.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/safearray.h"

namespace {

// One case of the round-trip suite: the format constant handed to SaveFile, the file name in the
// sandbox, whether GetProfile must answer a byte array after reloading, and the largest
// per-channel pixel difference allowed.
struct FormatCase {
    const char* name;
    LONG format;
    const char* file;
    bool carriesProfile;
    int tolerance; // largest channel difference after a round trip
};

// Only BMP is compared byte for byte, and only BMP reloads with no profile. JPEG is the one lossy
// format, so it alone gets a nonzero tolerance, even though it is saved at the best quality.
const FormatCase kFormats[] = {
    {"bmp", oztImage::kBitmapFormatBmp, "out.bmp", false, 0},
    {"png", oztImage::kBitmapFormatPng, "out.png", true, 0},
    {"tiff", oztImage::kBitmapFormatTiff, "out.tif", true, 0},
    {"jpeg", oztImage::kBitmapFormatJpeg, "out.jpg", true, 6},
};

// Wraps the ICC bytes in a one-dimensional VT_UI1 safe array with lower bound 0, the form
// SetProfile is given here. The caller owns the variant and frees it with VariantClear.
VARIANT ProfileVariant(const Bytes& icc)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(icc.size()));
    void* data = nullptr;
    // The array's storage can only be written between SafeArrayAccessData and
    // SafeArrayUnaccessData, so the copy sits between the two calls.
    SafeArrayAccessData(v.parray, &data);
    std::memcpy(data, icc.data(), icc.size());
    SafeArrayUnaccessData(v.parray);
    return v;
}

// Reads the saved bytes with the codec library for the format rather than through the runtime. BMP
// falls to the default and yields empty facts, so the test checks BMP another way and never calls
// this for it.
FileFacts FactsOf(LONG format, const Bytes& file)
{
    switch (format) {
    case oztImage::kBitmapFormatJpeg: return ReadJpegFacts(file, true);
    case oztImage::kBitmapFormatPng: return ReadPngFacts(file, true);
    case oztImage::kBitmapFormatTiff: return ReadTiffFacts(file, true);
    default: return {};
    }
}

// Each FormatCase in kFormats becomes one instance of the suite.
class CodecRoundTrip : public ImageCoreTest, public ::testing::WithParamInterface<FormatCase> {};

} // namespace

// Saves a 300 dpi picture carrying a profile. It then checks the written file with the codec
// library, reloads it through the runtime, and checks pixels, resolution and profile a second
// time.
TEST_P(CodecRoundTrip, SavedFileCarriesPixelsResolutionAndProfile)
{
    const FormatCase& c = GetParam();
    // An odd width, so that rows are padded in memory.
    const TestPicture picture = TestPicture::Smooth(37, 23);
    // BitmapOf loads the picture from a BMP written at 300 dpi, so the bitmap starts out with that
    // resolution.
    ComPtr<IBitmap> bitmap = BitmapOf(picture, 300);
    ASSERT_TRUE(bitmap);
    const Bytes icc = MakeIccProfile(300);
    VARIANT profile = ProfileVariant(icc);
    ASSERT_EQ(bitmap->SetProfile(profile), S_OK);
    // The variant is freed at once. The file is later compared against icc, not against this
    // variant.
    VariantClear(&profile);

    ASSERT_EQ(bitmap->SaveFile(WidePath(c.file), c.format, 0, oztImage::kJpegQualityBest), S_OK);
    const Bytes written = ReadFile(Path(c.file));

    if (c.format == oztImage::kBitmapFormatBmp) {
        // The writer's layout is fixed to the byte.
        EXPECT_EQ(written, MakeBmp(picture, 300));
    } else {
        // The codec facts report dpi as a fractional value, so it is compared within 0.05 rather
        // than exactly.
        const FileFacts facts = FactsOf(c.format, written);
        EXPECT_EQ(facts.width, 37);
        EXPECT_EQ(facts.height, 23);
        EXPECT_NEAR(facts.dpiX, 300, 0.05);
        EXPECT_NEAR(facts.dpiY, 300, 0.05);
        EXPECT_EQ(facts.icc, icc);
        // The tolerance is taken from the case, so it is 0 for PNG and TIFF and 6 for JPEG.
        EXPECT_LE(MaxDifference(facts.picture, picture), c.tolerance);
    }

    // A fresh object created by class id reads the very file just written. This checks the
    // runtime's reader apart from the codec check above.
    ComPtr<IBitmap> again = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    ASSERT_EQ(again->LoadFile(WidePath(c.file), 24), S_OK);
    EXPECT_LE(MaxDifference(PictureOf(again.Get()), picture), c.tolerance);
    ComPtr<IBitmapResolution> resolution;
    ASSERT_EQ(again.QueryInterface(resolution), S_OK);
    LONG dpiX = 0, dpiY = 0;
    // GetResolution answers whole numbers, so here the values are compared exactly.
    resolution->GetResolution(&dpiX, &dpiY);
    EXPECT_EQ(dpiX, 300);
    EXPECT_EQ(dpiY, 300);
    VARIANT readBack;
    VariantInit(&readBack);
    ASSERT_EQ(again->GetProfile(&readBack), S_OK);
    // A BMP reload leaves the variant VT_EMPTY, since the profile does not survive that format.
    // Every other format must return the profile as a byte array.
    EXPECT_EQ(readBack.vt, c.carriesProfile ? VT_ARRAY | VT_UI1 : VT_EMPTY);
    VariantClear(&readBack);
}

// The name generator makes each instance's name the case's name field, for example
// Formats/CodecRoundTrip.SavedFileCarriesPixelsResolutionAndProfile/png.
INSTANTIATE_TEST_SUITE_P(Formats, CodecRoundTrip, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// The opposite direction: files written by the codec-library helpers at 150 dpi are read by the
// runtime. The lossless formats use the sharp pattern. JPEG uses the smooth picture at quality 98
// and allows a difference of 8.
TEST_F(ImageCoreTest, ReadsFilesOfTheCodecLibraries)
{
    const TestPicture picture = TestPicture::Pattern(19, 11);
    const TestPicture smooth = TestPicture::Smooth(19, 11);
    struct Case {
        const char* file;
        Bytes bytes;
        // Points at one of the two pictures above, which outlive the loop.
        const TestPicture* expected;
        int tolerance;
    } cases[] = {
        {"a.png", MakePng(picture, 150), &picture, 0},
        {"a.tif", MakeTiff({picture}, 150), &picture, 0},
        {"a.bmp", MakeBmp(picture, 150), &picture, 0},
        {"a.jpg", MakeJpeg(smooth, 98, 150), &smooth, 8},
    };
    for (const Case& c : cases) {
        // Every failure in this iteration is labelled with the file name.
        SCOPED_TRACE(c.file);
        ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
        ASSERT_EQ(bitmap->LoadFile(Put(c.file, c.bytes), 24), S_OK);
        EXPECT_LE(MaxDifference(PictureOf(bitmap.Get()), *c.expected), c.tolerance);
        ComPtr<IBitmapResolution> resolution;
        ASSERT_EQ(bitmap.QueryInterface(resolution), S_OK);
        LONG dpiX = 0, dpiY = 0;
        resolution->GetResolution(&dpiX, &dpiY);
        EXPECT_EQ(dpiX, 150);
        EXPECT_EQ(dpiY, 150);
    }
}

TEST_F(ImageCoreTest, TransparencyIsLaidOverWhite)
{
    const TestPicture black = TestPicture::Flat(4, 4, 0, 0, 0);
    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    // No dpi is given, and true asks for a PNG with an alpha channel. The runtime has to flatten
    // that transparency onto white while loading.
    ASSERT_EQ(bitmap->LoadFile(Put("alpha.png", MakePng(black, 0, true)), 24), S_OK);
    // Black at alpha 128 over white: 255 * 127 / 255.
    EXPECT_EQ(PictureOf(bitmap.Get()).bgr, TestPicture::Flat(4, 4, 127, 127, 127).bgr);
}

TEST_F(ImageCoreTest, HandWrittenBmpVariantsAreRead)
{
    // An 8-bit palette file, stored top-down (negative height), 3 x 2.
    Bytes bmp{'B', 'M'};
    // Appends the value least significant byte first, the order BMP headers use; put16 does the
    // same for two bytes.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](unsigned v) {
        bmp.push_back(static_cast<std::uint8_t>(v));
        bmp.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // File size is 70: a 14-byte file header, a 40-byte info header, two 4-byte palette colours,
    // and 8 bytes of pixels.
    put32(14 + 40 + 8 + 8);
    put32(0);
    put32(14 + 40 + 8);
    put32(40);
    // Width is 3. A height of -2, stored as unsigned, means the rows are stored top row first.
    put32(3);
    put32(static_cast<std::uint32_t>(-2));
    put16(1);
    put16(8);
    put32(0);
    put32(8);
    put32(0);
    put32(0);
    put32(2);
    put32(0);
    put32(0x00112233); // colour 0: blue 33, green 22, red 11
    put32(0x00AABBCC); // colour 1
    // Two rows of four bytes: indices 0,1,0 and then 1,1,0, each row followed by one padding byte.
    // Because the height is negative, the first row is the top one, matching index[0].
    for (std::uint8_t b : {0, 1, 0, 0, 1, 1, 0, 0})
        bmp.push_back(b);

    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    ASSERT_EQ(bitmap->LoadFile(Put("palette.bmp", bmp), 24), S_OK);
    const TestPicture p = PictureOf(bitmap.Get());
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    // Palette entries are stored blue first, and PictureOf returns BGR, so the expected colours
    // are written in that order.
    const std::uint8_t c0[3] = {0x33, 0x22, 0x11};
    const std::uint8_t c1[3] = {0xCC, 0xBB, 0xAA};
    const int index[2][3] = {{0, 1, 0}, {1, 1, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(std::memcmp(p.At(x, y), index[y][x] ? c1 : c0, 3), 0) << x << "," << y;
}

TEST_F(ImageCoreTest, JpegLoadsAtAReducedSize)
{
    const TestPicture picture = TestPicture::Smooth(64, 48);
    const _bstr_t path = Put("big.jpg", MakeJpeg(picture, 95));
    ComPtr<IBitmap> full = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    ASSERT_EQ(full->LoadFile(path, 24), S_OK);

    // Exactly an eighth, and a size between the codec's scales.
    for (auto [w, h] : {std::pair{8, 6}, std::pair{20, 15}, std::pair{64, 48}, std::pair{100, 30}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ComPtr<IBitmap> sized = Create<IBitmap>(oztImage::CLSID_BitmapObject);
        ASSERT_EQ(sized->LoadFileAtSize(path, w, h, 24), S_OK);
        LONG width = 0, height = 0;
        sized->GetWidth(&width);
        sized->GetHeight(&height);
        // LoadFileAtSize must give exactly the size asked for, not the nearest scale the decoder
        // supports.
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        // The same picture as decoding whole and resampling.
        ComPtr<IBitmap> reference = Create<IBitmap>(oztImage::CLSID_BitmapObject);
        ASSERT_EQ(reference->LoadFile(path, 24), S_OK);
        ASSERT_EQ(reference->Resize(w, h, 24), S_OK);
        EXPECT_LE(MaxDifference(PictureOf(sized.Get()), PictureOf(reference.Get())), 6);
    }
}

// Files whose coded data is as short as their size allows, progressive
// JPEGs, and the extraneous bytes some cameras leave before a marker.
TEST_F(ImageCoreTest, TightlyCodedAndBlemishedFilesLoad)
{
    // A 1024x1024 flat colour is very large for how little coded data it needs, which makes it the
    // tightly coded case.
    const TestPicture flat = TestPicture::Flat(1024, 1024, 30, 140, 220);
    const TestPicture smooth = TestPicture::Smooth(40, 24);
    Bytes extraneous = MakeJpeg(smooth, 95);
    // The four extra bytes go just before the file's last two bytes, between the coded data and
    // the closing marker.
    extraneous.insert(extraneous.end() - 2, {0x00, 0x17, 0x2A, 0x00});
    const struct {
        const char* file;
        Bytes bytes;
        const TestPicture* expected;
        int tolerance;
    } cases[] = {
        {"flat_optimised.jpg", MakeJpeg(flat, 95, 0, {}, JpegCoding::Optimised), &flat, 2},
        {"flat_progressive.jpg", MakeJpeg(flat, 95, 0, {}, JpegCoding::Progressive), &flat, 2},
        {"flat.png", MakePng(flat), &flat, 0},
        {"progressive.jpg", MakeJpeg(smooth, 98, 0, {}, JpegCoding::Progressive), &smooth, 8},
        {"extraneous_bytes.jpg", extraneous, &smooth, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
        ASSERT_EQ(bitmap->LoadFile(Put(c.file, c.bytes), 24), S_OK);
        EXPECT_LE(MaxDifference(PictureOf(bitmap.Get()), *c.expected), c.tolerance);
    }
}

TEST_F(ImageCoreTest, TiffPagesAreFramesAndLoadAtTheirSize)
{
    const std::vector<TestPicture> pages = {TestPicture::Pattern(40, 30), TestPicture::Pattern(20, 15),
                                            TestPicture::Smooth(10, 7)};
    // Three pages of different sizes in one TIFF written at 200 dpi.
    const _bstr_t path = Put("pages.tif", MakeTiff(pages, 200));
    ComPtr<IBitmapFile> file = Create<IBitmapFile>(oztImage::CLSID_BitmapFile);
    ASSERT_EQ(file->Open(path), S_OK);
    LONG count = 0;
    ASSERT_EQ(file->GetFrameCount(&count), S_OK);
    ASSERT_EQ(count, 3);
    for (LONG i = 0; i < count; ++i) {
        LONG w = 0, h = 0;
        ASSERT_EQ(file->GetFrameSize(i, &w, &h), S_OK);
        EXPECT_EQ(w, pages[static_cast<std::size_t>(i)].width);
        EXPECT_EQ(h, pages[static_cast<std::size_t>(i)].height);
    }
    LONG w = 0, h = 0;
    // Index 3 is one past the last page, so it is refused with E_INVALIDARG.
    EXPECT_EQ(file->GetFrameSize(3, &w, &h), E_INVALIDARG);

    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    // Asking for 10x7, the size of the third page, must load that page itself. Its pixels
    // therefore match exactly, with no resampling of the first page.
    ASSERT_EQ(bitmap->LoadFileAtSize(path, 10, 7, 24), S_OK);
    EXPECT_EQ(PictureOf(bitmap.Get()).bgr, pages[2].bgr);
}
