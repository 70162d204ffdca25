// A pack as a composite image of the runtime: one lens image placed in
// every lens, turned where the picture's orientation differs from the
// lens's, drawn into a 300 dpi surface.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Almek/Archive.h"
#include "Almek/MyException.h"
#include "imagecore/composition/CompositionFixture.h"
#include "oztImage/BitmapImage.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/apartment.h"
#include "support/packs_record.h"
#include "tazu/rip/Packs.h"

namespace {

using oztImage::Units;
using test_support::PacksRecord;
using test_support::PackValues;

// 1.5 x 1 inch: a landscape lens at the top left and a portrait lens to
// its right, at 300 dpi 300 x 150 pixels from (0, 0) and 150 x 300 from
// (300, 0).
const PackValues kPack{u"testTestTestTestTestTe", u"test", {{0, 0, 1, 0.5f}, {1, 0, 0.5f, 1}}};
constexpr double kWidth = 1.5;
constexpr double kHeight = 1.0;
constexpr int kDpi = 300;

const std::array<Bgr, 4> kQuarters = {Colour(200, 60, 60), Colour(60, 200, 60), Colour(60, 60, 200),
                                      Colour(128, 128, 128)};

CPacks::CPack ReadPack(const PackValues& values)
{
    const std::vector<BYTE> bytes = PacksRecord().Pack(values).bytes;
    ArchiveMemory archive(bytes.data(), static_cast<DWORD>(bytes.size()));
    CPacks::CPack pack;
    archive >> pack;
    return pack;
}

ComPtr<IUnknown> Child(ILayoutImage* layout, VARIANT key)
{
    ComPtr<IUnknown> child;
    EXPECT_EQ(layout->GetChild(key, &child), S_OK);
    VariantClear(&key);
    return child;
}

class PackCompositeTest : public CompositionTest {
protected:
    // Shows a picture of four flat quarters in the composite's lenses.
    static void ShowPicture(ILayoutImage* composite, int width, int height)
    {
        auto element = Create<IBitmapImage>(oztImage::CLSID_BitmapImage);
        ASSERT_EQ(element->SetBitmap(QuarterBitmap(width, height, kQuarters)), S_OK);
        const oztImage::ParentFrame frame(Units::Pixels, width, height);
        ASSERT_EQ(ComQIPtr<IImage>(element)->SetParentFrame(&frame), S_OK);
        ComQIPtr<IImageItem> lens(Child(composite, TextKey(u"image")));
        ASSERT_TRUE(lens);
        ASSERT_EQ(lens->SetImage(ComQIPtr<IImage>(element)), S_OK);
    }

