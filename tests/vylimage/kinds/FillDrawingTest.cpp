// The fill's drawing: one colour straight onto the device, or a colour or
// gradient blended over what lies below by its opacity.
#include <cmath>

#include "KindsFixture.h"
#include "oztImage/ImageFlags.h"
#include "vylimage/src/FillImageInterface.h"
#include "vylimage/src/ImageClassIds.h"

namespace {

// A fill's channel over a background's, weighted as the blend weighs
// them: background x w / 255 + fill x (255 - w) / 255, each rounded down.
Bgr Blended(COLORREF background, COLORREF fill, int backgroundWeight)
{
    const auto channel = [&](int shift) {
        const int b = (background >> shift) & 0xFF, f = (fill >> shift) & 0xFF;
        return static_cast<BYTE>(backgroundWeight * b / 255 + (255 - backgroundWeight) * f / 255);
    };
    return Colour(channel(0), channel(8), channel(16));
}

Bgr Grey(BYTE level)
{
    return Colour(level, level, level);
}

class FillDrawingTest : public KindsTest {
protected:
    static ComPtr<IImage> NewFill(float opacity, LONG type, float angle, COLORREF first, COLORREF second)
    {
        ComPtr<IFillImage> fill = New<IFillImage>(vylimage::CLSID_FillImage);
        EXPECT_EQ(fill->PutOpacity(opacity), S_OK);
        EXPECT_EQ(fill->PutFillType(type), S_OK);
        EXPECT_EQ(fill->PutAngle(angle), S_OK);
        EXPECT_EQ(fill->PutColors(first, second), S_OK);
        return ComQIPtr<IImage>(fill);
    }
};

TEST_F(FillDrawingTest, ANewFillPaintsSolidGreyOverItsArea)
{
    ComPtr<IImage> fill = NewImage(vylimage::CLSID_FillImage);
    TestSurface surface(200, 150, kDpi);
    ASSERT_EQ(Draw(fill, surface, Inches(), 0), S_OK);
    for (const auto& [x, y] : {std::pair{50, 25}, {149, 124}, {100, 75}})
        EXPECT_EQ(surface.At(x, y), Grey(128)) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{49, 75}, {150, 75}, {100, 24}, {100, 125}})
        EXPECT_EQ(surface.At(x, y), kWhite) << x << ", " << y;
}

TEST_F(FillDrawingTest, TheOpacityWeighsTheFillAgainstWhatLiesBelow)
{
    // The weight of what lies below is (1 - opacity) x 255, cut to a whole
    // number and held to 0 to 255; an opacity that is not a number covers.
    struct Case {
        float opacity;
        COLORREF background, fill;
        int backgroundWeight;
    } cases[] = {
        {0.5f, RGB(255, 255, 255), RGB(255, 0, 0), 127},
        {0.5f, RGB(10, 200, 100), RGB(250, 0, 60), 127},
        {0.25f, RGB(10, 200, 100), RGB(250, 0, 60), 191},
        {0.999f, RGB(10, 200, 100), RGB(250, 0, 60), 0},
        {0.0f, RGB(10, 200, 100), RGB(250, 0, 60), 255},
        {std::nanf(""), RGB(10, 200, 100), RGB(250, 0, 60), 0},
        {2.0f, RGB(10, 200, 100), RGB(250, 0, 60), 0},
        {-1.0f, RGB(10, 200, 100), RGB(250, 0, 60), 255},
        {-1e30f, RGB(10, 200, 100), RGB(250, 0, 60), 255},
    };
    for (const Case& c : cases) {
        ComPtr<IImage> fill = NewFill(c.opacity, 0, 0, c.fill, 0);
        TestSurface surface(200, 150, kDpi);
        Paint(surface, c.background);
        ASSERT_EQ(Draw(fill, surface, Inches(), 0), S_OK) << c.opacity;
        EXPECT_EQ(ToString(surface.At(100, 75)), ToString(Blended(c.background, c.fill, c.backgroundWeight)))
            << c.opacity;
        EXPECT_EQ(surface.At(49, 75), Colour(GetRValue(c.background), GetGValue(c.background), GetBValue(c.background)))
            << c.opacity;
    }
    // A half-transparent red over white, as the blend table has it.
    EXPECT_EQ(Blended(RGB(255, 255, 255), RGB(255, 0, 0), 127), Colour(255, 127, 127));
}

TEST_F(FillDrawingTest, AGradientRunsInTheNearestQuarterOfItsAngle)
{
    // Black to white across the 100 pixels of the square takes 255 steps
    // (the largest channel change), so several share a pixel: the first
    // pixel ends with step 2, the middle one (50) with step 129, the last
    // with step 254 (step 255 falls past the end).
    struct Case {
        float angle;
        bool vertical;
        bool whiteFirst;
    } cases[] = {
        {0.0f, false, false},  {0.25f, true, true},    {0.5f, false, true},  {0.75f, true, false},
        {0.1f, false, false},  {0.9f, false, false},   {1.25f, true, true},  {-0.25f, true, false},
        {-0.5f, false, true},  {-0.8f, true, true},    {std::nanf(""), false, false},
    };
    for (const Case& c : cases) {
        ComPtr<IImage> fill = NewFill(1.0f, 1, c.angle, RGB(0, 0, 0), RGB(255, 255, 255));
        TestSurface surface(200, 150, kDpi);
        ASSERT_EQ(Draw(fill, surface, Inches(), 0), S_OK);
        const auto at = [&](int offset) {
            return c.vertical ? surface.At(100, 25 + offset) : surface.At(50 + offset, 75);
        };
        const auto level = [&](BYTE step) { return Grey(c.whiteFirst ? 255 - step : step); };
        EXPECT_EQ(ToString(at(0)), ToString(level(2))) << c.angle;
        EXPECT_EQ(ToString(at(50)), ToString(level(129))) << c.angle;
        EXPECT_EQ(ToString(at(99)), ToString(level(254))) << c.angle;
        // Across the run every pixel is alike.
        const Bgr across = c.vertical ? surface.At(55, 75) : surface.At(100, 30);
        EXPECT_EQ(across, at(50)) << c.angle;
    }
}

