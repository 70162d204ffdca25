// Polygons cut to the part of the plane a device can show.
#include <limits>

#include <QRegion>
#include <gtest/gtest.h>

#include "platform/gdi/polygon_clip.h"

namespace {

const QRect kDevice(0, 0, 200, 150);

QPolygon Quad(QPoint a, QPoint b, QPoint c, QPoint d)
{
    QPolygon p;
    p << a << b << c << d;
    return p;
}

} // namespace

int PixelCount(const QRegion& region)
{
    int count = 0;
    for (const QRect& r : region)
        count += r.width() * r.height();
    return count;
}

TEST(PolygonClip, KeepsTheDevicePixelsOfOrdinaryPolygons)
{
    // Within the margin a polygon is not cut, so its pixels stay exactly as
    // they were; past it, its new vertices are rounded, which may move an
    // edge across the device by under half a pixel: at most one pixel of each
    // scan line an edge crosses.
    struct Case {
        const char* what;
        QPolygon polygon;
        int edgesOnDevice; // 0: every pixel as before
    };
    const Case cases[] = {
        {"turned square on the device", Quad({100, 10}, {160, 70}, {100, 130}, {40, 70}), 0},
        {"turned square across a corner", Quad({-20, -90}, {80, 10}, {-20, 110}, {-120, 10}), 0},
        {"crossed bow tie within the margin", Quad({-150, -100}, {350, 250}, {350, -100}, {-150, 250}), 0},
        {"turned strip past the margin", Quad({-900, -925}, {-890, -925}, {1110, 1075}, {1100, 1075}), 2},
        {"sliver past the margin", Quad({-1000, 71}, {1300, 73}, {1300, 74}, {-1000, 72}), 2},
        {"crossed bow tie past the margin", Quad({-700, -500}, {900, 650}, {900, -500}, {-700, 650}), 2},
    };
    const QRect bounds = gdi::PolygonBounds(kDevice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRegion whole(c.polygon, Qt::WindingFill);
        const QRegion cut(gdi::ClipPolygon(c.polygon, bounds), Qt::WindingFill);
        EXPECT_TRUE(bounds.contains(cut.boundingRect()));
        const QRegion moved = cut.xored(whole).intersected(kDevice);
        EXPECT_LE(PixelCount(moved), c.edgesOnDevice * kDevice.height());
        EXPECT_GT(PixelCount(cut.intersected(kDevice)), 0);
    }
}

TEST(PolygonClip, HugeTurnedPolygonsMakeSmallRegions)
{
    // Corners a billion pixels away: the whole polygon's region would hold
    // rectangles for two billion scan lines.
    struct Case {
        const char* what;
        QPolygon polygon;
        QPoint inside, outside; // device pixels on either side of its edges
    };
    const int far = 1000000000;
    const Case cases[] = {
        {"wedge with an edge through the device", Quad({-far + 100, far}, {far + 100, -far}, {far + 100, far}, {0, far}),
         {60, 60}, {40, 40}},
        {"diamond beside the device", Quad({far, -far}, {far + 10, 0}, {far, far}, {210, 0}), {220, 0}, {199, 0}},
        {"strip through the device", Quad({-far, -far}, {-far + 10, -far}, {far + 10, far}, {far, far}), {105, 100},
         {95, 100}},
    };
    const QRect bounds = gdi::PolygonBounds(kDevice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRegion cut(gdi::ClipPolygon(c.polygon, bounds), Qt::WindingFill);
        EXPECT_TRUE(bounds.contains(cut.boundingRect()));
        EXPECT_LE(cut.rectCount(), 2 * bounds.height());
        EXPECT_TRUE(cut.contains(c.inside));
        EXPECT_FALSE(cut.contains(c.outside));
    }
}

TEST(PolygonClip, MappedPolygonsAreCutBeforeTheyAreRounded)
{
    // Corners past the range of int: rounded first, they would lose their
    // place and the edges between them their direction.
    const double far = 3e9;
    QPolygonF wedge;
    wedge << QPointF(100, 100) << QPointF(far + 100, far + 100) << QPointF(100, 2 * far + 100)
          << QPointF(-far + 100, far + 100);
    QPolygon expected;
    expected << QPoint(100, 100) << QPoint(400, 400) << QPoint(-200, 400);
    const QRect bounds = gdi::PolygonBounds(kDevice);
    const QRegion cut(gdi::ClipPolygon(wedge, bounds), Qt::WindingFill);
    EXPECT_EQ(cut.intersected(kDevice), QRegion(expected, Qt::WindingFill).intersected(kDevice));

    // Within the bounds a mapped polygon is only rounded.
    QPolygonF onDevice;
    onDevice << QPointF(10.4, 20.6) << QPointF(150.5, 30.2) << QPointF(-0.5, 140.49);
    EXPECT_EQ(gdi::ClipPolygon(onDevice, bounds), onDevice.toPolygon());
}

TEST(PolygonClip, PointsThatAreNoNumbersAreRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QPointF bad[] = {{-inf, 10}, {10, inf}, {nan, 10}, {10, nan}};
    for (const QPointF& p : bad) {
        QPolygonF polygon;
        polygon << QPointF(10, 10) << QPointF(50, 10) << p << QPointF(10, 50);
        EXPECT_TRUE(gdi::ClipPolygon(polygon, gdi::PolygonBounds(kDevice)).isEmpty());
    }
}
