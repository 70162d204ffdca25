// Colour management of DCs: what is drawn with ICM on equals what LittleCMS
// computes for the same pixels; with ICM off values are untouched.
#include <cstring>
#include <fstream>
#include <thread>

#include "icm_fixture.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/parallel.h"
#include "platform/icm/icm.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "support/named_pipe.h"

using namespace icm_test;

namespace {

// A memory DC over a top-down 24-bit DIB section.
class Canvas {
public:
    // A negative height makes the DIB top-down, so row 0 comes first in memory, as in packed
    // pixels. The stride rounds each row up to 4 bytes: width 2 gives 6 bytes, padded to 8.
    Canvas(int width, int height) : width_(width), height_(height)
    {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        // The DC's previous bitmap is kept so the destructor can select it back before deleting
        // bitmap_.
        old_ = SelectObject(dc_, bitmap_);
        stride_ = (width * 3 + 3) / 4 * 4;
    }
    ~Canvas()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    // The pixels, packed (no row padding).
    std::vector<BYTE> Pixels() const
    {
        std::vector<BYTE> out;
        // Reads the section's memory directly, copying width * 3 bytes per row and skipping the
        // padding, so a 2-pixel-wide canvas yields 6 bytes per row rather than 8.
        for (int y = 0; y < height_; ++y)
            out.insert(out.end(), bits_ + y * stride_, bits_ + y * stride_ + width_ * 3);
        return out;
    }
    void Put(const std::vector<BYTE>& packed)
    {
        // packed must hold width * height * 3 bytes; the padding bytes at the end of each row are
        // left as they are.
        for (int y = 0; y < height_; ++y)
            std::memcpy(bits_ + y * stride_, packed.data() + static_cast<size_t>(y) * width_ * 3,
                        static_cast<size_t>(width_) * 3);
    }

private:
    int width_, height_, stride_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    BYTE* bits_ = nullptr;
};

// A packed DIB of the pixels, width x height, bottom-up.
struct Dib {
    BITMAPINFO info{};
    std::vector<BYTE> bits;
    // A positive height makes this DIB bottom-up, so packed row y is stored at row height - 1 - y.
    // assign zeroes the padding, which memcpy never writes.
    Dib(const std::vector<BYTE>& packed, int width, int height)
    {
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        const int stride = (width * 3 + 3) / 4 * 4;
        bits.assign(static_cast<size_t>(stride) * height, 0);
        for (int y = 0; y < height; ++y)
            std::memcpy(bits.data() + static_cast<size_t>(height - 1 - y) * stride,
                        packed.data() + static_cast<size_t>(y) * width * 3, static_cast<size_t>(width) * 3);
    }
};

LOGCOLORSPACEW Srgb(LONG intent)
{
    // Only the header fields, the type and the intent are set; endpoints, gammas and the file name
    // stay zero.
    LOGCOLORSPACEW lcs{};
    lcs.lcsSignature = LCS_SIGNATURE;
    lcs.lcsVersion = 0x400;
    lcs.lcsSize = sizeof lcs;
    lcs.lcsCSType = LCS_sRGB;
    lcs.lcsIntent = intent;
    return lcs;
}

// The calibrated space of the built-in sRGB primaries adapted to D50, gamma 2.2.
LOGCOLORSPACEW Calibrated(LONG intent)
{
    LOGCOLORSPACEW lcs = Srgb(intent);
    lcs.lcsCSType = LCS_CALIBRATED_RGB;
    // Converts to 2.30 fixed point: 1.0 becomes 1 << 30 = 0x40000000, and 0.5 becomes 0x20000000.
    auto fx = [](double v) { return static_cast<FXPT2DOT30>(v * (1 << 30)); };
    lcs.lcsEndpoints.ciexyzRed = CIEXYZ{fx(0.4360413), fx(0.2224845), fx(0.0139202)};
    lcs.lcsEndpoints.ciexyzGreen = CIEXYZ{fx(0.3851129), fx(0.7169051), fx(0.0970672)};
    lcs.lcsEndpoints.ciexyzBlue = CIEXYZ{fx(0.1430458), fx(0.0606104), fx(0.7139126)};
    // Gammas are 16.16 fixed point: 2.2 * 65536 = 144179.2, truncated to 144179.
    lcs.lcsGammaRed = lcs.lcsGammaGreen = lcs.lcsGammaBlue = static_cast<DWORD>(2.2 * 65536);
    return lcs;
}

// The returned handle is the caller's to close.
cmsHPROFILE OpenBytes(const std::vector<BYTE>& bytes)
{
    return cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
}

std::vector<BYTE> ProfileOf(const LOGCOLORSPACEW& lcs)
{
    std::vector<BYTE> bytes;
    // A failed conversion is recorded, but the test goes on with whatever bytes holds.
    EXPECT_TRUE(CreateProfileFromLogColorSpaceW(&lcs, bytes));
    return bytes;
}

// Returns a modifiable copy, so .data() yields a non-const pointer for the profile-name arguments;
// the temporary lives until the end of the calling statement.
std::u16string Mutable(std::u16string s) { return s; }

} // namespace

