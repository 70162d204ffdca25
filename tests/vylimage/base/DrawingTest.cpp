// The draw pipeline: bands that draw the same pixels as one whole draw,
// the world transform for kinds that cannot turn themselves, the effects
// around the image with its coverage mask, clip frames, and rendering into
// a display list.
#include <climits>

#include "VylImageFixture.h"
#include "imagecore/RenderItemPlacement.h"
#include "oztImage/DisplayList.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/gdi/draw.h"
#include "vylimage/src/BandPlan.h"

namespace {

using oztImage::Geometry;
using oztImage::Units;

// At 100 dpi an inch is 100 pixels, so the 2 × 1.5 inch page is the 200 × 150 surfaces below.
constexpr int kDpi = 100;

// Draws are banded as if the machine had this much memory, while it lives.
class BandingMemory {
public:
    explicit BandingMemory(ULONGLONG bytes) { vylimage::SetBandingMemoryForTesting(bytes); }
    // Setting 0 again hands banding back to the machine's real memory.
    ~BandingMemory() { vylimage::SetBandingMemoryForTesting(0); }
};

// A printer page of our own printer DCs, which draw into a raster that
// can be read back, painted all over in one colour.
class PrinterPage {
public:
    // The page is painted all over in one colour, so any pixel the draw left alone still reads as
    // that colour.
    PrinterPage(int width, int height, int dpi, COLORREF colour)
    {
        gdi::PrinterPage page;
        page.dpiX = page.dpiY = dpi;
        page.physicalWidth = page.printableWidth = width;
        page.physicalHeight = page.printableHeight = height;
        dc_ = gdi::CreatePrinterDC(page, nullptr);
        const RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    ~PrinterPage() { DeleteDC(dc_); }
    PrinterPage(const PrinterPage&) = delete;
    PrinterPage& operator=(const PrinterPage&) = delete;

    HDC Dc() const { return dc_; }
    // Returns Bgr{1, 2, 3} when there is no view or the point lies outside it, so a bad read fails
    // the comparison instead of passing by chance.
    Bgr At(int x, int y) const
    {
        gdi::PixelView view;
        if (!gdi::GetPixelView(dc_, view) || x < 0 || y < 0 || x >= view.width || y >= view.height)
            return Bgr{1, 2, 3};
        // Rows hold three bytes per pixel in blue, green, red order.
        const BYTE* p = view.Row(y) + 3 * x;
        return Bgr{p[0], p[1], p[2]};
    }

private:
    HDC dc_ = nullptr;
};

// Copies the geometries in order and sets the count to how many were given. The kind is an
// intersection, so a point is kept only if it lies in every entry.
ImageClipFrame ClipTo(std::initializer_list<Geometry> geometries)
{
    ImageClipFrame clip;
    clip.kind = oztImage::kClipIntersection;
    int i = 0;
    for (const Geometry& g : geometries)
        clip.geometries[i++] = g;
    clip.count = static_cast<std::int16_t>(geometries.size());
    return clip;
}

class DrawingTest : public VylImageTest {
protected:
    // A 2 x 1.5 inch page at 100 dpi.
    const ImageDrawContext context_ = PageContext(2, 1.5, kDpi);

