// Bitmap elements: the look-up table, sharpening, any angle, and asking
// for the bitmap when there is none.
#include "TwoLensPage.h"
#include "oztImage/ImagePersistStream.h"
#include "oztImage/Lut.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/connection_point.h"
#include "platform/com/memory_stream.h"
#include "platform/com/safearray.h"

namespace {

using oztImage::Geometry;
using oztImage::Units;

// A table of 256 levels by 3 channels (red, green, blue).
VARIANT TableOf(BYTE (*level)(int))
{
    // The first dimension holds 256 levels and the second holds 3 channels, both starting at 0.
    // Every channel gets the same value for a level, so the table treats red, green and blue
    // alike.
    SAFEARRAYBOUND bounds[2] = {{256, 0}, {3, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_UI1, 2, bounds);
    for (LONG i = 0; i < 256; ++i) {
        for (LONG c = 0; c < 3; ++c) {
            LONG index[2] = {i, c};
            BYTE value = level(i);
            SafeArrayPutElement(array, index, &value);
        }
    }
    // The returned VARIANT owns the SAFEARRAY, so the caller must release it with VariantClear.
    VARIANT table;
    VariantInit(&table);
    table.vt = VT_ARRAY | VT_UI1;
    table.parray = array;
    return table;
}

// Counts the wanted and released events of a bitmap element, serving a
// bitmap when it has one to serve.
class AccessCounter final : public com::Object<AccessCounter, oztImage::IImageAccessEvents> {
public:
    // Counts each request. When a bitmap is waiting in serve, hands it to the element and returns
    // S_FALSE. With nothing to serve it returns S_OK and the element stays without a bitmap.
    STDMETHOD(OnBitmapWanted)(IImage* element) override
    {
        ++wanted;
        if (serve)
            ComQIPtr<IBitmapImage>(element)->SetBitmap(serve);
        return serve ? S_FALSE : S_OK;
    }
    // Takes the bitmap away again, so the next draw has to ask once more. The test expects one
    // release for every request.
    STDMETHOD(OnBitmapReleased)(IImage* element) override
    {
        ++released;
        ComQIPtr<IBitmapImage>(element)->SetBitmap(nullptr);
        return S_OK;
    }
    STDMETHOD(OnReserved)(void*) override { return S_FALSE; }
    int wanted = 0;
    int released = 0;
    // Null until a test sets it, so the first draws go unserved.
    ComPtr<IBitmap> serve;
};

class BitmapImageTest : public CompositionTest {
protected:
    void SetUp() override
    {
        CompositionTest::SetUp();
        element_ = Create<IBitmapImage>(oztImage::CLSID_BitmapImage);
        // The same object is reached through two interfaces: element_ for bitmap calls and image_
        // for drawing and tags.
        image_ = ComPtr<IImage>(ComQIPtr<IImage>(element_));
    }

    // Draws the element over the whole of a 100 x 100 pixel surface at
    // 100 dpi, or as given.
    void Draw(TestSurface& surface, const Geometry& geometry = Geometry(Units::Inch, 0.5, 0.5, 1, 1))
    {
        // A 1-inch page at 100 dpi. The default geometry centres a 1 by 1 inch box at (0.5, 0.5),
        // so it covers the whole 100-pixel surface.
        const ImageDrawContext context = PageContext(1, 1, 100);
        ASSERT_EQ(image_->Draw(surface.Dc(), &context, &geometry, nullptr, 0), S_OK);
    }

    ComPtr<IBitmapImage> element_;
    ComPtr<IImage> image_;
};

TEST_F(BitmapImageTest, LookUpTableCorrectsWhatIsDrawn)
{
    ASSERT_EQ(element_->SetBitmap(FlatBitmap(10, 10, Colour(10, 100, 200))), S_OK);
    ComQIPtr<IImageLut> lut(element_);
    ASSERT_TRUE(lut);
    VARIANT invert = TableOf([](int level) { return static_cast<BYTE>(255 - level); });
    ASSERT_EQ(lut->SetLut(invert), S_OK);
    {
        TestSurface surface(100, 100, 100);
        Draw(surface);
        // The inverting table maps each level v to 255 - v, so 10, 100, 200 becomes 245, 155, 55.
        EXPECT_EQ(surface.At(50, 50), Colour(245, 155, 55));
    }
    VARIANT empty;
    VariantInit(&empty);
    // An empty VARIANT removes the table, so the next draw shows the bitmap's own colour again.
    ASSERT_EQ(lut->SetLut(empty), S_OK);
    {
        TestSurface surface(100, 100, 100);
        Draw(surface);
        EXPECT_EQ(surface.At(50, 50), Colour(10, 100, 200));
    }
    VARIANT wrong;
    VariantInit(&wrong);
    wrong.vt = VT_I4;
    // A plain integer is not a table, so it is refused.
    EXPECT_EQ(lut->SetLut(wrong), E_INVALIDARG);
    // Only invert holds a SAFEARRAY. empty and wrong have nothing to free.
    VariantClear(&invert);
}

TEST_F(BitmapImageTest, SharpenTagsSharpenEdgesAsDrawn)
{
    // Dark left half, light right half, drawn one to one.
    const Bgr dark = Colour(100, 100, 100), light = Colour(150, 150, 150);
    // The quarters are top left, top right, bottom left, bottom right, so this gives a dark left
    // half and a light right half. At 100 pixels across 100 pixels the edge falls between columns
    // 49 and 50.
    ASSERT_EQ(element_->SetBitmap(QuarterBitmap(100, 100, {dark, light, dark, light})), S_OK);
    {
        TestSurface surface(100, 100, 100);
        Draw(surface);
        EXPECT_EQ(surface.At(49, 50), dark);
        EXPECT_EQ(surface.At(50, 50), light);
    }
    ASSERT_EQ(SetTag(image_, u"sharpen", _variant_t(long{300})), S_OK);
    ASSERT_EQ(SetTag(image_, u"sharpen kernel", _variant_t(long{5})), S_OK);
    TestSurface surface(100, 100, 100);
    Draw(surface);
    EXPECT_LT(surface.At(49, 50)[0], dark[0]) << "the dark side of the edge gets darker";
    EXPECT_GT(surface.At(50, 50)[0], light[0]) << "the light side gets lighter";
    // Column 20 lies 30 pixels from the edge, inside the flat dark area.
    EXPECT_EQ(surface.At(20, 50), dark) << "flat areas stay";
}

TEST_F(BitmapImageTest, TurnsByAnyAngle)
{
    const Bgr red = Colour(200, 0, 0);
    ASSERT_EQ(element_->SetBitmap(FlatBitmap(50, 50, red)), S_OK);
    // A half-inch square at the middle of a 1 inch page at 100 dpi, turned
    // an eighth: a diamond 50 pixels across its sides.
    TestSurface surface(100, 100, 100);
    // The rotation is given in turns, so 0.125 is 45 degrees. The half-inch square is 50 pixels a
    // side, so each corner of the diamond lies about 35 pixels from the centre along an axis.
    Draw(surface, Geometry(Units::Inch, 0.5, 0.5, 0.5, 0.5, 0.125));
    EXPECT_EQ(surface.At(50, 50), red);
    // (50, 20) is 30 pixels straight above the centre, inside the 35-pixel reach of the top
    // corner.
    EXPECT_EQ(surface.At(50, 20), red) << "towards the top corner of the diamond";
    EXPECT_EQ(surface.At(80, 50), red) << "towards the right corner";
    // (27, 27) is 23 pixels across and 23 down from the centre. That puts it 46 along the diagonal
    // axes, which is more than 35, so it lies outside the diamond.
    EXPECT_EQ(surface.At(27, 27), kWhite) << "where the unturned square's corner was";
    EXPECT_EQ(surface.At(73, 73), kWhite);
}

TEST_F(BitmapImageTest, AsksForItsBitmapWhenDrawnWithoutOneAndLetsItGo)
{
    auto counter = ComPtr<AccessCounter>::Adopt(AccessCounter::Create());
    ComQIPtr<IConnectionPointContainer> container(element_);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(oztImage::IImageAccessEvents::iid, &point), S_OK);
    DWORD cookie = 0;
    // The cookie from Advise is needed for Unadvise at the end.
    ASSERT_EQ(point->Advise(static_cast<oztImage::IImageAccessEvents*>(counter.Get()), &cookie), S_OK);

    {
        // Nobody serves it: nothing is drawn, and that is no failure.
        TestSurface surface(100, 100, 100);
        Draw(surface);
        // Without a bitmap the element draws nothing, yet Draw still returns S_OK, which the Draw
        // helper asserts.
        EXPECT_EQ(surface.At(50, 50), kWhite);
        EXPECT_EQ(counter->wanted, 1);
        EXPECT_EQ(counter->released, 1);
    }
    // From now on the counter hands over a blue bitmap when asked, and takes it back when told it
    // is released.
    counter->serve = FlatBitmap(10, 10, Colour(0, 0, 255));
    {
        TestSurface surface(100, 100, 100);
        Draw(surface);
        EXPECT_EQ(surface.At(50, 50), Colour(0, 0, 255));
        EXPECT_EQ(counter->wanted, 2);
        EXPECT_EQ(counter->released, 2);
    }
    // An element that holds its bitmap asks nobody.
    ASSERT_EQ(element_->SetBitmap(counter->serve), S_OK);
    {
        TestSurface surface(100, 100, 100);
        Draw(surface);
        EXPECT_EQ(counter->wanted, 2);
    }
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
}

TEST_F(BitmapImageTest, BitmapIsStoredOnlyWhenNoIdNamesIt)
{
    ASSERT_EQ(element_->SetBitmap(FlatBitmap(8, 8, Colour(1, 2, 3))), S_OK);
    // The unnamed pass has to run first, because the id tag set in the named pass stays on the
    // element.
    for (const bool named : {false, true}) {
        if (named) {
            ASSERT_EQ(SetTag(image_, u"id", _variant_t(u"photo")), S_OK);
        }
        ComQIPtr<IImagePersistStream> persist(element_);
        ComPtr<IStream> stream;
        ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
        ASSERT_EQ(persist->Save(stream, TRUE), S_OK);
        LARGE_INTEGER start{};
        // Save leaves the stream at its end, so it is rewound before the fresh element loads from
        // it.
        ASSERT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
        auto loaded = Create<IImage>(oztImage::CLSID_BitmapImage);
        ASSERT_EQ(ComQIPtr<IImagePersistStream>(loaded)->Load(stream), S_OK);
        TestSurface surface(100, 100, 100);
        const ImageDrawContext context = PageContext(1, 1, 100);
        const Geometry geometry(Units::Inch, 0.5, 0.5, 1, 1);
        ASSERT_EQ(loaded->Draw(surface.Dc(), &context, &geometry, nullptr, 0), S_OK);
        // The named copy was saved without its bitmap and has nobody to ask for it, so it draws
        // nothing.
        EXPECT_EQ(surface.At(50, 50), named ? kWhite : Colour(1, 2, 3)) << (named ? "named" : "unnamed");
    }
}

TEST_F(BitmapImageTest, DrawChecksItsArguments)
{
    TestSurface surface(10, 10, 100);
    const ImageDrawContext context = PageContext(1, 1, 100);
    const Geometry geometry(Units::Inch, 0.5, 0.5, 1, 1);
    EXPECT_EQ(image_->Draw(surface.Dc(), nullptr, &geometry, nullptr, 0), E_POINTER);
    EXPECT_EQ(image_->Draw(surface.Dc(), &context, nullptr, nullptr, 0), E_POINTER);
    // A null device context is reported as an invalid argument, unlike the missing context and
    // geometry, which give E_POINTER.
    EXPECT_EQ(image_->Draw(nullptr, &context, &geometry, nullptr, 0), E_INVALIDARG);
    ImageDrawContext flat = context;
    // A zero vertical scale is refused too.
    flat.unitsPerPixelY = 0;
    EXPECT_EQ(image_->Draw(surface.Dc(), &flat, &geometry, nullptr, 0), E_INVALIDARG);
}

} // namespace
