// The pixel work of IBitmap and its companions, checked pixel by pixel.
#include <cstring>

#include "ImageCoreFixture.h"
#include "imagecore/ImageErrors.h"
#include "oztImage/Lut.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/safearray.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "support/dib_info.h"

namespace {

// A one-row or one-column picture from the blue values; green and red 0.
TestPicture Line(std::initializer_list<int> blue, bool vertical = false)
{
    // Line({0, 100}) gives width 2, height 1 and bgr {0,0,0, 100,0,0}. With vertical set, the
    // width and height swap.
    const int n = static_cast<int>(blue.size());
    TestPicture p{vertical ? 1 : n, vertical ? n : 1, {}};
    for (int b : blue) {
        p.bgr.push_back(static_cast<std::uint8_t>(b));
        p.bgr.push_back(0);
        p.bgr.push_back(0);
    }
    return p;
}

// Takes every third byte starting at 0, which is the blue byte of each pixel in B, G, R order.
std::vector<int> BlueOf(const TestPicture& p)
{
    std::vector<int> blue;
    for (std::size_t i = 0; i < p.bgr.size(); i += 3)
        blue.push_back(p.bgr[i]);
    return blue;
}

// A 256 x channels table: level i of channel c is f(c, i).
VARIANT Table(int channels, int (*f)(int, int))
{
    // Returns a VARIANT that owns a new two-dimensional byte SAFEARRAY, with 256 levels in one
    // dimension and channels in the other. The caller must VariantClear it, as every use here
    // does.
    VARIANT v;
    VariantInit(&v);
    const SAFEARRAYBOUND bounds[2] = {{256, 0}, {static_cast<ULONG>(channels), 0}};
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreate(VT_UI1, 2, bounds);
    for (LONG c = 0; c < channels; ++c)
        for (LONG i = 0; i < 256; ++i) {
            const LONG at[2] = {i, c};
            const BYTE value = static_cast<BYTE>(f(c, i));
            SafeArrayPutElement(v.parray, at, &value);
        }
    return v;
}

} // namespace

// Shrinking: {0,100,200,40} to width 2 gives (0+100)/2 = 50 and (200+40)/2 = 120. Three into two:
// each output covers 1.5 source pixels, so (0 + 0.5*90)/1.5 = 30 and (0.5*90 + 180)/1.5 = 150.
// Growing {0,100} to 4: the output centres fall at source 0.25 and 0.75 inside the pair, giving 25
// and 75, and the ends take the edge values.
TEST_F(ImageCoreTest, ShrinkingAveragesTheCoveredArea)
{
    struct Case {
        TestPicture source;
        int width, height;
        std::vector<int> expected;
    } cases[] = {
        {Line({0, 100, 200, 40}), 2, 1, {50, 120}},
        // Three into two: the middle pixel is shared half and half.
        {Line({0, 90, 180}), 2, 1, {30, 150}},
        {Line({0, 90, 180}, true), 1, 2, {30, 150}},
        {Line({10, 20, 30, 40, 50}), 1, 1, {30}},
        // Growing interpolates between pixel centres.
        {Line({0, 100}), 4, 1, {0, 25, 75, 100}},
    };
    for (const Case& c : cases) {
        ComPtr<IBitmap> bitmap = BitmapOf(c.source);
        ASSERT_EQ(bitmap->Resize(c.width, c.height, 24), S_OK);
        EXPECT_EQ(BlueOf(PictureOf(bitmap.Get())), c.expected);
    }
    ComPtr<IBitmap> bitmap = BitmapOf(Line({1, 2}));
    // Width 0 and 32 bits per pixel are refused as invalid arguments, while a width of 70000 is
    // refused as too large.
    EXPECT_EQ(bitmap->Resize(0, 1, 24), E_INVALIDARG);
    EXPECT_EQ(bitmap->Resize(1, 1, 32), E_INVALIDARG);
    EXPECT_EQ(bitmap->Resize(70000, 1, 24), imagecore::kImageTooLarge);
}

