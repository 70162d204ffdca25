// The name kinds drawn at 300 dpi: every pixel of the caption and names
// colours lies in the boxes the layout computed for the texts, turned
// frames keep their text inside them, and the resolution comes from the
// draw context.
#include "NamesFixture.h"
#include "oztImage/DeviceMapping.h"
#include "oztImage/ImageFlags.h"
#include "vylimage/src/NamesImageDrawing.h"

namespace {

using namespace vylimage;

constexpr int kDpi = 300;
// These match the RGB values set as the caption and names colours, so red pixels are caption ink
// and blue pixels are names ink.
const Bgr kRed = Colour(255, 0, 0);
const Bgr kBlue = Colour(0, 0, 255);
const Bgr kBlack = Colour(0, 0, 0);

// Three groups with 3, 2 and 4 names.
const NameGroups kGroups = {
    {u"Front row", {u"Ann Berg", u"Bo Carlsen", u"Cecilie Dahl"}},
    {u"Middle", {u"Dan Eng", u"Eva Fisk"}},
    {u"Back", {u"Finn Gram", u"Gro Hauge", u"Hans Iversen", u"Ida Juul"}},
};

class NamesDrawingTest : public NamesTest {
protected:
    // Builds a kind with red captions and blue names, then adds each group followed by its names.
    // AddGroup returns the index that AddName needs.
    template <class Kind>
    static MadeKind<Kind> Coloured(const NameGroups& groups)
    {
        MadeKind<Kind> made = MakeKind<Kind>();
        NameCaptions& model = made.kind->Captions();
        model.SetCaptionColor(RGB(255, 0, 0));
        model.SetNamesColor(RGB(0, 0, 255));
        for (const NameGroup& group : groups) {
            const int g = model.AddGroup(group.caption);
            for (const std::u16string& name : group.names)
                model.AddName(g, name);
        }
        return made;
    }
};

// Where a frame lies on the device, before it is turned.
RECT FrameRect(const ImageDrawContext& context, const oztImage::Geometry& frame)
{
    // The layout positions its texts against this unturned device rectangle, so the expected ink
    // boxes are built from it.
    return oztImage::UnturnedRect(oztImage::MapToDevice(context, frame));
}

TEST_F(NamesDrawingTest, ColumnsAreDrawnWhereTheLayoutPutTheirText)
{
    auto made = Coloured<COztColumnNamesImage>(kGroups);
    // With run-together set, the layout gives three caption texts and three name texts, one of
    // each per group.
    made.kind->Captions().SetRunTogether(1);
    TestSurface surface(1200, 600, kDpi);
    // A 4×2-inch page at 300 dpi fills the 1200×600 surface exactly.
    const ImageDrawContext context = PageContext(4, 2, kDpi);
    const oztImage::Geometry frame = FrameInches(2, 1, 3.5, 1.5);
    ASSERT_EQ(made.image->Draw(surface.Dc(), &context, &frame, nullptr, 0), S_OK);
    const ColumnNames& model = made.kind->Captions();
    ASSERT_EQ(model.CaptionTexts().size(), 3u);
    ASSERT_EQ(model.NameTexts().size(), 3u);
    const RECT rect = FrameRect(context, frame);
    // ExpectInkInBoxes requires every pixel of the colour to fall inside one of the boxes built
    // from the layout's texts at their fitted sizes.
    ExpectInkInBoxes(surface, kRed, TextBoxes(model.CaptionTexts(), rect, kDpi, model.FittedCaptionSize(), 0, 1.25),
                     "captions");
    ExpectInkInBoxes(surface, kBlue, TextBoxes(model.NameTexts(), rect, kDpi, model.FittedNamesSize(), 0, 1.25),
                     "names");
}

TEST_F(NamesDrawingTest, RowsAreDrawnOnTheirBaselinesWhereTheLayoutPutThem)
{
    auto made = Coloured<COztRowNamesImage>(kGroups);
    TestSurface surface(1200, 600, kDpi);
    const ImageDrawContext context = PageContext(4, 2, kDpi);
    const oztImage::Geometry frame = FrameInches(2, 1, 2.5, 1.2);
    ASSERT_EQ(made.image->Draw(surface.Dc(), &context, &frame, nullptr, 0), S_OK);
    const RowNames& model = made.kind->Captions();
    ASSERT_EQ(model.CaptionTexts().size(), 3u);
    // Rows may split into more name texts than there are groups, so only a lower bound is checked.
    EXPECT_GE(model.NameTexts().size(), 3u);
    const RECT rect = FrameRect(context, frame);
    ExpectInkInBoxes(surface, kRed, TextBoxes(model.CaptionTexts(), rect, kDpi, model.FittedCaptionSize(), 1.0, 0.3),
                     "captions");
    ExpectInkInBoxes(surface, kBlue, TextBoxes(model.NameTexts(), rect, kDpi, model.FittedNamesSize(), 1.0, 0.3),
                     "names");
}

TEST_F(NamesDrawingTest, AQuarterTurnedFrameKeepsItsTextInsideIt)
{
    // Rotations are fractions of a full turn: a quarter, a half, three quarters and an eighth.
    for (double rotation : {0.25, 0.5, 0.75, 0.125}) {
        auto made = Coloured<COztRowNamesImage>(kGroups);
        TestSurface surface(600, 600, 150);
        const ImageDrawContext context = PageContext(4, 4, 150);
        const oztImage::Geometry frame = FrameInches(2, 2, 2.4, 1.2, rotation);
        ASSERT_EQ(made.image->Draw(surface.Dc(), &context, &frame, nullptr, 0), S_OK);
        // The ink of both colours must stay within the turned frame's device bounds, with one
        // pixel of allowance on each side.
        const RECT bounds = oztImage::DeviceBounds(oztImage::MapToDevice(context, frame));
        for (const Bgr& colour : {kRed, kBlue}) {
            const Ink ink = InkOf(surface, colour);
            ASSERT_GT(ink.count, 0) << rotation;
            EXPECT_GE(ink.bounds.left, bounds.left - 1) << rotation;
            EXPECT_GE(ink.bounds.top, bounds.top - 1) << rotation;
            EXPECT_LE(ink.bounds.right, bounds.right + 1) << rotation;
            EXPECT_LE(ink.bounds.bottom, bounds.bottom + 1) << rotation;
        }
        // After a quarter turn, the names' ink must be taller than it is wide.
        if (rotation == 0.25) {
            const Ink names = InkOf(surface, kBlue);
            EXPECT_GT(names.bounds.bottom - names.bounds.top, names.bounds.right - names.bounds.left)
                << "lines turned a quarter run up the page";
        }
    }
}

TEST_F(NamesDrawingTest, ANegativeAngleDrawsAsItsTurnOnward)
{
    auto made = Coloured<COztRowNamesImage>(kGroups);
    RowNames& model = made.kind->Captions();
    const RECT rect{100, 100, 300, 200};
    std::vector<BYTE> pictures[3];
    // -900 must draw exactly what 2700 draws, and the unturned drawing at 0 must differ from it.
    const int angles[3] = {-900, 2700, 0};
    for (int i = 0; i < 3; ++i) {
        TestSurface surface(400, 300, 100);
        model.DrawNames(surface.Dc(), 144, 72, rect, angles[i], Resolution{100, 100}, false);
        pictures[i] = surface.Picture();
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_NE(pictures[0], pictures[2]);
}

TEST_F(NamesDrawingTest, DesignViewDrawsTheSampleGroupsOfAnEmptyCaption)
{
    // With no groups, a normal draw leaves no black ink, while design view draws more than 200
    // black pixels of sample text.
    for (const auto& made : {MakeKind<COztColumnNamesImage>().image, MakeKind<COztRowNamesImage>().image}) {
        const ImageDrawContext context = PageContext(4, 2, 100);
        const oztImage::Geometry frame = FrameInches(2, 1, 3.5, 1.5);
        TestSurface normal(400, 200, 100);
        ASSERT_EQ(made->Draw(normal.Dc(), &context, &frame, nullptr, 0), S_OK);
        EXPECT_EQ(InkOf(normal, kBlack).count, 0);
        TestSurface design(400, 200, 100);
        ASSERT_EQ(made->Draw(design.Dc(), &context, &frame, nullptr, oztImage::kDrawDesignView), S_OK);
        EXPECT_GT(InkOf(design, kBlack).count, 200);
    }
}

TEST_F(NamesDrawingTest, AFrameInPixelsOrFractionsDrawsNothingAndFailsNothing)
{
    auto made = Coloured<COztColumnNamesImage>(kGroups);
    const ImageDrawContext context = PageContext(4, 2, 100);
    // Frames in pixels or in parent fractions still return S_OK, but neither colour appears on the
    // surface.
    for (oztImage::Units units : {oztImage::Units::Pixels, oztImage::Units::Parent}) {
        TestSurface surface(400, 200, 100);
        const oztImage::Geometry frame(units, 0.5, 0.5, 1, 1);
        // (The pipeline's own look for effects cannot place such a frame.)
        const int flags = oztImage::kDrawDesignView | oztImage::kDrawEffectsAbsent;
        EXPECT_EQ(made.image->Draw(surface.Dc(), &context, &frame, nullptr, flags), S_OK);
        EXPECT_EQ(InkOf(surface, kRed).count + InkOf(surface, kBlue).count, 0);
    }
}

TEST_F(NamesDrawingTest, TheResolutionComesFromTheContextWhateverTheFrame)
{
    const struct {
        const char* name;
        ImageDrawContext context;
        oztImage::Geometry frame;
        Resolution resolution;
    } cases[] = {
        {"300 dpi", PageContext(4, 2, 300), FrameInches(2, 1, 2, 1), {300, 300}},
        {"turned an eighth", PageContext(4, 2, 300), FrameInches(2, 1, 2, 1, 0.125), {300, 300}},
        {"a frame of a third of a pixel", PageContext(4, 2, 300), FrameInches(2, 1, 0.001, 0.001), {300, 300}},
        {"one pixel per inch", PageContext(400, 200, 1), FrameInches(2, 1, 2, 1), {1, 1}},
    };
    for (const auto& c : cases) {
        const Resolution r = DeviceResolution(c.context, c.frame);
        EXPECT_DOUBLE_EQ(r.x, c.resolution.x) << c.name;
        EXPECT_DOUBLE_EQ(r.y, c.resolution.y) << c.name;
    }
    ImageDrawContext millimetres = PageContext(4, 2, 300);
    millimetres.units = oztImage::Units::Millimetre;
    // A pixel is 25.4/150 millimetres, so there are 150 pixels per inch.
    millimetres.unitsPerPixelX = millimetres.unitsPerPixelY = 25.4 / 150;
    const Resolution r = DeviceResolution(millimetres, FrameInches(2, 1, 2, 1));
    EXPECT_NEAR(r.x, 150, 1e-9);

    // Below a pixel per inch the caption is drawn (to a handful of pixels)
    // rather than dividing by zero.
    ImageDrawContext sparse = PageContext(100, 50, 1);
    // Two units per pixel give half a pixel per inch, which DeviceResolution reports as 0.5 below.
    sparse.unitsPerPixelX = sparse.unitsPerPixelY = 2;
    sparse.deviceOriginX = 25;
    sparse.deviceOriginY = 12.5;
    sparse.deviceRect = RECT{0, 0, 50, 25};
    auto made = Coloured<COztRowNamesImage>(kGroups);
    TestSurface surface(50, 25, 1);
    const oztImage::Geometry frame = FrameInches(50, 25, 80, 40);
    EXPECT_EQ(made.image->Draw(surface.Dc(), &sparse, &frame, nullptr, 0), S_OK);
    EXPECT_DOUBLE_EQ(DeviceResolution(sparse, frame).x, 0.5);
}

} // namespace