    HRESULT Draw(IImage* image, TestSurface& surface, const Geometry& geometry, const ImageClipFrame* clip, int flags)
    {
        return image->Draw(surface.Dc(), &context_, &geometry, clip, flags);
    }
};

TEST_F(DrawingTest, BandsDrawTheSamePixelsAsOneWholeDraw)
{
    // Rotation is in turns: 0.125 is an eighth, 0.25 a quarter.
    const Geometry turned(Units::Inch, 1.0, 0.75, 0.8, 0.6, 0.125);
    const Geometry quarter(Units::Inch, 1.0, 0.75, 0.8, 0.6, 0.25);
    // Two clip geometries whose intersection cuts the image on the left and
    // at the bottom.
    const ImageClipFrame clip = ClipTo({Geometry(Units::Inch, 1.2, 0.75, 1.2, 1.5), Geometry(Units::Inch, 1, 0.6, 2, 0.9)});
    for (const Geometry& geometry : {turned, quarter}) {
        ComPtr<IImage> image = NewImage();
        ASSERT_EQ(ComQIPtr<IImageEffectible>(image)->Add(NewShadow()), S_OK);
        CTestKindImage* kind = CTestKindImage::From(image.Get());

        TestSurface whole(200, 150, kDpi);
        ASSERT_EQ(Draw(image, whole, geometry, &clip, oztImage::kDrawNoBanding), S_OK);
        // With an effect present, the content is drawn twice for coverage before the real draw.
        // The unbanded draw is not buffered.
        ASSERT_EQ(kind->calls.size(), 3u) << "two coverage passes and one draw";
        EXPECT_FALSE(kind->calls.back().buffered);

        // 3 x 200 x 150 bytes against 1% of 3 MB: three bands.
        kind->calls.clear();
        Shadows() = ShadowLog{};
        TestSurface banded(200, 150, kDpi);
        {
            const BandingMemory memory(3'000'000);
            ASSERT_EQ(Draw(image, banded, geometry, &clip, 0), S_OK);
        }
        // Two coverage passes plus three bands.
        ASSERT_EQ(kind->calls.size(), 5u);
        LONG top = 0;
        // The bands from index 2 on must tile the surface: full width, each starting where the
        // last ended, the last ending at row 150.
        for (size_t i = 2; i < kind->calls.size(); ++i) {
            const ContentCall& call = kind->calls[i];
            EXPECT_TRUE(call.buffered);
            EXPECT_EQ(call.band.top, top);
            EXPECT_EQ(call.band.left, 0);
            EXPECT_EQ(call.band.right, 200);
            top = call.band.bottom;
        }
        EXPECT_EQ(top, 150);
        // The shadow's hooks run once around the whole draw, not once per band.
        EXPECT_EQ(Shadows().calls, "before after ");
        EXPECT_EQ(banded.Picture(), whole.Picture()) << geometry.rotation;
        // The image and its shadow are there.
        EXPECT_EQ(whole.At(100, 75), Colour(0, 0, 255));
        // Comparing with a blank surface stops a draw that painted nothing from passing the
        // banded-equals-whole check.
        EXPECT_NE(whole.Picture(), TestSurface(200, 150, kDpi).Picture());
    }
}

TEST_F(DrawingTest, APrinterPageKeepsWhatLiesAroundTheImage)
{
    // The image covers x 70 to 130 and y 55 to 95 of a red page; its
    // shadow, when it has one, lies ten pixels further right and down.
    const Geometry geometry(Units::Inch, 1, 0.75, 0.6, 0.4);
    const Bgr red = Colour(255, 0, 0);
    const struct {
        const char* what;
        bool withShadow;
        ULONGLONG memory; // 0: the machine's, which draws one band here
    } cases[] = {
        {"in three bands", false, 3'000'000},
        {"in one band with an effect", true, 0},
        {"in three bands with an effect", true, 3'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IImage> image = NewImage();
        if (c.withShadow) {
            ASSERT_EQ(ComQIPtr<IImageEffectible>(image)->Add(NewShadow()), S_OK);
        }
        PrinterPage page(200, 150, kDpi, RGB(255, 0, 0));
        {
            const BandingMemory memory(c.memory);
            ASSERT_EQ(image->Draw(page.Dc(), &context_, &geometry, nullptr, 0), S_OK);
        }
        const std::vector<ContentCall>& calls = CTestKindImage::From(image.Get())->calls;
        ASSERT_FALSE(calls.empty());
        // On a printer page the final draw is buffered even when it fits in one band.
        EXPECT_TRUE(calls.back().buffered);
        EXPECT_EQ(page.At(100, 75), Colour(0, 0, 255));
        // Points outside both the image (x 70–130, y 55–95) and its shadow (x 80–140, y 65–105).
        // (135, 60) lies right of the image but above the shadow's top at 65. (100, 110) lies
        // below the shadow's bottom at 105. (135, 100) below is in the shadow alone.
        for (const POINT at : {POINT{2, 2}, POINT{197, 2}, POINT{2, 147}, POINT{197, 147}, POINT{60, 75},
                               POINT{100, 45}, POINT{100, 110}, POINT{135, 60}})
            EXPECT_EQ(ToString(page.At(at.x, at.y)), ToString(red)) << at.x << ", " << at.y;
        if (c.withShadow) {
            EXPECT_EQ(ToString(page.At(135, 100)), ToString(Colour(90, 90, 90)));
        }
    }
}

TEST_F(DrawingTest, TheBandCountBoundsEachBandsBuffer)
{
    const BandingMemory memory(100'000'000); // 1 MB a band
    // 1000 × 833 at three bytes a pixel is 2,499,000 bytes: 2.5 bands of 1 MB, rounded up to 3.
    // 1000 × 333 is 999,000, which fits one band. An upside-down rectangle counts by its height. A
    // rectangle 4 rows high gets 4 bands whatever its width. The widest has 2^32 − 1 rows, which
    // caps its count at 0xFFFFFFFF.
    struct Case {
        const char* what;
        RECT rect;
        LONGLONG bands;
    } cases[] = {
        {"2.5 percent", RECT{0, 0, 1000, 833}, 3},
        {"1 percent exactly", RECT{0, 0, 1000, 333}, 1},
        {"no width", RECT{10, 0, 10, 500}, 0},
        {"no height", RECT{0, 7, 500, 7}, 0},
        {"upside down", RECT{0, 833, 1000, 0}, 3},
        {"never more bands than rows", RECT{INT_MIN, 0, INT_MAX, 4}, 4},
        {"the widest rectangle", RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0xFFFFFFFFll},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vylimage::BandCount(c.rect), c.bands) << c.what;
    // Band edges are rounded as MulDiv rounds, and add up to the whole.
    const RECT rect{0, 10, 1000, 843};
    LONG top = 10;
    for (LONGLONG i = 0; i < 3; ++i) {
        // Rows 10 to 843 are 833 rows in three bands. 833 / 3 = 277.67 rounds to 278, so the first
        // band ends at 288, and the last ends exactly at 843.
        const RECT band = vylimage::BandRect(rect, i, 3);
        EXPECT_EQ(band.top, top);
        top = band.bottom;
    }
    EXPECT_EQ(vylimage::BandRect(rect, 0, 3).bottom, 10 + 278);
    EXPECT_EQ(top, 843);
    const RECT widest{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    // The last of 0xFFFFFFFF single-row bands still ends exactly at INT_MAX.
    EXPECT_EQ(vylimage::BandRect(widest, 0xFFFFFFFEll, 0xFFFFFFFFll).bottom, INT_MAX);
}

TEST_F(DrawingTest, NothingIsDrawnIntoAnEmptyDeviceRectangle)
{
    ComPtr<IImage> image = NewImage();
    ImageDrawContext empty = context_;
    // A device rectangle with no width: the draw succeeds, calls nothing and leaves the surface
    // blank.
    empty.deviceRect.right = empty.deviceRect.left;
    TestSurface surface(200, 150, kDpi);
    const Geometry geometry(Units::Inch, 1, 0.75, 1, 1);
    ASSERT_EQ(image->Draw(surface.Dc(), &empty, &geometry, nullptr, 0), S_OK);
    EXPECT_TRUE(CTestKindImage::From(image.Get())->calls.empty());
    EXPECT_EQ(surface.Picture(), TestSurface(200, 150, kDpi).Picture());
}

TEST_F(DrawingTest, ThePipelineTurnsTheDcOnlyForKindsThatCannotTurn)
{
    struct Case {
        double rotation;
        int caps;
        bool turnedByPipeline;
    } cases[] = {
        {0.0, 0, false},  {0.25, 0, true},  {0.25, 2, false}, {0.25, 4, true},
        {0.125, 2, true}, {0.125, 4, false}, {0.5, 6, false},  {0.75, 0, true},
    };
    for (const Case& c : cases) {
        ComPtr<IImage> image = NewImage();
        CTestKindImage* kind = CTestKindImage::From(image.Get());
        kind->rotationCaps = c.caps;
        TestSurface surface(200, 150, kDpi);
        const Geometry geometry(Units::Inch, 1, 0.75, 0.8, 0.4, c.rotation);
        // kDrawEffectsPresent goes in and must come out as kDrawEffectsAbsent, alongside the added
        // kDrawNoBanding.
        ASSERT_EQ(Draw(image, surface, geometry, nullptr, oztImage::kDrawEffectsPresent | 0x1000), S_OK);
        ASSERT_EQ(kind->calls.size(), 1u);
        const ContentCall& call = kind->calls.front();
        EXPECT_EQ(call.turned, c.turnedByPipeline) << c.rotation << " caps " << c.caps;
        EXPECT_EQ(call.geometry.rotation, c.turnedByPipeline ? 0.0 : c.rotation) << c.rotation << " caps " << c.caps;
        // The kind is told it draws one band with no effects to look for;
        // other bits pass unchanged.
        EXPECT_EQ(call.flags, oztImage::kDrawNoBanding | oztImage::kDrawEffectsAbsent | 0x1000);
    }
}

TEST_F(DrawingTest, TheCoverageMaskIsTurnedLikeTheImage)
{
    ComPtr<IImage> image = NewImage();
    ASSERT_EQ(ComQIPtr<IImageEffectible>(image)->Add(NewShadow()), S_OK);
    TestSurface surface(200, 150, kDpi);
    // A square turned an eighth: a diamond whose top vertex reaches the top
    // of its bounds.
    const Geometry geometry(Units::Inch, 1, 0.75, 0.6, 0.6, 0.125);
    ASSERT_EQ(Draw(image, surface, geometry, nullptr, 0), S_OK);
    const ShadowLog& log = Shadows();
    // In the mask, 0 marks covered pixels and 255 uncovered ones. The diamond's centre and its top
    // vertex are covered, and the corners of its bounds are not.
    EXPECT_EQ(log.rotation, 0.125f);
    EXPECT_EQ(log.maskWidth, log.bounds.right - log.bounds.left);
    EXPECT_EQ(log.centre, 0);
    EXPECT_EQ(log.topMiddle, 0) << "the diamond's top vertex is painted";
    EXPECT_EQ(log.cornerTopLeft, 255);
    EXPECT_EQ(log.cornerBottomRight, 255);
}

TEST_F(DrawingTest, EffectsAreLeftOutOnRequestAndNoMaskIsMadeWithoutThem)
{
    const Geometry geometry(Units::Inch, 1, 0.75, 0.6, 0.6);
    ComPtr<IImage> plain = NewImage();
    TestSurface surface(200, 150, kDpi);
    ASSERT_EQ(Draw(plain, surface, geometry, nullptr, 0), S_OK);
    // An image with no effects gets only its real draw.
    EXPECT_EQ(CTestKindImage::From(plain.Get())->calls.size(), 1u) << "no coverage passes";

    ComPtr<IImage> image = NewImage();
    ASSERT_EQ(ComQIPtr<IImageEffectible>(image)->Add(NewShadow()), S_OK);
    // kDrawNoEffects stops the shadow's hooks, yet the two mask passes are still made before the
    // real draw.
    ASSERT_EQ(Draw(image, surface, geometry, nullptr, oztImage::kDrawNoEffects), S_OK);
    EXPECT_EQ(Shadows().calls, "");
    const std::vector<ContentCall>& calls = CTestKindImage::From(image.Get())->calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].flags & oztImage::kDrawMaskPass);
    EXPECT_FALSE(calls[2].flags & oztImage::kDrawMaskPass);
}

TEST_F(DrawingTest, ClipFramesOfKindTwoUseAtMostEightEntries)
{
    // The image covers the page; entries 0 and 1 keep the left and the
    // right half.
    const Geometry page(Units::Inch, 1, 0.75, 2, 1.5);
    ImageClipFrame clip = ClipTo({Geometry(Units::Inch, 0.5, 0.75, 1, 1.5), Geometry(Units::Inch, 1.5, 0.75, 1, 1.5)});
    for (int i = 2; i < oztImage::kClipFrameMaxGeometries; ++i)
        clip.geometries[i] = page;
    const Bgr blue = Colour(0, 0, 255);
    struct Case {
        std::int16_t count;
        Bgr left, right;
    } cases[] = {
        {1, blue, kWhite},
        {0, blue, blue},
        {-1, blue, blue},
        {2, kWhite, kWhite},
        {9, kWhite, kWhite},
        {0x7FFF, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        clip.count = c.count;
        ComPtr<IImage> image = NewImage();
        TestSurface surface(200, 150, kDpi);
        ASSERT_EQ(Draw(image, surface, page, &clip, 0), S_OK) << c.count;
        EXPECT_EQ(surface.At(50, 75), c.left) << c.count;
        EXPECT_EQ(surface.At(150, 75), c.right) << c.count;
    }
}

TEST_F(DrawingTest, RenderingAddsOneItemCarryingTheImageAndItsPlace)
{
    ComPtr<IImage> image = NewImage();
    const oztImage::Point anchor(Units::Parent, 0.0, 0.0);
    ASSERT_EQ(image->SetChildFrame(&anchor), S_OK);
    ComPtr<IDisplayList> list = Create<IDisplayList>(oztImage::CLSID_DisplayList);
    const Geometry geometry(Units::Inch, 1, 0.75, 0.8, 0.4);
    // With kRenderOncePerList, a second render into the same list adds nothing. Without the flag,
    // a further item is added.
    ASSERT_EQ(image->Render(list, nullptr, &context_, &geometry, nullptr, oztImage::kRenderOncePerList), S_OK);
    ASSERT_EQ(image->Render(list, nullptr, &context_, &geometry, nullptr, oztImage::kRenderOncePerList), S_OK);
    LONG count = 0;
    ASSERT_EQ(list->GetCount(&count), S_OK);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(image->Render(list, nullptr, &context_, &geometry, nullptr, 0), S_OK);
    ASSERT_EQ(list->GetCount(&count), S_OK);
    EXPECT_EQ(count, 2);

    VARIANT index;
    VariantInit(&index);
    // A VT_I4 index of 0 selects the first item.
    index.vt = VT_I4;
    index.lVal = 0;
    ComPtr<IUnknown> item;
    ASSERT_EQ(list->GetItem(index, &item), S_OK);
    ComQIPtr<IRenderItemPlacement> placement(item);
    ASSERT_TRUE(placement);
    Geometry stored, device;
    oztImage::Point deviceAnchor;
    ImageClipFrame clip;
    ASSERT_EQ(placement->GetGeometry(&stored), S_OK);
    ASSERT_EQ(placement->GetDeviceGeometry(&device), S_OK);
    ASSERT_EQ(placement->GetAnchor(&deviceAnchor), S_OK);
    ASSERT_EQ(placement->GetClipFrame(&clip), S_OK);
    // The stored geometry keeps inches, and the device one is in pixels: 1 inch gives 100, 0.8
    // inch gives 80. The anchor at parent (0, 0) lands on the image's top-left corner, 100 − 40
    // and 75 − 20, that is (60, 55). A null clip is stored as kClipNone.
    EXPECT_EQ(stored.cx, 1.0);
    EXPECT_DOUBLE_EQ(device.cx, 100);
    EXPECT_DOUBLE_EQ(device.width, 80);
    EXPECT_DOUBLE_EQ(deviceAnchor.x, 60);
    EXPECT_DOUBLE_EQ(deviceAnchor.y, 55);
    EXPECT_EQ(clip.kind, oztImage::kClipNone);

    EXPECT_EQ(image->Render(nullptr, nullptr, &context_, &geometry, nullptr, 0), E_POINTER);
    // A geometry in fractions of a parent cannot anchor the image.
    const Geometry relative(Units::Parent, 0.5, 0.5, 1, 1);
    EXPECT_EQ(image->Render(list, nullptr, &context_, &relative, nullptr, 0), E_UNEXPECTED);
}

} // namespace
