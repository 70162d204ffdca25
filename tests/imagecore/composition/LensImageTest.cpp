// Lens images: the outline they draw, and the error information every
// element leaves when a call fails.
#include "TwoLensPage.h"
#include "oztImage/ImageFlags.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/error_info.h"

namespace {

using oztImage::Geometry;
using oztImage::Units;

class LensImageTest : public CompositionTest {};

TEST_F(LensImageTest, OutlineShowsInDesignViewAndWhenTheLensIsEmpty)
{
    const Bgr blue = Colour(0, 0, 255);
    const Bgr black = Colour(0, 0, 0);
    struct Case {
        const char* what;
        short outline;
        bool withImage;
        int flags;
        Bgr edge;   // on the lens's top edge
        Bgr centre;
    } cases[] = {
        {"empty lens with outline", 1, false, 0, black, kWhite},
        {"empty lens without outline", 0, false, 0, kWhite, kWhite},
        {"filled lens", 1, true, 0, blue, blue},
        {"filled lens in design view", 1, true, oztImage::kDrawDesignView, black, blue},
    };
    for (const Case& c : cases) {
        auto lens = Create<IImageItem>(oztImage::CLSID_LensImage);
        ComQIPtr<IImage> image(lens);
        // Outline 1 draws the lens edge in black; 0 leaves the empty lens all white.
        ASSERT_EQ(SetTag(image, u"outline", _variant_t(c.outline)), S_OK);
        if (c.withImage) {
            auto element = Create<IBitmapImage>(oztImage::CLSID_BitmapImage);
            ASSERT_EQ(element->SetBitmap(FlatBitmap(4, 4, blue)), S_OK);
            // A square picture covers the wide lens and overflows it.
            const oztImage::ParentFrame square(Units::Pixels, 4, 4);
            // The 4 x 4 pixel frame is square while the lens is 0.6 x 0.4 inch, so the blue
            // picture reaches above and below the lens and must be clipped.
            ASSERT_EQ(ComQIPtr<IImage>(element)->SetParentFrame(&square), S_OK);
            ASSERT_EQ(lens->SetImage(ComQIPtr<IImage>(element)), S_OK);
        }
        // 60 x 40 pixels from (20, 30) on a 100 dpi surface.
        TestSurface surface(100, 100, 100);
        const ImageDrawContext context = PageContext(1, 1, 100);
        // The centre (0.5, 0.5) inch at 100 dpi is pixel (50, 50); half of the 60 x 40 size puts
        // the top edge on row 30, so (50, 30) lies on the outline and (50, 25) lies above the
        // lens.
        const Geometry geometry(Units::Inch, 0.5, 0.5, 0.6, 0.4);
        ASSERT_EQ(image->Draw(surface.Dc(), &context, &geometry, nullptr, c.flags), S_OK) << c.what;
        EXPECT_EQ(surface.At(50, 30), c.edge) << c.what << ": " << ToString(surface.At(50, 30));
        EXPECT_EQ(surface.At(50, 50), c.centre) << c.what;
        EXPECT_EQ(surface.At(50, 25), kWhite) << c.what << ": the image is clipped to the lens";
    }
}

TEST_F(LensImageTest, FailedCallsLeaveErrorInformationNamingTheElement)
{
    struct Case {
        const CLSID* clsid;
        const char16_t* progId;
    } cases[] = {{&oztImage::CLSID_LensImage, u"ImageCore.LensImage"},
                 {&oztImage::CLSID_LayoutImage, u"ImageCore.LayoutImage"},
                 {&oztImage::CLSID_BitmapImage, u"ImageCore.BitmapImage"}};
    for (const Case& c : cases) {
        auto image = Create<IImage>(*c.clsid);
        ImageDrawContext context = PageContext(1, 1, 100);
        // A zero units-per-pixel value makes the context invalid, so each element class must fail
        // its Draw with E_INVALIDARG.
        context.unitsPerPixelX = 0;
        const Geometry geometry(Units::Inch, 0.5, 0.5, 1, 1);
        TestSurface surface(10, 10, 100);
        ASSERT_EQ(image->Draw(surface.Dc(), &context, &geometry, nullptr, 0), E_INVALIDARG);
        ComPtr<IErrorInfo> info;
        // The failing call must have set the thread's error object, and its source must be the
        // element's own ProgID.
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        _bstr_t source;
        ASSERT_EQ(info->GetSource(&source.GetAddress()), S_OK);
        EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(source)), c.progId);
    }
}

} // namespace