// A picture large enough to be resampled in bands on several threads: 4 x 4
// blocks of one colour each shrink to single pixels of that colour, also on
// the rows where one band hands over to the next.
TEST_F(ImageCoreTest, LargeShrinkIsExactAcrossBands)
{
    // The source is 2048 x 1536 and is shrunk exactly 4:1, so each output pixel covers one whole 4
    // x 4 block and must equal that block's colour with no blending from neighbours.
    const int blocksX = 512, blocksY = 384;
    TestPicture blocks{4 * blocksX, 4 * blocksY, {}};
    blocks.bgr.resize(static_cast<std::size_t>(blocks.width) * blocks.height * 3);
    // Gives neighbouring blocks and channels different values. The & 0xFF keeps the value in one
    // byte by wrapping.
    auto colour = [](int bx, int by, int c) { return static_cast<std::uint8_t>((bx * 5 + by * 3 + c * 77) & 0xFF); };
    for (int y = 0; y < blocks.height; ++y)
        for (int x = 0; x < blocks.width; ++x)
            for (int c = 0; c < 3; ++c)
                blocks.bgr[3 * (static_cast<std::size_t>(y) * blocks.width + x) + c] = colour(x / 4, y / 4, c);
    ComPtr<IBitmap> bitmap = BitmapOf(blocks);
    ASSERT_EQ(bitmap->Resize(blocksX, blocksY, 24), S_OK);
    const TestPicture out = PictureOf(bitmap.Get());
    for (int y = 0; y < blocksY; ++y)
        for (int x = 0; x < blocksX; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(out.At(x, y)[c], colour(x, y, c)) << x << "," << y;
}

TEST_F(ImageCoreTest, RotatesByQuarterTurnsCounterClockwise)
{
    const TestPicture source = TestPicture::Pattern(3, 2);
    // Where source pixel (x, y) lands for 1, 2 and 3 quarter turns.
    auto landing = [](int q, int x, int y) -> std::pair<int, int> {
        switch (q) {
        case 1: return {y, 2 - x};
        case 2: return {2 - x, 1 - y};
        default: return {1 - y, x};
        }
    };
    for (double turns : {0.25, 0.5, 0.75, -0.25, 1.5}) {
        SCOPED_TRACE(turns);
        // Whole quarters, wrapped into 0..3: -0.25 gives -1 % 4 = -1, then (-1 + 4) % 4 = 3. 1.5
        // gives 6 % 4 = 2.
        const int q = ((static_cast<int>(turns * 4) % 4) + 4) % 4;
        ComPtr<IBitmap> bitmap = BitmapOf(source);
        ComPtr<IBitmapResolution> resolution;
        ASSERT_EQ(bitmap.QueryInterface(resolution), S_OK);
        ASSERT_EQ(resolution->SetResolution(300, 150), S_OK);
        ASSERT_EQ(bitmap->Rotate(turns), S_OK);
        const TestPicture out = PictureOf(bitmap.Get());
        // Only a half turn keeps the width at 3. Quarter turns swap width and height.
        ASSERT_EQ(out.width, q == 2 ? 3 : 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const auto [tx, ty] = landing(q, x, y);
                EXPECT_EQ(std::memcmp(out.At(tx, ty), source.At(x, y), 3), 0) << x << "," << y;
            }
        LONG dpiX = 0, dpiY = 0;
        resolution->GetResolution(&dpiX, &dpiY);
        // A quarter turn swaps the horizontal and vertical resolutions (300, 150 becomes 150,
        // 300). A half turn keeps them.
        EXPECT_EQ(dpiX, q == 2 ? 300 : 150);
        EXPECT_EQ(dpiY, q == 2 ? 150 : 300);
    }
    ComPtr<IBitmap> bitmap = BitmapOf(source);
    // 0.1 is not a whole number of quarter turns and is refused. A full turn is accepted and
    // leaves the pixels as they were.
    EXPECT_EQ(bitmap->Rotate(0.1), E_INVALIDARG);
    EXPECT_EQ(bitmap->Rotate(1.0), S_OK);
    EXPECT_EQ(PictureOf(bitmap.Get()).bgr, source.bgr);
}

TEST_F(ImageCoreTest, SharpeningSteepensEdgesAndLeavesFlatAreas)
{
    // Left half 100, right half 150, 8 x 4.
    TestPicture step = TestPicture::Flat(8, 4, 100, 100, 100);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            std::memset(step.bgr.data() + 3 * (y * 8 + x), 150, 3);
    ComPtr<IBitmap> bitmap = BitmapOf(step);
    ComPtr<IImageSharpen> sharpen;
    ASSERT_EQ(bitmap.QueryInterface(sharpen), S_OK);
    ASSERT_EQ(sharpen->Sharpen(3, 100), S_OK);
    const TestPicture out = PictureOf(bitmap.Get());
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(out.At(0, y)[0], 100);
        // Column 2's 3 x 3 square covers columns 1 to 3, all 100, so the value stays flat.
        EXPECT_EQ(out.At(2, y)[0], 100);
        // Mean of the 3 x 3 square at the edge: (2 x 100 + 150) / 3 = 117.
        EXPECT_EQ(out.At(3, y)[0], 100 - 17);
        // With strength 100 the difference from the mean is added once: 100 + (100 - 117) = 83 on
        // the left of the edge, and 150 + (150 - 133) = 167 on the right.
        EXPECT_EQ(out.At(4, y)[0], 150 + 17);
        EXPECT_EQ(out.At(7, y)[0], 150);
    }
    // Kernel 4 (even), 1, 33 and a strength of -1 are each refused.
    for (auto [kernel, strength] : {std::pair{4, 100}, std::pair{1, 100}, std::pair{33, 100}, std::pair{3, -1}})
        EXPECT_EQ(sharpen->Sharpen(kernel, strength), E_INVALIDARG);
    // Strength 0 is accepted and leaves every pixel unchanged, compared with the result of the
    // earlier sharpen.
    ASSERT_EQ(sharpen->Sharpen(5, 0), S_OK);
    EXPECT_EQ(PictureOf(bitmap.Get()).bgr, out.bgr);
}

