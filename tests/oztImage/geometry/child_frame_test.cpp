// Locating an image's child frame (its anchor) in the geometry it is placed
// in, and reading what a clip frame clips to.
#include <gtest/gtest.h>

#include <string>

#include "oztImage/ChildFrame.h"
#include "oztImage/ClipFrames.h"
#include "oztImage/ImageExceptions.h"

using oztImage::Geometry;
using oztImage::Point;
using oztImage::Units;

namespace {

// A 4 x 2 inch geometry centred at (2, 3) has its top left corner at (0, 2), and the child point
// is measured from there in the geometry's units. The default Point (0.5, 0.5) gives (0 + 2, 2 +
// 1) = (2, 3); 25.4 mm and 12.7 mm are 1 and 0.5 inch, giving (1, 2.5).
TEST(ChildFrame, LocatedFromTheTopLeftCornerAndTurnedWithTheGeometry)
{
    // In the mapped geometry, 100 x 40 centred at (50, 50), the corner is (0, 30) and the pixels
    // are added unscaled, giving (10, 35).
    struct Case {
        const char* what;
        Geometry geometry;
        Point child;
        double x, y;
    } cases[] = {
        {"centre by default", Geometry(Units::Inch, 2, 3, 4, 2), Point(), 2, 3},
        {"fractions", Geometry(Units::Inch, 2, 3, 4, 2), Point(Units::Parent, 0.25, 1.0), 1, 4},
        {"millimetres in inches", Geometry(Units::Inch, 2, 3, 4, 2), Point(Units::Millimetre, 25.4, 12.7), 1, 2.5},
        {"twips in millimetres", Geometry(Units::Millimetre, 50, 50, 100, 100), Point(Units::Twip, 1440, 0), 25.4, 0},
        {"pixels in a mapped geometry", Geometry(Units::Mapped, 50, 50, 100, 40), Point(Units::Pixels, 10, 5), 10, 35},
        {"quarter turn", Geometry(Units::Inch, 2, 3, 4, 2, 0.25), Point(Units::Parent, 0, 0), 1, 5},
        {"half turn", Geometry(Units::Inch, 2, 3, 4, 2, 0.5), Point(Units::Parent, 0, 0), 4, 4},
    };
    for (const Case& c : cases) {
        // For turned geometries the corner itself turns about the centre. At a quarter turn, (0,
        // 2), offset (-2, -1) from (2, 3), lands at (2 - 1, 3 + 2) = (1, 5); at a half turn it
        // lands at (4, 4).
        const Point p = oztImage::LocateChildFrame(c.geometry, c.child);
        EXPECT_EQ(p.units, c.geometry.units) << c.what;
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.what;
        EXPECT_DOUBLE_EQ(p.y, c.y) << c.what;
    }
}

// A geometry in Parent units has no size of its own, so the call throws IllegalParentFrameUnits.
// The listed pairings of pixel, mapped or unknown codes with other units throw
// IllegalChildFrameUnits.
TEST(ChildFrame, UnitsThatCannotBeMeasuredAreRefused)
{
    EXPECT_THROW(oztImage::LocateChildFrame(Geometry(Units::Parent, 0.5, 0.5, 1, 1), Point()),
                 oztImage::IllegalParentFrameUnits);
    struct Case {
        const char* what;
        Units geometry;
        Units child;
    } cases[] = {
        {"inches in pixels", Units::Pixels, Units::Inch},
        {"pixels in inches", Units::Inch, Units::Pixels},
        {"mapped pixels in twips", Units::Twip, Units::Mapped},
        {"an unknown code", Units::Inch, static_cast<Units>(9)},
    };
    for (const Case& c : cases) {
        try {
            oztImage::LocateChildFrame(Geometry(c.geometry, 1, 1, 2, 2), Point(c.child, 0, 0));
            // Reached only when nothing was thrown; an exception of another type escapes the loop
            // and fails the test.
            ADD_FAILURE() << c.what;
        } catch (const oztImage::IllegalChildFrameUnits& e) {
            EXPECT_EQ(std::string(e.what()), "Illegal child frame units") << c.what;
        }
    }
}

// count is a signed 16-bit field, so negative counts give no geometries, and counts above
// kClipFrameMaxGeometries are capped to it: 0x7FFF gives 8. Each geometry's cx equals its index,
// which shows the entries come back in record order.
TEST(ClipFrames, KindTwoReadsAtMostTheEightEntriesTheRecordHolds)
{
    ImageClipFrame clip;
    clip.kind = oztImage::kClipIntersection;
    for (int i = 0; i < oztImage::kClipFrameMaxGeometries; ++i)
        clip.geometries[i] = Geometry(Units::Inch, i, i, 1, 1);
    struct Case {
        std::int16_t count;
        size_t expected;
    } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {3, 3}, {8, 8}, {9, 8}, {0x7FFF, 8}};
    for (const Case& c : cases) {
        clip.count = c.count;
        const std::vector<Geometry> geometries = oztImage::ClipGeometries(clip);
        ASSERT_EQ(geometries.size(), c.expected) << c.count;
        for (size_t i = 0; i < geometries.size(); ++i)
            EXPECT_EQ(geometries[i].cx, static_cast<double>(i)) << c.count;
    }
    // kClipGeometry takes the single geometry field and ignores count and the array; an unknown
    // kind, here 5, and NoClip both give an empty list.
    clip.kind = oztImage::kClipGeometry;
    clip.geometry = Geometry(Units::Inch, 7, 7, 1, 1);
    ASSERT_EQ(oztImage::ClipGeometries(clip).size(), 1u);
    EXPECT_EQ(oztImage::ClipGeometries(clip)[0].cx, 7);
    clip.kind = 5;
    EXPECT_TRUE(oztImage::ClipGeometries(clip).empty());
    EXPECT_TRUE(oztImage::ClipGeometries(oztImage::NoClip()).empty());
}

} // namespace
