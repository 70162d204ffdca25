// Lines and shapes with pens and brushes.
#include "platform/gdi/clip.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/region.h"
#include "platform/gdi/text.h"
#include "platform/gdi/transform.h"
#include "surface_fixture.h"

using namespace gdi_test;

TEST(Draw, LineToLeavesItsEndPointOut)
{
    Surface s(10, 10);
    MoveToEx(s.dc(), 1, 1, nullptr);
    ASSERT_TRUE(LineTo(s.dc(), 6, 1));
    EXPECT_EQ(s.Count(kBlack), 5);
    EXPECT_EQ(s.At(5, 1), kBlack);
    EXPECT_EQ(s.At(6, 1), kWhite);
    POINT p{};
    GetCurrentPositionEx(s.dc(), &p);
    EXPECT_EQ(p.x, 6);
    // A diagonal: one pixel a step.
    s.Fill(kWhite);
    MoveToEx(s.dc(), 0, 0, nullptr);
    LineTo(s.dc(), 4, 4);
    EXPECT_EQ(s.Picture(kBlack, 0, 0, 5, 5), "#....\n.#...\n..#..\n...#.\n.....\n");
}

TEST(Draw, LinesFromFarOutsideTheDeviceDrawOnlyTheirPixelsOnIt)
{
    // Ends a billion pixels away (the most a device point holds): twice the
    // steps between them overflowed int, and each was walked.
    struct Case {
        const char* what;
        POINT from, to;
        const char* picture;
    };
    const Case cases[] = {
        {"across", {-1000000000, 2}, {1000000000, 2}, ".....\n.....\n#####\n.....\n.....\n"},
        {"down", {1, 1000000000}, {1, -1000000000}, ".#...\n.#...\n.#...\n.#...\n.#...\n"},
        {"diagonal", {-1000000000, -1000000000}, {1000000000, 1000000000}, "#....\n.#...\n..#..\n...#.\n....#\n"},
        {"steep, ending on the device", {-500000000, -1000000000}, {2, 2}, ".#...\n.#...\n.....\n.....\n.....\n"},
        {"steep, through the device", {-500000000, -1000000000}, {500000003, 1000000000},
         "..#..\n..#..\n...#.\n...#.\n....#\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface s(5, 5);
        MoveToEx(s.dc(), c.from.x, c.from.y, nullptr);
        ASSERT_TRUE(LineTo(s.dc(), c.to.x, c.to.y));
        EXPECT_EQ(s.Picture(kBlack, 0, 0, 5, 5), c.picture);
    }
    // A dashed line keeps its phase across the part off the device: 18 on,
    // 6 off, a whole number of periods from x = -12 on.
    Surface s(12, 1);
    Selected pen(s.dc(), CreatePen(PS_DASH, 1, RGB(0, 0, 0)));
    MoveToEx(s.dc(), -12 - 24 * 40000000, 0, nullptr);
    LineTo(s.dc(), 12, 0);
    EXPECT_EQ(s.Picture(kBlack, 0, 0, 12, 1), "######......\n");
}

TEST(Draw, OutlineAsTheGridAndSpacerDrawIt)
{
    // A one-pixel grey pen from (left, top) to (right - 1, top) to
    // (right - 1, bottom - 1) to (left, bottom - 1) and back: a closed ring.
    Surface s(8, 6);
    Selected pen(s.dc(), CreatePen(PS_SOLID, 1, RGB(128, 128, 128)));
    MoveToEx(s.dc(), 1, 1, nullptr);
    LineTo(s.dc(), 6, 1);
    LineTo(s.dc(), 6, 4);
    LineTo(s.dc(), 1, 4);
    LineTo(s.dc(), 1, 1);
    const Bgr grey{128, 128, 128};
    EXPECT_EQ(s.Picture(grey, 0, 0, 8, 6), "........\n.######.\n.#....#.\n.#....#.\n.######.\n........\n");
}

TEST(Draw, RectangleWithPenAndWithNullPen)
{
    Surface s(8, 8);
    Selected brush(s.dc(), CreateSolidBrush(RGB(255, 0, 0)));
    Rectangle(s.dc(), 1, 1, 6, 5);
    const Bgr red{0, 0, 255};
    EXPECT_EQ(s.Picture(kBlack, 0, 0, 8, 7), "........\n.#####..\n.#...#..\n.#...#..\n.#####..\n........\n........\n");
    EXPECT_EQ(s.Count(red), 3 * 2);

    // Without a pen the filled area is one pixel smaller at the right and
    // bottom.
    s.Fill(kWhite);
    HGDIOBJ old = SelectObject(s.dc(), GetStockObject(NULL_PEN));
    Rectangle(s.dc(), 1, 1, 6, 5);
    SelectObject(s.dc(), old);
    EXPECT_EQ(s.Count(red), 4 * 3);
    EXPECT_EQ(s.InkBounds().right, 5);
}

TEST(Draw, PolygonFillsAndOutlines)
{
    Surface s(10, 10);
    Selected brush(s.dc(), CreateSolidBrush(RGB(0, 255, 0)));
    HGDIOBJ old = SelectObject(s.dc(), GetStockObject(NULL_PEN));
    const POINT square[] = {{2, 2}, {7, 2}, {7, 7}, {2, 7}};
    Polygon(s.dc(), square, 4);
    EXPECT_EQ(s.Count(Bgr{0, 255, 0}), 25);
    SelectObject(s.dc(), old);
    Polygon(s.dc(), square, 4);
    EXPECT_EQ(s.Count(kBlack), 20); // the outline through all four corners
    EXPECT_EQ(s.At(7, 7), kBlack);
}

TEST(Draw, PolygonsFarLargerThanTheDeviceFillOnlyWhatItShows)
{
    // A turned square with corners a billion pixels away covers the device.
    Surface s(10, 10);
    Selected brush(s.dc(), CreateSolidBrush(RGB(0, 255, 0)));
    HGDIOBJ old = SelectObject(s.dc(), GetStockObject(NULL_PEN));
    const int far = 1000000000;
    const POINT diamond[] = {{5, -far}, {far, 5}, {5, far}, {-far, 5}};
    EXPECT_TRUE(Polygon(s.dc(), diamond, 4));
    EXPECT_EQ(s.Count(Bgr{0, 255, 0}), 100);
    SelectObject(s.dc(), old);
}

TEST(Draw, TurnedRectanglesFarLargerThanTheDeviceFillOnlyWhatItShows)
{
    // Turned by 45 degrees, a rectangle with corners half a billion logical
    // units away covers the device; a region of the whole of it, over a
    // billion scan lines tall, cannot be made, so each call must cut it to
    // the device's neighbourhood first.
    const int far = 500000000;
    const RECT huge{-far, -far, far, far};
    struct Case {
        const char* what;
        bool (*draw)(HDC dc, const RECT& r);
        Bgr expected;
    };
    const Case cases[] = {
        {"FillRect",
         [](HDC dc, const RECT& r) {
             return FillRect(dc, &r, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH))) != 0;
         },
         Bgr{0, 255, 0}},
        {"InvertRect", [](HDC dc, const RECT& r) { return InvertRect(dc, &r) != FALSE; }, kBlack},
        {"PatBlt",
         [](HDC dc, const RECT& r) {
             return PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY) != FALSE;
         },
         Bgr{0, 255, 0}},
        {"Ellipse", [](HDC dc, const RECT& r) { return Ellipse(dc, r.left, r.top, r.right, r.bottom) != FALSE; },
         Bgr{0, 255, 0}},
        {"ExtTextOutW opaque box",
         [](HDC dc, const RECT& r) { return ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, u"", 0, nullptr) != FALSE; },
         Bgr{0, 0, 255}},
        {"IntersectClipRect then InvertRect",
         [](HDC dc, const RECT& r) {
             const RECT all{-50, -50, 50, 50};
             return IntersectClipRect(dc, r.left, r.top, r.right, r.bottom) != RGN_ERROR && InvertRect(dc, &all);
         },
         kBlack},
        {"ExcludeClipRect then InvertRect",
         [](HDC dc, const RECT& r) {
             const RECT all{-50, -50, 50, 50};
             return ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom) != RGN_ERROR && InvertRect(dc, &all);
         },
         kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface s(10, 10);
        Selected brush(s.dc(), CreateSolidBrush(RGB(0, 255, 0)));
        HGDIOBJ old = SelectObject(s.dc(), GetStockObject(NULL_PEN));
        SetBkColor(s.dc(), RGB(255, 0, 0));
        ASSERT_EQ(SetGraphicsMode(s.dc(), GM_ADVANCED), GM_COMPATIBLE);
        const float h = 0.70710678f;
        const XFORM turn{h, h, -h, h, 5, 5};
        ASSERT_TRUE(SetWorldTransform(s.dc(), &turn));
        EXPECT_TRUE(c.draw(s.dc(), huge));
        EXPECT_EQ(s.Count(c.expected), 100);
        SelectObject(s.dc(), old);
    }
}