    static void Draw(ILayoutImage* composite, TestSurface& surface)
    {
        const ImageDrawContext context = PageContext(kWidth, kHeight, kDpi);
        const oztImage::Geometry geometry = PageGeometry(kWidth, kHeight);
        ASSERT_EQ(ComQIPtr<IImage>(composite)->Draw(surface.Dc(), &context, &geometry, nullptr, 0), S_OK);
    }
};

TEST_F(PackCompositeTest, OneLensImagePlacedInEveryLens)
{
    const CPacks::CPack pack = ReadPack(kPack);
    const ComPtr<ILayoutImage> composite = pack.CreateComposite(true);
    ASSERT_TRUE(composite);

    oztImage::ParentFrame frame;
    ASSERT_EQ(ComQIPtr<IImage>(composite)->GetParentFrame(&frame), S_OK);
    EXPECT_EQ(frame.units, Units::Inch);
    EXPECT_EQ(frame.width, kWidth);
    EXPECT_EQ(frame.height, kHeight);
    EXPECT_EQ(frame.rotation, 0.0);

    const ComPtr<IUnknown> lens = Child(composite, TextKey(u"image"));
    ASSERT_TRUE(ComQIPtr<IImageItem>(lens));
    EXPECT_EQ(IntegerTag(ComQIPtr<IImage>(lens), u"outline"), 1);
    for (short i = 0; i < 2; ++i)
        EXPECT_TRUE(com::SameObject(Child(composite, NumberKey(i)), lens)) << "lens " << i;
    ComPtr<IUnknown> none;
    EXPECT_EQ(composite->GetChild(NumberKey(2), &none), DISP_E_BADINDEX);

    // Without a picture each lens shows its outline.
    TestSurface surface(450, 300, kDpi);
    Draw(composite, surface);
    EXPECT_EQ(surface.At(150, 0), Colour(0, 0, 0)) << "top edge of the first lens";
    EXPECT_EQ(surface.At(375, 0), Colour(0, 0, 0)) << "top edge of the second lens";
    EXPECT_EQ(surface.At(150, 75), kWhite);
    EXPECT_EQ(surface.At(375, 150), kWhite);
}

// A landscape picture fills the landscape lens as it is and the portrait
// lens turned a quarter (counter-clockwise: its top left quarter lands
// bottom left); a portrait picture the other way round. Each picture covers
// its lens and is cut at the lens's edges.
TEST_F(PackCompositeTest, PictureDrawnInEveryLensTurnedToFit)
{
    struct Point {
        int x, y;
    };
    const struct Case {
        const char* what;
        bool landscape;
        int width, height;
        Point quarters[2][4]; // per lens: where the picture's TL, TR, BL, BR quarters land
    } cases[] = {
        {"landscape picture", true, 60, 40,
         {{{75, 37}, {225, 37}, {75, 112}, {225, 112}}, {{337, 225}, {337, 75}, {412, 225}, {412, 75}}}},
        {"portrait picture", false, 40, 60,
         {{{75, 112}, {75, 37}, {225, 112}, {225, 37}}, {{337, 75}, {412, 75}, {337, 225}, {412, 225}}}},
    };
    const Point outside[] = {{150, 165}, {150, 250}, {290, 200}};
    for (const Case& c : cases) {
        const ComPtr<ILayoutImage> composite = ReadPack(kPack).CreateComposite(c.landscape);
        ShowPicture(composite, c.width, c.height);
        TestSurface surface(450, 300, kDpi);
        Draw(composite, surface);
        for (int lens = 0; lens < 2; ++lens) {
            for (int q = 0; q < 4; ++q) {
                const Point p = c.quarters[lens][q];
                EXPECT_EQ(surface.At(p.x, p.y), kQuarters[q])
                    << c.what << ", lens " << lens << ", quarter " << q << " at (" << p.x << ", " << p.y
                    << "): " << ToString(surface.At(p.x, p.y));
            }
        }
        for (const Point& p : outside)
            EXPECT_EQ(surface.At(p.x, p.y), kWhite) << c.what << " at (" << p.x << ", " << p.y << ")";
    }
}

// The default pack of four 3.5 x 5 inch portrait lenses: every lens is
// turned for a landscape picture and none for a portrait one.
TEST_F(PackCompositeTest, DefaultPackTurnsItsPortraitLensesForALandscapePicture)
{
    SetRegistryKey(u"Kallowind");
    SetProfileApplication(u"Rastelo");
    CPacks packs;
    ASSERT_TRUE(packs.Load());
    const CPacks::CPack& pack = packs.GetPack({2, CString()});
    // The sheet is 7 x 10 inches; drawn at 30 dpi, 210 x 300 pixels, each
    // lens 105 x 150. A landscape picture turned into a portrait lens shows
    // its top right quarter at the lens's top left.
    for (bool landscape : {true, false}) {
        const ComPtr<ILayoutImage> composite = pack.CreateComposite(landscape);
        ShowPicture(composite, landscape ? 60 : 40, landscape ? 40 : 60);
        TestSurface surface(210, 300, 30);
        const ImageDrawContext context = PageContext(7, 10, 30);
        const oztImage::Geometry geometry = PageGeometry(7, 10);
        ASSERT_EQ(ComQIPtr<IImage>(composite.Get())->Draw(surface.Dc(), &context, &geometry, nullptr, 0), S_OK);
        for (const auto& [left, top] : {std::pair{0, 0}, std::pair{105, 0}, std::pair{0, 150}, std::pair{105, 150}}) {
            const Bgr topLeft = surface.At(left + 26, top + 37);
            EXPECT_EQ(topLeft, kQuarters[landscape ? 1 : 0])
                << (landscape ? "landscape" : "portrait") << " lens at (" << left << ", " << top
                << "): " << ToString(topLeft);
        }
    }
}

TEST_F(PackCompositeTest, PackWithoutLensesIsRefused)
{
    try {
        CPacks::CPack().CreateComposite(true);
        ADD_FAILURE() << "no exception";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.GetHResult(), E_INVALIDARG);
    }
}

// Without the runtime's classes the composite cannot be made, and says why.
TEST(PackCompositeWithoutRuntime, FailsWithTheCreationError)
{
    RegistrySandbox sandbox;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    try {
        ReadPack(kPack).CreateComposite(true);
        ADD_FAILURE() << "no exception";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.GetHResult(), REGDB_E_CLASSNOTREG);
        EXPECT_NE(std::string(e.what()).find("PackComposite.cpp("), std::string::npos) << e.what();
    }
    CoUninitialize();
}

} // namespace
