// A page image saved into a job file, loaded back through ImageCollection
// and drawn at 300 dpi: placed, turned, clipped, culled and colour-managed.
#include "IcmHelpers.h"
#include "JobFile.h"
#include "TwoLensPage.h"
#include "imagecore/RenderItemPlacement.h"
#include "oztImage/DisplayList.h"
#include "oztImage/ImageCollection.h"
#include "oztImage/RuntimeClasses.h"

namespace {

class PageDrawingTest : public CompositionTest {
protected:
    void SetUp() override
    {
        CompositionTest::SetUp();
        const TwoLensPage page = TwoLensPage::Build();
        ASSERT_EQ(WriteJob(JobPath(), Saver(), u"page1", page.root, {{u"B", page.bitmapB}}), S_OK);
    }

    std::u16string JobPath() const { return WidePath("@job.kpj"); }

    // The page image as the station gets it: the job's "@Images" storage
    // loaded into a collection, the page taken by name.
    ComPtr<IImage> LoadPage(const OpenedJob& job)
    {
        auto collection = Create<IImageCollection>(oztImage::CLSID_ImageCollection);
        EXPECT_EQ(collection->Load(job.images), S_OK);
        ComPtr<IImage> page;
        VARIANT name = TextKey(u"page1");
        EXPECT_EQ(collection->GetItem(name, &page), S_OK);
        VariantClear(&name);
        return page;
    }
};

// The caller's clip: the page up to 5/3 inch from its left edge (500
// pixels), which cuts the right edge of the turned lens.
ImageClipFrame PageClip()
{
    ImageClipFrame clip;
    clip.kind = oztImage::kClipGeometry;
    clip.geometry = oztImage::Geometry(oztImage::Units::Inch, 5.0 / 6, 0.5, 5.0 / 3, 1.0);
    return clip;
}

TEST_F(PageDrawingTest, LoadedPageDrawsPlacedTurnedClippedAndColourManaged)
{
    const OpenedJob job = OpenJob(JobPath());
    const ComPtr<IImage> page = LoadPage(job);
    ASSERT_TRUE(page);
    auto server = ComPtr<BitmapServer>::Adopt(BitmapServer::Create(job.bitmaps));
    server->Register(page);

    TestSurface surface(600, 300, kDpi);
    const ImageDrawContext context = PageContext(kPageWidth, kPageHeight, kDpi);
    const oztImage::Geometry geometry = PageGeometry(kPageWidth, kPageHeight);
    const ImageClipFrame clip = PageClip();
    const LinearSpace linear;
    SpaceCallback callback(linear);
    ComQIPtr<IRenderIcm> icm(page);
    ASSERT_TRUE(icm);
    ASSERT_EQ(icm->DrawIcm(surface.Dc(), &context, &geometry, &clip, 0, &callback), S_OK);

    for (int i = 0; i < 4; ++i) {
        const PagePoint p = kPointsA[i];
        const Bgr expected = linear.Converted(TwoLensPage::kQuartersA[i]);
        EXPECT_NE(expected, TwoLensPage::kQuartersA[i]) << "the linear space must change the colour";
        EXPECT_EQ(surface.At(p.x, p.y), expected) << p.what << ": " << ToString(surface.At(p.x, p.y));
    }
    for (int i = 0; i < 4; ++i) {
        const PagePoint p = kPointsB[i];
        EXPECT_EQ(surface.At(p.x, p.y), TwoLensPage::kQuartersB[i]) << p.what << ": " << ToString(surface.At(p.x, p.y));
    }
    for (const PagePoint& p : kWhitePoints)
        EXPECT_EQ(surface.At(p.x, p.y), kWhite) << p.what << ": " << ToString(surface.At(p.x, p.y));
    // The caller's clip cuts the turned lens at 500 pixels.
    EXPECT_EQ(surface.At(495, 94), TwoLensPage::kQuartersB[3]);
    EXPECT_EQ(surface.At(510, 94), kWhite);

    // The served bitmap was asked for once and let go after the draw; every
    // element was prepared before it painted, bitmaps included.
    EXPECT_EQ(server->wanted, 1);
    EXPECT_EQ(server->released, 1);
    const auto prepared = [&](IUnknown* element) {
        for (const ComPtr<IUnknown>& p : callback.prepared) {
            ComPtr<IUnknown> a, b;
            p->QueryInterface(IID_IUnknown, a.AsVoid());
            element->QueryInterface(IID_IUnknown, b.AsVoid());
            if (a.Get() == b.Get())
                return true;
        }
        return false;
    };
    EXPECT_EQ(callback.prepared.size(), 7u); // page, two lenses, two layouts, two bitmap elements
    EXPECT_TRUE(prepared(page));

    // The same tree rendered into a display list: its items, drawn in
    // order, draw the same page.
    auto list = Create<IDisplayList>(oztImage::CLSID_DisplayList);
    ASSERT_EQ(page->Render(list, nullptr, &context, &geometry, const_cast<ImageClipFrame*>(&clip), 0), S_OK);
    LONG count = 0;
    ASSERT_EQ(list->GetCount(&count), S_OK);
    EXPECT_EQ(count, 7);
    TestSurface itemised(600, 300, kDpi);
    SpaceCallback itemCallback(linear);
    for (LONG i = 0; i < count; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        ComPtr<IUnknown> item;
        ASSERT_EQ(list->GetItem(index, &item), S_OK);
        ComQIPtr<IRenderItemPlacement> placement(item);
        ASSERT_TRUE(placement);
        ASSERT_EQ(placement->Draw(itemised.Dc(), &context, 0, &itemCallback), S_OK) << "item " << i;
    }
    EXPECT_EQ(itemised.Picture(), surface.Picture());
    EXPECT_EQ(server->wanted, 2);
    server->Unregister();
}

TEST_F(PageDrawingTest, ElementsOutsideTheDeviceRectangleAreNotDrawnNorAskedForTheirBitmap)
{
    const OpenedJob job = OpenJob(JobPath());
    const ComPtr<IImage> page = LoadPage(job);
    ASSERT_TRUE(page);
    auto server = ComPtr<BitmapServer>::Adopt(BitmapServer::Create(job.bitmaps));
    server->Register(page);

    TestSurface surface(600, 300, kDpi);
    ImageDrawContext context = PageContext(kPageWidth, kPageHeight, kDpi);
    context.deviceRect = RECT{0, 0, 300, 300}; // the left half only
    const oztImage::Geometry geometry = PageGeometry(kPageWidth, kPageHeight);
    ASSERT_EQ(page->Draw(surface.Dc(), &context, &geometry, nullptr, 0), S_OK);

    EXPECT_EQ(surface.At(kPointsA[0].x, kPointsA[0].y), TwoLensPage::kQuartersA[0]);
    for (const PagePoint& p : kPointsB)
        EXPECT_EQ(surface.At(p.x, p.y), kWhite) << p.what;
    EXPECT_EQ(server->wanted, 0);
    server->Unregister();
}

TEST_F(PageDrawingTest, PageAsBitmapIsDrawnOnWhiteAtPreviewResolution)
{
    const OpenedJob job = OpenJob(JobPath());
    auto collection = Create<IImageCollection>(oztImage::CLSID_ImageCollection);
    ASSERT_EQ(collection->Load(job.images), S_OK);
    ComPtr<IBitmap> bitmap;
    VARIANT name = TextKey(u"page1");
    ASSERT_EQ(collection->GetBitmap(name, &bitmap), S_OK);
    VariantClear(&name);
    LONG width = 0, height = 0, stride = 0;
    const BYTE* bits = nullptr;
    ASSERT_EQ(bitmap->GetWidth(&width), S_OK);
    ASSERT_EQ(bitmap->GetHeight(&height), S_OK);
    ASSERT_EQ(bitmap->GetStride(&stride), S_OK);
    ASSERT_EQ(bitmap->GetBits(&bits), S_OK);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    const auto at = [&](int x, int y) {
        const BYTE* p = bits + static_cast<std::size_t>(height - 1 - y) * stride + 3 * x;
        return Bgr{p[0], p[1], p[2]};
    };
    // A's top left quarter at a third of the 300 dpi position; B has no one
    // to serve it, so its lens stays white.
    EXPECT_EQ(at(30, 37), TwoLensPage::kQuartersA[0]);
    EXPECT_EQ(at(137, 69), kWhite);
    LONG dpiX = 0, dpiY = 0;
    ComQIPtr<IBitmapResolution> resolution(bitmap);
    ASSERT_TRUE(resolution);
    EXPECT_EQ(resolution->GetResolution(&dpiX, &dpiY), S_OK);
    EXPECT_EQ(dpiX, 100);

    // The page drawn is the one the collection hands out: a sink connected
    // to its elements serves B during the call, as the station's page image
    // does.
    ComPtr<IImage> page;
    name = TextKey(u"page1");
    ASSERT_EQ(collection->GetItem(name, &page), S_OK);
    auto server = ComPtr<BitmapServer>::Adopt(BitmapServer::Create(job.bitmaps));
    server->Register(page);
    ComPtr<IBitmap> served;
    ASSERT_EQ(collection->GetBitmap(name, &served), S_OK);
    VariantClear(&name);
    server->Unregister();
    EXPECT_EQ(server->wanted, 1);
    const BYTE* servedBits = nullptr;
    ASSERT_EQ(served->GetBits(&servedBits), S_OK);
    const BYTE* p = servedBits + static_cast<std::size_t>(height - 1 - 69) * stride + 3 * 137;
    EXPECT_EQ((Bgr{p[0], p[1], p[2]}), TwoLensPage::kQuartersB[0]);
}

TEST_F(PageDrawingTest, CollectionReportsMissingPagesAndUnloadedUse)
{
    auto collection = Create<IImageCollection>(oztImage::CLSID_ImageCollection);
    ComPtr<IImage> page;
    VARIANT name = TextKey(u"page1");
    EXPECT_EQ(collection->GetItem(name, &page), E_UNEXPECTED);
    const OpenedJob job = OpenJob(JobPath());
    ASSERT_EQ(collection->Load(job.images), S_OK);
    VARIANT other = TextKey(u"page2");
    EXPECT_EQ(collection->GetItem(other, &page), STG_E_FILENOTFOUND);
    EXPECT_FALSE(page);
    EXPECT_EQ(collection->Load(nullptr), E_POINTER);
    VariantClear(&name);
    VariantClear(&other);
}

} // namespace