TEST_F(FillDrawingTest, AnyOtherFillTypePaintsTheFirstColour)
{
    ComPtr<IImage> fill = NewFill(1.0f, 7, 0.0f, RGB(20, 40, 60), RGB(200, 100, 0));
    TestSurface surface(200, 150, kDpi);
    ASSERT_EQ(Draw(fill, surface, Inches(), 0), S_OK);
    EXPECT_EQ(surface.At(50, 25), Colour(20, 40, 60));
    EXPECT_EQ(surface.At(149, 124), Colour(20, 40, 60));
}

TEST_F(FillDrawingTest, AFillDrawnForSomeRowsPaintsThoseRowsAsAWholeDrawDoes)
{
    // The pipeline draws a large page in bands, each with the context's
    // device rectangle cut to its rows.
    ComPtr<IImage> fill = NewFill(0.5f, 1, 0.75f, RGB(250, 0, 60), RGB(0, 90, 250));
    TestSurface whole(200, 150, kDpi);
    Paint(whole, RGB(10, 200, 100));
    ASSERT_EQ(Draw(fill, whole, Inches(), oztImage::kDrawNoBanding), S_OK);

    TestSurface banded(200, 150, kDpi);
    Paint(banded, RGB(10, 200, 100));
    const oztImage::Geometry geometry = Inches();
    for (const auto& [top, bottom] : {std::pair{0, 40}, {40, 41}, {41, 97}, {97, 150}}) {
        ImageDrawContext band = context_;
        band.deviceRect.top = top;
        band.deviceRect.bottom = bottom;
        ASSERT_EQ(fill->Draw(banded.Dc(), &band, &geometry, nullptr, oztImage::kDrawNoBanding), S_OK);
    }
    EXPECT_EQ(banded.Picture(), whole.Picture());

    // A band paints its own rows only.
    TestSurface one(200, 150, kDpi);
    Paint(one, RGB(10, 200, 100));
    ImageDrawContext band = context_;
    band.deviceRect.top = 60;
    band.deviceRect.bottom = 70;
    ASSERT_EQ(fill->Draw(one.Dc(), &band, &geometry, nullptr, oztImage::kDrawNoBanding), S_OK);
    EXPECT_EQ(one.At(100, 59), Colour(10, 200, 100));
    EXPECT_EQ(one.At(100, 60), whole.At(100, 60));
    EXPECT_EQ(one.At(100, 69), whole.At(100, 69));
    EXPECT_EQ(one.At(100, 70), Colour(10, 200, 100));
}

TEST_F(FillDrawingTest, ATurnedTranslucentFillBlendsWithWhatLiesBelowIt)
{
    const COLORREF background = RGB(10, 200, 100);
    const Bgr below = Colour(10, 200, 100);
    const Bgr half = Blended(background, RGB(255, 0, 0), 127);
    for (double rotation : {0.25, 0.125}) {
        ComPtr<IImage> fill = NewFill(0.5f, 0, 0, RGB(255, 0, 0), 0);
        TestSurface surface(200, 150, kDpi);
        Paint(surface, background);
        ASSERT_EQ(Draw(fill, surface, Inches(1, 0.75, 0.8, 0.8, rotation), 0), S_OK);
        EXPECT_EQ(ToString(surface.At(100, 75)), ToString(half)) << rotation;
        EXPECT_EQ(ToString(surface.At(100, 45)), ToString(half)) << rotation;
        EXPECT_EQ(surface.At(20, 75), below) << rotation;
        EXPECT_EQ(surface.At(100, 140), below) << rotation;
    }
    // An eighth of a turn leaves the corners of the bounds as they were.
    ComPtr<IImage> fill = NewFill(0.5f, 0, 0, RGB(255, 0, 0), 0);
    TestSurface surface(200, 150, kDpi);
    Paint(surface, background);
    ASSERT_EQ(Draw(fill, surface, Inches(1, 0.75, 0.8, 0.8, 0.125), 0), S_OK);
    EXPECT_EQ(surface.At(48, 23), below);
    EXPECT_EQ(surface.At(151, 126), below);
}

TEST_F(FillDrawingTest, AGradientTurnsWithItsGeometry)
{
    // Left to right in its own frame, turned a quarter: bottom to top.
    ComPtr<IImage> fill = NewFill(1.0f, 1, 0.0f, RGB(0, 0, 0), RGB(255, 255, 255));
    TestSurface surface(200, 150, kDpi);
    ASSERT_EQ(Draw(fill, surface, Inches(1, 0.75, 1, 1, 0.25), 0), S_OK);
    EXPECT_LE(surface.At(100, 123)[0], 8);
    EXPECT_GE(surface.At(100, 26)[0], 247);
    EXPECT_EQ(surface.At(60, 75), surface.At(140, 75));
}

} // namespace