// Each table's channels follow the case comments: with four channels, channel 0 is the master and
// channel 3 is blue; with three, channel 0 is red. The expect functions take B, G, R order.
TEST_F(ImageCoreTest, LutGoesIntoThePixels)
{
    const TestPicture source = TestPicture::Pattern(6, 4);
    struct Case {
        int channels;
        int (*level)(int, int);
        std::uint8_t (*expect)(int channel, std::uint8_t value); // channel: 0 blue, 1 green, 2 red
    } cases[] = {
        // Master inverted, colours untouched.
        {4, [](int c, int i) { return c == 0 ? 255 - i : i; }, [](int, std::uint8_t v) { return std::uint8_t(255 - v); }},
        // Three channels: red, green, blue; red cut to 0.
        {3, [](int c, int i) { return c == 0 ? 0 : i; }, [](int ch, std::uint8_t v) { return ch == 2 ? std::uint8_t(0) : v; }},
        // Colour first, then master: blue doubled (capped), then halved.
        {4, [](int c, int i) { return c == 3 ? std::min(255, 2 * i) : c == 0 ? i / 2 : i; },
         [](int ch, std::uint8_t v) { return ch == 0 ? std::uint8_t(std::min(255, 2 * v) / 2) : std::uint8_t(v / 2); }},
    };
    for (const Case& c : cases) {
        ComPtr<IBitmap> bitmap = BitmapOf(source);
        ComPtr<IImageLut> lut;
        ASSERT_EQ(bitmap.QueryInterface(lut), S_OK);
        VARIANT table = Table(c.channels, c.level);
        ASSERT_EQ(lut->SetLut(table), S_OK);
        VariantClear(&table);
        const TestPicture out = PictureOf(bitmap.Get());
        for (std::size_t i = 0; i < out.bgr.size(); ++i)
            ASSERT_EQ(out.bgr[i], c.expect(static_cast<int>(i % 3), source.bgr[i])) << i;
    }

    ComPtr<IBitmap> bitmap = BitmapOf(source);
    ComPtr<IImageLut> lut;
    ASSERT_EQ(bitmap.QueryInterface(lut), S_OK);
    VARIANT empty;
    VariantInit(&empty);
    // An empty VARIANT is accepted as "no table". The final comparison shows that it, and the two
    // refused tables, leave the pixels unchanged.
    EXPECT_EQ(lut->SetLut(empty), S_OK);
    VARIANT twoChannels = Table(2, [](int, int i) { return i; });
    EXPECT_EQ(lut->SetLut(twoChannels), E_INVALIDARG);
    VariantClear(&twoChannels);
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    EXPECT_EQ(lut->SetLut(number), E_INVALIDARG);
    EXPECT_EQ(PictureOf(bitmap.Get()).bgr, source.bgr);
}

