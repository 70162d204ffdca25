// The preview's miniature page: a white sheet with a grey outline centred
// in the view, the page's picture on it, and nothing at all for a view
// size that cannot be drawn with.
#include <cmath>
#include <limits>

#include "PageDrawFixture.h"
#include "platform/gdi/dialog_base_units.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/handles.h"
#include "tazu/page/PreviewPage.h"
#include "tazu/render/DisplayDevice.h"
#include "tools/jobwriter/JobFileWriter.h"

using oztImage::ParentFrame;
using oztImage::Units;

namespace {

const Bgr kBackground = Rgb(230, 230, 230);
constexpr int kControl = 240;

class PreviewPage : public PageDrawTest {
protected:
    // The control's surface, filled with its background colour.
    TestSurface& Control()
    {
        const gdi::BrushHandle grey(CreateSolidBrush(RGB(230, 230, 230)));
        const RECT all{0, 0, kControl, kControl};
        FillRect(surface_.Dc(), &all, grey.get());
        return surface_;
    }

    ComPtr<IBitmap> RedBitmap()
    {
        ComPtr<IBitmap> bitmap;
        EXPECT_EQ(jobwriter::LoadBitmapObject(Put("red.png", MakePng(TestPicture::Flat(20, 20, 0, 0, 200))), bitmap),
                  S_OK);
        return bitmap;
    }

    TestSurface surface_{kControl, kControl, 96};
    sRgbSourceSpace srgb_;
};

TEST_F(PreviewPage, AViewWithoutAUsableSizeDrawsOnlyTheBackground)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ParentFrame views[] = {{Units::Inch, 0, 11}, {Units::Inch, 11, -2}, {Units::Inch, nan, 11},
                                 {Units::Inch, 11, std::numeric_limits<double>::infinity()}};
    const ComPtr<IBitmap> bitmap = RedBitmap();
    for (const ParentFrame& view : views) {
        SCOPED_TRACE(::testing::Message() << view.width << " x " << view.height);
        TestSurface& control = Control();
        const std::vector<BYTE> before = control.Picture();
        DisplayDevice device(control.Dc());
        EXPECT_EQ(DrawPreviewPage(device, srgb_, RECT{0, 0, kControl, kControl}, bitmap.Get(),
                                  ParentFrame(Units::Inch, 5, 5), view, true),
                  S_FALSE);
        EXPECT_TRUE(control.Picture() == before);
    }
    // A page without a size is not drawn either.
    TestSurface& control = Control();
    const std::vector<BYTE> before = control.Picture();
    DisplayDevice device(control.Dc());
    EXPECT_EQ(DrawPreviewPage(device, srgb_, RECT{0, 0, kControl, kControl}, bitmap.Get(),
                              ParentFrame(Units::Inch, 0, 5), ParentFrame(Units::Inch, 11, 11), false),
              S_FALSE);
    EXPECT_TRUE(control.Picture() == before);
}

TEST_F(PreviewPage, ThePageIsASheetInTheMiddleOfTheView)
{
    TestSurface& control = Control();
    DisplayDevice device(control.Dc());
    // A 5 x 5 inch page in a 10 x 10 inch view: half the view's width.
    ASSERT_EQ(DrawPreviewPage(device, srgb_, RECT{0, 0, kControl, kControl}, RedBitmap().Get(),
                              ParentFrame(Units::Inch, 5, 5), ParentFrame(Units::Inch, 10, 10), true),
              S_OK);
    const int unit = LOWORD(GetDialogBaseUnits());
    const int margin = static_cast<int>(unit * 2 * 0.25);
    const int view = kControl - 4 * margin;
    const int left = kControl / 2 - view / 4;

    EXPECT_EQ(ToString(control.At(kControl / 2, kControl / 2)), ToString(Rgb(200, 0, 0))) << "the picture";
    EXPECT_EQ(ToString(control.At(2, 2)), ToString(kBackground)) << "outside the sheet";
    // The sheet's margin is white, its edge grey.
    EXPECT_EQ(ToString(control.At(left - margin, kControl / 2)), ToString(Rgb(128, 128, 128)));
    EXPECT_EQ(ToString(control.At(left - margin / 2 - 0, kControl / 2)),
              ToString(margin > 1 ? kWhite : Rgb(128, 128, 128)));
    EXPECT_EQ(ToString(control.At(left - margin - 1, kControl / 2)), ToString(kBackground));
}

} // namespace