TEST(Draw, TurnedRectanglesPastTheRangeOfIntKeepTheirEdges)
{
    // Turned by 45 degrees about the middle of the device, a square two
    // billion units wide has its far corners past the range of int: it shows
    // as the wedge between its two edges from the near corner, pixel for
    // pixel what a region of that wedge fills.
    const RECT huge{0, 0, 2000000000, 2000000000};
    const POINT wedge[] = {{100, 100}, {400, 400}, {-200, 400}};
    struct Case {
        const char* what;
        bool (*draw)(HDC dc, const RECT& r);
        Bgr expected;
    };
    const Case cases[] = {
        {"FillRect",
         [](HDC dc, const RECT& r) {
             return FillRect(dc, &r, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH))) != 0;
         },
         Bgr{0, 255, 0}},
        {"IntersectClipRect then FillRect",
         [](HDC dc, const RECT& r) {
             const RECT all{-300, -300, 300, 300};
             return IntersectClipRect(dc, r.left, r.top, r.right, r.bottom) != RGN_ERROR &&
                    FillRect(dc, &all, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH))) != 0;
         },
         Bgr{0, 255, 0}},
        {"ExtTextOutW opaque box",
         [](HDC dc, const RECT& r) { return ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, u"", 0, nullptr) != FALSE; },
         Bgr{0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface reference(200, 200);
        Selected referenceBrush(reference.dc(), CreateSolidBrush(RGB(c.expected.r, c.expected.g, c.expected.b)));
        HRGN region = CreatePolygonRgn(wedge, 3, WINDING);
        ASSERT_TRUE(FillRgn(reference.dc(), region, static_cast<HBRUSH>(GetCurrentObject(reference.dc(), OBJ_BRUSH))));
        DeleteObject(region);

        Surface s(200, 200);
        Selected brush(s.dc(), CreateSolidBrush(RGB(0, 255, 0)));
        SetBkColor(s.dc(), RGB(255, 0, 0));
        ASSERT_EQ(SetGraphicsMode(s.dc(), GM_ADVANCED), GM_COMPATIBLE);
        const float h = 0.70710678f;
        const XFORM turn{h, h, -h, h, 100, 100};
        ASSERT_TRUE(SetWorldTransform(s.dc(), &turn));
        EXPECT_TRUE(c.draw(s.dc(), huge));
        EXPECT_EQ(s.Count(c.expected), reference.Count(c.expected));
        int differing = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                differing += !(s.At(x, y) == reference.At(x, y));
        EXPECT_EQ(differing, 0);
    }
}