TEST_F(ImageCoreTest, GreyMaskHasEqualChannels)
{
    ComPtr<IBitmap> bitmap = BitmapOf(TestPicture::Flat(2, 2, 255, 0, 0));
    // Grey conversion writes one luminance value into all three channels.
    ASSERT_EQ(bitmap->ConvertToGray(), S_OK);
    // Pure blue weighs 0.114.
    EXPECT_EQ(PictureOf(bitmap.Get()).bgr, TestPicture::Flat(2, 2, 29, 29, 29).bgr);
}

TEST_F(ImageCoreTest, TakesACopyOfADibSection)
{
    for (int bits : {24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (topDown ? " top-down" : " bottom-up"));
            const TestPicture picture = TestPicture::Pattern(5, 3);
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = 5;
            // A negative height makes the section top-down, with row 0 first in memory.
            info.bmiHeader.biHeight = topDown ? -3 : 3;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = static_cast<WORD>(bits);
            info.bmiHeader.biXPelsPerMeter = 7874; // 200 dpi
            info.bmiHeader.biYPelsPerMeter = 3937; // 100 dpi
            void* memory = nullptr;
            HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
            ASSERT_NE(dib, nullptr);
            // DIB rows are padded to 4 bytes: 5 * 3 = 15 rounds to 16 at 24 bits, and 5 * 4 = 20
            // stays 20 at 32 bits.
            const int stride = (5 * bits / 8 + 3) & ~3;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    std::memcpy(static_cast<BYTE*>(memory) + (topDown ? y : 2 - y) * stride + x * bits / 8,
                                picture.At(x, y), 3);

            ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
            ASSERT_EQ(bitmap->Reset(0), S_OK);
            ASSERT_EQ(bitmap->SetDIBSection(dib), S_OK);
            // A copy: changing the section afterwards changes nothing.
            std::memset(memory, 0, static_cast<std::size_t>(stride) * 3);
            DeleteObject(dib);
            EXPECT_EQ(PictureOf(bitmap.Get()).bgr, picture.bgr);
            ComPtr<IBitmapResolution> resolution;
            ASSERT_EQ(bitmap.QueryInterface(resolution), S_OK);
            LONG dpiX = 0, dpiY = 0;
            resolution->GetResolution(&dpiX, &dpiY);
            EXPECT_EQ(dpiX, 200);
            EXPECT_EQ(dpiY, 100);
        }
    }
    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    // A null handle, a bitmap that is not a DIB section, and Reset with a non-zero argument are
    // each refused.
    EXPECT_EQ(bitmap->SetDIBSection(nullptr), E_INVALIDARG);
    HBITMAP plain = CreateCompatibleBitmap(nullptr, 4, 4);
    EXPECT_EQ(bitmap->SetDIBSection(plain), E_INVALIDARG);
    DeleteObject(plain);
    EXPECT_EQ(bitmap->Reset(1), E_INVALIDARG);
}