TEST(ColorDirectory, HoldsTheSrgbProfile)
{
    DWORD size = 0;
    // With no buffer the call fails with ERROR_INSUFFICIENT_BUFFER and leaves the needed size in
    // bytes in size, hence the division by sizeof(WCHAR).
    EXPECT_FALSE(GetColorDirectoryW(nullptr, nullptr, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<WCHAR> buffer(size / sizeof(WCHAR));
    ASSERT_TRUE(GetColorDirectoryW(nullptr, buffer.data(), &size));
    const std::u16string folder(buffer.data());
    // The reported directory must be the fixture's folder, the one exported through the
    // environment variable.
    EXPECT_EQ(folder, Utf8ToWide(ColorFolder().string()));
    const auto srgb = ColorFolder() / "sRGB Color Space Profile.icm";
    ASSERT_TRUE(std::filesystem::exists(srgb));
    cmsHPROFILE p = cmsOpenProfileFromFile(srgb.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char text[64]{};
    cmsGetProfileInfoASCII(p, cmsInfoDescription, "en", "US", text, sizeof text);
    EXPECT_STREQ(text, "sRGB IEC61966-2.1");
    cmsCloseProfile(p);
    // A named remote machine is refused.
    EXPECT_FALSE(GetColorDirectoryW(u"other-machine", buffer.data(), &size));
}

TEST(DeviceProfile, DefaultsAndErrors)
{
    Canvas c(2, 2);
    DWORD size = 4;
    WCHAR small[4];
    // Four characters are too few for the default path; on failure size is set to the needed count
    // in characters, which is used directly as the vector size.
    EXPECT_FALSE(GetICMProfileW(c.dc(), &size, small));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<WCHAR> name(size);
    ASSERT_TRUE(GetICMProfileW(c.dc(), &size, name.data()));
    EXPECT_EQ(std::u16string(name.data()), Utf8ToWide((ColorFolder() / "sRGB Color Space Profile.icm").string()));
    EXPECT_EQ(SetICMMode(c.dc(), ICM_QUERY), ICM_OFF);

    // Cleared first, so the error checked next can only have come from this call.
    SetLastError(0);
    EXPECT_FALSE(SetICMProfileW(c.dc(), Mutable(u"missing.icc").data()));
    EXPECT_EQ(GetLastError(), ERROR_PROFILE_NOT_FOUND);
    // The ofstream below does not create the folder itself.
    std::filesystem::create_directories(ColorFolder());
    {
        std::ofstream junk(ColorFolder() / "junk.icc");
        // 400 bytes of text: the file exists but is not a profile, so the error differs from the
        // missing-file case.
        junk << std::string(400, 'x');
    }
    EXPECT_FALSE(SetICMProfileW(c.dc(), Mutable(u"junk.icc").data()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PROFILE);
    // A pipe named as a profile is refused without waiting for a writer.
    MakeNamedPipe(ColorFolder() / "pipe.icc");
    // Both start at values the checks reject, so the checks fail if the lambda never ran.
    BOOL piped = TRUE;
    DWORD pipedError = 0;
    EXPECT_TRUE(ReturnsWithoutThePipesOtherEnd(ColorFolder() / "pipe.icc", [&] {
        piped = SetICMProfileW(c.dc(), Mutable(u"pipe.icc").data());
        pipedError = GetLastError();
    }));
    EXPECT_FALSE(piped);
    EXPECT_EQ(pipedError, ERROR_PROFILE_NOT_FOUND);
    // Our surfaces are RGB: an ink profile cannot describe them.
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // SaveProfile closes the Lab profile handle after writing it.
    const std::u16string labPath = SaveProfile(lab, "lab.icc");
    EXPECT_FALSE(SetICMProfileW(c.dc(), Mutable(labPath).data()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PROFILE);

    // A bare name is found in the colour directory; the full path is kept.
    const std::u16string printer = PrinterProfile();
    ASSERT_TRUE(SetICMProfileW(c.dc(), Mutable(u"printer.icc").data()));
    size = static_cast<DWORD>(name.size());
    // Room for exactly the stored path plus its terminating null.
    name.resize(printer.size() + 1);
    size = static_cast<DWORD>(name.size());
    ASSERT_TRUE(GetICMProfileW(c.dc(), &size, name.data()));
    EXPECT_EQ(std::u16string(name.data()), printer);
}

TEST(ColorSpace, StockSpaceAndSelection)
{
    Canvas c(1, 1);
    // A new DC starts with a stock colour space of type LCS_sRGB.
    HCOLORSPACE stock = GetColorSpace(c.dc());
    ASSERT_NE(stock, nullptr);
    LOGCOLORSPACEW got{};
    ASSERT_TRUE(GetLogColorSpaceW(stock, &got, sizeof got));
    EXPECT_EQ(got.lcsCSType, LCS_sRGB);
    const LOGCOLORSPACEW lcs = Calibrated(LCS_GM_GRAPHICS);
    HCOLORSPACE space = CreateColorSpaceW(&lcs);
    ASSERT_NE(space, nullptr);
    // SetColorSpace returns the previously selected space, here the stock one.
    EXPECT_EQ(SetColorSpace(c.dc(), space), stock);
    EXPECT_EQ(GetColorSpace(c.dc()), space);
    EXPECT_EQ(GetObjectType(space), OBJ_COLORSPACE);
    EXPECT_TRUE(DeleteColorSpace(space));
    EXPECT_EQ(SetColorSpace(c.dc(), space), nullptr); // a deleted handle is refused
    EXPECT_TRUE(DeleteColorSpace(stock));             // the stock space stays
    EXPECT_EQ(GetObjectType(stock), OBJ_COLORSPACE);

    LOGCOLORSPACEW bad = lcs;
    // A zero signature makes creation fail with ERROR_INVALID_COLORSPACE.
    bad.lcsSignature = 0;
    EXPECT_EQ(CreateColorSpaceW(&bad), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_COLORSPACE);
    LOGCOLORSPACEW missing = lcs;
    // Copies the 11 characters and the terminating null into lcsFilename; a named file that cannot
    // be found makes creation fail even though the calibrated fields are valid.
    std::copy_n(u"nowhere.icc", 12, missing.lcsFilename);
    EXPECT_EQ(CreateColorSpaceW(&missing), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROFILE_NOT_FOUND);
}

TEST(Profiles, CalibratedSpaceBecomesAMatrixProfile)
{
    const LOGCOLORSPACEW lcs = Calibrated(LCS_GM_IMAGES);
    const std::vector<BYTE> bytes = ProfileOf(lcs);
    cmsHPROFILE p = OpenBytes(bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(cmsGetColorSpace(p), cmsSigRgbData);
    const auto* red = static_cast<const cmsCIEXYZ*>(cmsReadTag(p, cmsSigRedColorantTag));
    ASSERT_NE(red, nullptr);
    // The tolerance absorbs rounding between the 2.30 fixed-point input and the profile's own
    // encoding.
    EXPECT_NEAR(red->X, 0.4360413, 1e-4);
    EXPECT_NEAR(red->Y, 0.2224845, 1e-4);
    const auto* trc = static_cast<const cmsToneCurve*>(cmsReadTag(p, cmsSigGreenTRCTag));
    ASSERT_NE(trc, nullptr);
    EXPECT_NEAR(cmsEstimateGamma(trc, 0.01), 2.2, 0.01);
    cmsCloseProfile(p);

    // The sRGB space gives the sRGB profile, the neutral space (all
    // endpoints 1.0, gamma 1.0) still gives a profile.
    const std::vector<BYTE> srgb = ProfileOf(Srgb(LCS_GM_IMAGES));
    EXPECT_FALSE(srgb.empty());
    LOGCOLORSPACEW neutral = Srgb(LCS_GM_IMAGES);
    neutral.lcsCSType = LCS_CALIBRATED_RGB;
    for (CIEXYZ* e : {&neutral.lcsEndpoints.ciexyzRed, &neutral.lcsEndpoints.ciexyzGreen, &neutral.lcsEndpoints.ciexyzBlue})
        *e = CIEXYZ{0x40000000, 0x40000000, 0x40000000};
    neutral.lcsGammaRed = neutral.lcsGammaGreen = neutral.lcsGammaBlue = 0x10000;
    EXPECT_FALSE(ProfileOf(neutral).empty());
}

TEST(Drawing, IcmOffLeavesValuesUntouched)
{
    const int w = 64, h = 8;
    const std::vector<BYTE> pixels = TestPixels(w * h);
    Canvas c(w, h);
    // The printer profile is set, but ICM stays at its default of off, so the bitmap must land
    // byte for byte as given and the brush colour must read back unchanged.
    ASSERT_TRUE(SetICMProfileW(c.dc(), Mutable(PrinterProfile()).data()));
    const Dib dib(pixels, w, h);
    StretchDIBits(c.dc(), 0, 0, w, h, 0, 0, w, h, dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(c.Pixels(), pixels);
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    RECT r{0, 0, 1, 1};
    FillRect(c.dc(), &r, brush);
    DeleteObject(brush);
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), RGB(10, 20, 30));
}

TEST(Drawing, EveryPathEqualsLittleCms)
{
    // 300 * 3 = 900 bytes per row, a multiple of 4, so the canvas has no row padding; the 12000
    // pixels include the 256 ramps.
    const int w = 300, h = 40;
    const std::vector<BYTE> pixels = TestPixels(w * h);
    // Each case pairs the LCS_GM_ intent of a colour space with the LittleCMS intent it should
    // select: images gives perceptual, graphics relative colorimetric, business saturation, and
    // absolute gives absolute colorimetric.
    struct Case {
        const char* name;
        LOGCOLORSPACEW space;
        unsigned intent;
    } cases[] = {
        {"sRGB images", Srgb(LCS_GM_IMAGES), INTENT_PERCEPTUAL},
        {"sRGB graphics", Srgb(LCS_GM_GRAPHICS), INTENT_RELATIVE_COLORIMETRIC},
        {"sRGB business", Srgb(LCS_GM_BUSINESS), INTENT_SATURATION},
        {"sRGB absolute", Srgb(LCS_GM_ABS_COLORIMETRIC), INTENT_ABSOLUTE_COLORIMETRIC},
        {"calibrated", Calibrated(LCS_GM_GRAPHICS), INTENT_RELATIVE_COLORIMETRIC},
    };
    cmsHPROFILE printer = OpenFile(PrinterProfile());
    for (const Case& k : cases) {
        cmsHPROFILE source = OpenBytes(ProfileOf(k.space));
        // The reference runs LittleCMS from the profile this colour space turns into to the
        // printer profile, with the case's intent.
        const std::vector<BYTE> expected = Transform(source, printer, k.intent, pixels);
        HCOLORSPACE space = CreateColorSpaceW(&k.space);
        ASSERT_NE(space, nullptr) << k.name;
        const Dib dib(pixels, w, h);

        // Each drawing path gets a fresh canvas with the device profile, the case's colour space
        // and ICM switched on.
        auto prepare = [&](Canvas& c) {
            ASSERT_TRUE(SetICMProfileW(c.dc(), Mutable(PrinterProfile()).data()));
            ASSERT_TRUE(SetColorSpace(c.dc(), space));
            ASSERT_TRUE(SetICMMode(c.dc(), ICM_ON));
        };
        {
            Canvas c(w, h);
            prepare(c);
            ASSERT_EQ(StretchDIBits(c.dc(), 0, 0, w, h, 0, 0, w, h, dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY), h);
            EXPECT_EQ(c.Pixels(), expected) << k.name << ": StretchDIBits";
        }
        {
            Canvas c(w, h);
            prepare(c);
            ASSERT_EQ(SetDIBitsToDevice(c.dc(), 0, 0, w, h, 0, 0, 0, h, dib.bits.data(), &dib.info, DIB_RGB_COLORS), h);
            EXPECT_EQ(c.Pixels(), expected) << k.name << ": SetDIBitsToDevice";
        }
        {
            // The source canvas has ICM off and holds the raw pixels, so only the destination's
            // colour management should change them.
            Canvas from(w, h);
            from.Put(pixels);
            Canvas c(w, h);
            prepare(c);
            ASSERT_TRUE(BitBlt(c.dc(), 0, 0, w, h, from.dc(), 0, 0, SRCCOPY));
            EXPECT_EQ(c.Pixels(), expected) << k.name << ": BitBlt";
        }
        {
            // Brushes and pixels: the first 256 test colours one by one.
            Canvas c(16, 16);
            prepare(c);
            // 16 x 16 holds exactly 256 pixels. Pixel i goes to column i % 16 and row i / 16,
            // matching the packed order. RGB takes red first, so the blue-green-red bytes are
            // passed reversed.
            for (int i = 0; i < 256; ++i) {
                const BYTE* p = &pixels[static_cast<size_t>(i) * 3];
                HBRUSH brush = CreateSolidBrush(RGB(p[2], p[1], p[0]));
                RECT r{i % 16, i / 16, i % 16 + 1, i / 16 + 1};
                FillRect(c.dc(), &r, brush);
                DeleteObject(brush);
            }
            const std::vector<BYTE> first(expected.begin(), expected.begin() + 256 * 3);
            EXPECT_EQ(c.Pixels(), first) << k.name << ": brushes";
            // Byte offset 300 is pixel 100; SetPixel returns the colour actually set, which must
            // be LittleCMS's output for that pixel.
            const BYTE* p = &pixels[300];
            const BYTE* e = &expected[300];
            EXPECT_EQ(SetPixel(c.dc(), 0, 0, RGB(p[2], p[1], p[0])), RGB(e[2], e[1], e[0])) << k.name;
        }
        DeleteColorSpace(space);
        cmsCloseProfile(source);
    }
    cmsCloseProfile(printer);
}

TEST(Drawing, SoftProofingGoesThroughTheTargetProfile)
{
    // 256 pixels per row puts exactly the ramps in row 0.
    const int w = 256, h = 4;
    const std::vector<BYTE> pixels = TestPixels(w * h);
    Canvas c(w, h);
    // The target DC carries the proof profile. The canvas has no profile set, so its default sRGB
    // profile is the destination. That makes the reference sRGB to proof to sRGB, with both steps
    // relative colorimetric, as the graphics intent selects.
    HDC target = CreateCompatibleDC(c.dc());
    ASSERT_TRUE(SetICMProfileW(target, Mutable(ProofProfile()).data()));
    const LOGCOLORSPACEW graphics = Srgb(LCS_GM_GRAPHICS);
    HCOLORSPACE space = CreateColorSpaceW(&graphics);
    SetColorSpace(target, space);
    SetColorSpace(c.dc(), space);
    ASSERT_TRUE(SetICMMode(c.dc(), ICM_ON));
    ASSERT_TRUE(ColorMatchToTarget(c.dc(), target, CS_ENABLE));

    const Dib dib(pixels, w, h);
    StretchDIBits(c.dc(), 0, 0, w, h, 0, 0, w, h, dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
    cmsHPROFILE srgb = OpenBytes(ProfileOf(Srgb(LCS_GM_IMAGES)));
    cmsHPROFILE proof = OpenFile(ProofProfile());
    EXPECT_EQ(c.Pixels(), Transform(srgb, srgb, INTENT_RELATIVE_COLORIMETRIC, pixels, proof, INTENT_RELATIVE_COLORIMETRIC));

    // Disabled, the plain transform again.
    ASSERT_TRUE(ColorMatchToTarget(c.dc(), target, CS_DISABLE));
    StretchDIBits(c.dc(), 0, 0, w, h, 0, 0, w, h, dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(c.Pixels(), Transform(srgb, srgb, INTENT_RELATIVE_COLORIMETRIC, pixels));
    EXPECT_TRUE(ColorMatchToTarget(c.dc(), target, CS_DELETE_TRANSFORM));
    cmsCloseProfile(srgb);
    cmsCloseProfile(proof);
    DeleteDC(target);
    DeleteColorSpace(space);
}

TEST(Drawing, StateFollowsSaveRestoreAndCompatibleDCs)
{
    Canvas c(2, 2);
    ASSERT_TRUE(SetICMProfileW(c.dc(), Mutable(PrinterProfile()).data()));
    // SaveDC runs before ICM is switched on, so restoring to that level must bring the mode back
    // to off.
    const int level = SaveDC(c.dc());
    SetICMMode(c.dc(), ICM_ON);
    EXPECT_EQ(SetICMMode(c.dc(), ICM_QUERY), ICM_ON);
    RestoreDC(c.dc(), level);
    EXPECT_EQ(SetICMMode(c.dc(), ICM_QUERY), ICM_OFF);

    SetICMMode(c.dc(), ICM_ON);
    // The compatible DC is made while ICM is on: it starts with ICM off yet reports the same
    // device profile path.
    HDC compatible = CreateCompatibleDC(c.dc());
    EXPECT_EQ(SetICMMode(compatible, ICM_QUERY), ICM_OFF);
    DWORD size = 1024;
    std::vector<WCHAR> name(size);
    ASSERT_TRUE(GetICMProfileW(compatible, &size, name.data()));
    EXPECT_EQ(std::u16string(name.data()), PrinterProfile());
    DeleteDC(compatible);
}

TEST(Drawing, LargeBitmapsInBandsOnSeveralThreads)
{
    // Large enough to be split across cores, drawn by two threads at once
    // into two DCs sharing one cached transform.
    const int w = 1200, h = 700;
    // 1200 * 3 = 3600 bytes per row, a multiple of 4, so the DIB and canvas need no padding; that
    // is 840000 pixels in all.
    const std::vector<BYTE> pixels = TestPixels(w * h);
    const Dib dib(pixels, w, h);
    cmsHPROFILE srgb = OpenBytes(ProfileOf(Srgb(LCS_GM_IMAGES)));
    cmsHPROFILE printer = OpenFile(PrinterProfile());
    const std::vector<BYTE> expected = Transform(srgb, printer, INTENT_PERCEPTUAL, pixels);
    cmsCloseProfile(srgb);
    cmsCloseProfile(printer);
    // Each call builds its own canvas and DC; the DIB and the pixels are shared read-only between
    // the two threads.
    auto draw = [&](std::vector<BYTE>& out) {
        Canvas c(w, h);
        SetICMProfileW(c.dc(), Mutable(PrinterProfile()).data());
        SetICMMode(c.dc(), ICM_ON);
        StretchDIBits(c.dc(), 0, 0, w, h, 0, 0, w, h, dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
        out = c.Pixels();
    };
    std::vector<BYTE> a, b;
    std::thread other([&] { draw(b); });
    draw(a);
    other.join();
    // EXPECT_TRUE on == reports a mismatch without printing both 2,520,000-byte vectors.
    EXPECT_TRUE(a == expected);
    EXPECT_TRUE(b == expected);
    EXPECT_GT(gdi::ParallelThreads(), 0);
}