TEST(Draw, DashedPenWithOpaqueGaps)
{
    Surface s(40, 3);
    Selected pen(s.dc(), CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
    SetBkColor(s.dc(), RGB(255, 0, 0));
    MoveToEx(s.dc(), 0, 1, nullptr);
    LineTo(s.dc(), 40, 1);
    const int on = s.Count(kBlack);
    const int gap = s.Count(Bgr{0, 0, 255});
    EXPECT_GT(on, 0);
    EXPECT_GT(gap, 0);
    EXPECT_EQ(on + gap, 40);
    s.Fill(kWhite);
    SetBkMode(s.dc(), TRANSPARENT);
    MoveToEx(s.dc(), 0, 1, nullptr);
    LineTo(s.dc(), 40, 1);
    EXPECT_EQ(s.Count(kBlack), on);
    EXPECT_EQ(s.Count(Bgr{0, 0, 255}), 0);
}

TEST(Draw, FrameAndInvert)
{
    Surface s(6, 6);
    RECT r{1, 1, 5, 5};
    FrameRect(s.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(s.Count(kBlack), 12);
    InvertRect(s.dc(), &r);
    EXPECT_EQ(s.Count(kBlack), 4);
}

TEST(Draw, WidePenScalesWithTheMapping)
{
    Surface s(40, 40);
    Selected pen(s.dc(), CreatePen(PS_SOLID, 4, RGB(0, 0, 0)));
    MoveToEx(s.dc(), 5, 20, nullptr);
    LineTo(s.dc(), 35, 20);
    const RECT ink = s.InkBounds();
    EXPECT_GE(ink.bottom - ink.top, 4);
    EXPECT_LE(ink.bottom - ink.top, 5);
}