TEST_F(ImageCoreTest, DrawsIntoADeviceContext)
{
    const TestPicture picture = TestPicture::Pattern(3, 2);
    ComPtr<IBitmap> bitmap = BitmapOf(picture);
    BITMAPINFO info = Rgb24Info(6, -4);
    void* memory = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, dib);
    // The target is 6 pixels wide at 3 bytes each, 18 bytes, padded to 20 per row. The negative
    // height in Rgb24Info makes row 0 the top row.
    auto pixel = [&](int x, int y) { return static_cast<const BYTE*>(memory) + y * 20 + 3 * x; };

    // Doubled in both directions.
    const RECT target{0, 0, 6, 4};
    ASSERT_EQ(bitmap->Draw(dc, &target, nullptr, 0x00CC0020), S_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(std::memcmp(pixel(x, y), picture.At(x / 2, y / 2), 3), 0) << x << "," << y;

    // Part of the bitmap, one to one: its source rows count from the top.
    const RECT part{1, 1, 3, 2};
    const RECT spot{4, 3, 6, 4};
    // Source columns 1 and 2 of row 1 go to target columns 4 and 5 of row 3, with no scaling.
    ASSERT_EQ(bitmap->Draw(dc, &spot, &part, 0x00CC0020), S_OK);
    EXPECT_EQ(std::memcmp(pixel(4, 3), picture.At(1, 1), 3), 0);
    EXPECT_EQ(std::memcmp(pixel(5, 3), picture.At(2, 1), 3), 0);

    EXPECT_EQ(bitmap->Draw(nullptr, &target, nullptr, 0x00CC0020), E_INVALIDARG);
    ComPtr<IBitmap> empty = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    // A bitmap with no image refuses to draw with kNoImage rather than drawing nothing.
    EXPECT_EQ(empty->Draw(dc, &target, nullptr, 0x00CC0020), imagecore::kNoImage);
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}

TEST_F(ImageCoreTest, EmptyBitmapRefusesPixelWork)
{
    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    LONG bits = -1, width = -1;
    // The getters succeed on an empty bitmap and report 0. Only calls that need pixels answer
    // kNoImage.
    EXPECT_EQ(bitmap->GetBitsPerPixel(&bits), S_OK);
    EXPECT_EQ(bits, 0);
    EXPECT_EQ(bitmap->GetWidth(&width), S_OK);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(bitmap->Resize(2, 2, 24), imagecore::kNoImage);
    EXPECT_EQ(bitmap->Rotate(0.25), imagecore::kNoImage);
    EXPECT_EQ(bitmap->ConvertToGray(), imagecore::kNoImage);
    EXPECT_EQ(bitmap->SaveFile(WidePath("x.png"), 4, 0, 0), imagecore::kNoImage);
    EXPECT_EQ(bitmap->Reserved8(), E_NOTIMPL);
    EXPECT_EQ(bitmap->GetWidth(nullptr), E_POINTER);
}

TEST_F(ImageCoreTest, FailedSavesLeaveNoFile)
{
    ComPtr<IBitmap> bitmap = BitmapOf(TestPicture::Pattern(4, 4));
    struct Case {
        const char* name;
        LONG format, bits, quality;
        HRESULT expected;
    } cases[] = {
        {"unknown-format.img", 3, 0, 0, E_INVALIDARG},
        {"quality.jpg", 10, 0, 101, E_INVALIDARG},
        {"bits.png", 4, 8, 0, E_INVALIDARG},
    };
    // Each case's name says which argument it breaks. Besides the error code, the file must not
    // exist afterwards, so a failed save leaves nothing half-written.
    for (const Case& c : cases) {
        EXPECT_EQ(bitmap->SaveFile(WidePath(c.name), c.format, c.bits, c.quality), c.expected);
        EXPECT_FALSE(std::filesystem::exists(Path(c.name))) << c.name;
    }
    // A path into a folder that does not exist fails.
    EXPECT_TRUE(FAILED(bitmap->SaveFile(WidePath("missing-folder/x.png"), 4, 0, 0)));
    EXPECT_EQ(bitmap->SaveFile(nullptr, 4, 0, 0), E_INVALIDARG);
    // Every quality code and percentage the JPEG writer takes.
    for (LONG quality : {0, 1, 2, 3, 4, 5, 100})
        EXPECT_EQ(bitmap->SaveFile(WidePath("q.jpg"), 10, 24, quality), S_OK) << quality;
}
