// Map modes, window and viewport, world transforms, clipping and regions.
#include <cmath>

#include "platform/gdi/clip.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/rect.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/transform.h"
#include "surface_fixture.h"

using namespace gdi_test;

TEST(Transform, MapModesAtTheDeviceResolution)
{
    struct Case {
        int mode;
        POINT logical;
        POINT device;
    } cases[] = {
        {MM_TEXT, {10, 20}, {10, 20}},
        {MM_LOENGLISH, {100, -200}, {300, 600}},   // 0.01 in, y up
        {MM_HIENGLISH, {1000, -500}, {300, 150}},  // 0.001 in
        {MM_LOMETRIC, {254, -254}, {300, 300}},    // 0.1 mm
        {MM_HIMETRIC, {2540, -1270}, {300, 150}},  // 0.01 mm
        {MM_TWIPS, {1440, -720}, {300, 150}},      // 1/1440 in
    };
    gdi::PrinterPage page;
    page.dpiX = page.dpiY = 300;
    page.physicalWidth = page.printableWidth = 2400;
    page.physicalHeight = page.printableHeight = 3000;
    for (const Case& c : cases) {
        HDC dc = gdi::CreatePrinterDC(page, nullptr, true);
        ASSERT_NE(SetMapMode(dc, c.mode), 0);
        POINT p = c.logical;
        ASSERT_TRUE(LPtoDP(dc, &p, 1));
        EXPECT_EQ(p.x, c.device.x) << c.mode;
        EXPECT_EQ(p.y, c.device.y) << c.mode;
        ASSERT_TRUE(DPtoLP(dc, &p, 1));
        EXPECT_EQ(p.x, c.logical.x) << c.mode;
        EXPECT_EQ(p.y, c.logical.y) << c.mode;
        DeleteDC(dc);
    }
}

TEST(Transform, WindowAndViewport)
{
    Surface s(100, 100);
    SetMapMode(s.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(s.dc(), 7200, 7200, nullptr);
    SetViewportExtEx(s.dc(), 96, 48, nullptr);
    SetWindowOrgEx(s.dc(), 720, 0, nullptr);
    SetViewportOrgEx(s.dc(), 5, 7, nullptr);
    POINT p{7920, 7200};
    LPtoDP(s.dc(), &p, 1);
    EXPECT_EQ(p.x, 5 + 96); // one inch right of the window origin
    EXPECT_EQ(p.y, 7 + 48);

    // Isotropic: the larger scale is brought down to the smaller.
    SetMapMode(s.dc(), MM_ISOTROPIC);
    SetWindowExtEx(s.dc(), 100, 100, nullptr);
    SetViewportExtEx(s.dc(), 200, 50, nullptr);
    SIZE v{};
    GetViewportExtEx(s.dc(), &v);
    EXPECT_EQ(v.cx, 50);
    EXPECT_EQ(v.cy, 50);

    // Extents are ignored in a fixed mode.
    SetMapMode(s.dc(), MM_TEXT);
    SetViewportExtEx(s.dc(), 3, 3, nullptr);
    GetViewportExtEx(s.dc(), &v);
    EXPECT_EQ(v.cx, 1);
}

TEST(Transform, WindowOriginAddressesTheFirstPixel)
{
    // As an off-screen copy of a target area does: logical (left, top) of
    // the area lands on pixel (0, 0).
    Surface s(10, 10);
    SetWindowOrgEx(s.dc(), 40 + 3, 60 - 2, nullptr);
    SetPixel(s.dc(), 43, 58, RGB(0, 0, 0));
    EXPECT_EQ(s.At(0, 0), kBlack);
}

TEST(Transform, WorldTransformNeedsAdvancedMode)
{
    Surface s(10, 10);
    const XFORM turn{0, -1, 1, 0, 0, 10};
    EXPECT_FALSE(SetWorldTransform(s.dc(), &turn));
    ASSERT_EQ(SetGraphicsMode(s.dc(), GM_ADVANCED), GM_COMPATIBLE);
    ASSERT_TRUE(SetWorldTransform(s.dc(), &turn));
    // Back to compatible only from the identity.
    EXPECT_EQ(SetGraphicsMode(s.dc(), GM_COMPATIBLE), 0);
    XFORM got{};
    GetWorldTransform(s.dc(), &got);
    EXPECT_EQ(got.eM12, -1.0f);
    ASSERT_TRUE(ModifyWorldTransform(s.dc(), nullptr, MWT_IDENTITY));
    EXPECT_EQ(SetGraphicsMode(s.dc(), GM_COMPATIBLE), GM_ADVANCED);
    const XFORM singular{0, 0, 0, 0, 0, 0};
    SetGraphicsMode(s.dc(), GM_ADVANCED);
    EXPECT_FALSE(SetWorldTransform(s.dc(), &singular));
}

TEST(Transform, QuarterTurnAboutACentre)
{
    // The turn used to rotate content a quarter about (x, y) = (5, 5):
    // (0, -1, 1, 0, x - y, x + y).
    Surface s(10, 10);
    SetGraphicsMode(s.dc(), GM_ADVANCED);
    const XFORM turn{0, -1, 1, 0, 0, 10};
    SetWorldTransform(s.dc(), &turn);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT strip{2, 1, 8, 3}; // a horizontal strip near the top
    FillRect(s.dc(), &strip, black);
    // It stands upright near the left edge, as anticlockwise turned.
    const RECT ink = s.InkBounds();
    EXPECT_EQ(ink.left, 1);
    EXPECT_EQ(ink.right, 3);
    EXPECT_EQ(ink.top, 2);
    EXPECT_EQ(ink.bottom, 8);
    EXPECT_EQ(s.Count(kBlack), 12);
    POINT p{2, 1};
    LPtoDP(s.dc(), &p, 1);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 8);
}

TEST(Transform, SaveAndRestoreState)
{
    Surface s(4, 4);
    const int level = SaveDC(s.dc());
    ASSERT_EQ(level, 1);
    SetTextColor(s.dc(), RGB(1, 2, 3));
    SetMapMode(s.dc(), MM_LOENGLISH);
    IntersectClipRect(s.dc(), 0, 0, 1, -1);
    SaveDC(s.dc());
    SetBkMode(s.dc(), TRANSPARENT);
    ASSERT_TRUE(RestoreDC(s.dc(), -1));
    EXPECT_EQ(GetBkMode(s.dc()), OPAQUE);
    EXPECT_EQ(GetMapMode(s.dc()), MM_LOENGLISH);
    ASSERT_TRUE(RestoreDC(s.dc(), level));
    EXPECT_EQ(GetTextColor(s.dc()), RGB(0, 0, 0));
    EXPECT_EQ(GetMapMode(s.dc()), MM_TEXT);
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(s.dc(), probe), 0);
    DeleteObject(probe);
    EXPECT_FALSE(RestoreDC(s.dc(), 1));
}

TEST(Region, PolygonFillModes)
{
    // A pentagram: its centre is inside with WINDING, outside with ALTERNATE.
    const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    HRGN winding = CreatePolygonRgn(star, 5, WINDING);
    HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
    EXPECT_TRUE(PtInRegion(winding, 10, 10));
    EXPECT_FALSE(PtInRegion(alternate, 10, 10));
    EXPECT_TRUE(PtInRegion(alternate, 10, 3));
    DeleteObject(winding);
    DeleteObject(alternate);

    // Pixels whose centres lie inside: a right triangle keeps its hypotenuse
    // half-pixels out.
    const POINT triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    HRGN t = CreatePolygonRgn(triangle, 3, WINDING);
    Surface s(4, 4);
    FillRgn(s.dc(), t, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(s.Picture(kBlack, 0, 0, 4, 4), "####\n###.\n##..\n#...\n");
    DeleteObject(t);
}

TEST(Region, ShapesFarLargerThanAnyDeviceMakeSmallRegions)
{
    // Two billion scan lines tall: whatever a caller passes, a region keeps
    // only what some device could show (a region of the whole of a turned
    // shape would hold a rectangle for every one of them), with its pixels
    // near the origin as they were.
    const int far = 1000000000;
    const POINT square[] = {{-far, -far}, {far, -far}, {far, far}, {-far, far}};
    const POINT diamond[] = {{0, -far}, {far, 0}, {0, far}, {-far, 0}};
    const POINT squareWithHole[] = {square[0], square[1], square[2], square[3], {10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const INT counts[] = {4, 4};
    struct Case {
        const char* what;
        HRGN region;
        POINT inside, outside;
    };
    const Case cases[] = {
        {"square", CreatePolygonRgn(square, 4, ALTERNATE), {0, 0}, {0, 0}},
        {"turned square", CreatePolygonRgn(diamond, 4, WINDING), {0, 0}, {0, 0}},
        {"square with a hole", CreatePolyPolygonRgn(squareWithHole, counts, 2, ALTERNATE), {5, 5}, {15, 15}},
        {"ellipse", CreateEllipticRgn(-far, -far, far, far), {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.region, nullptr);
        RECT box{};
        EXPECT_NE(GetRgnBox(c.region, &box), NULLREGION);
        EXPECT_LT(box.bottom - box.top, 1 << 20);
        EXPECT_LT(box.right - box.left, 1 << 20);
        EXPECT_TRUE(PtInRegion(c.region, c.inside.x, c.inside.y));
        if (c.outside.x != c.inside.x || c.outside.y != c.inside.y) {
            EXPECT_FALSE(PtInRegion(c.region, c.outside.x, c.outside.y));
        }
        DeleteObject(c.region);
    }
}

TEST(Region, EllipsesAsTheyWereOnAnyDevice)
{
    // Cutting the outline changes nothing within reach of a device: the
    // region is Qt's own elliptic region of the box.
    const RECT boxes[] = {{0, 0, 7, 5}, {-3, 2, 40, 41}, {10, 10, 3, 1}, {-30000, -300, 60000, 300}, {5, 5, 5, 9}};
    for (const RECT& r : boxes) {
        SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
        HRGN ellipse = CreateEllipticRgn(r.left, r.top, r.right, r.bottom);
        const QRect box = gdi::NormalRect(r.left, r.top, r.right, r.bottom);
        const QRegion expected = box.isEmpty() ? QRegion() : QRegion(box, QRegion::Ellipse);
        EXPECT_EQ(gdi::LookupAs<gdi::RegionObject>(ellipse)->region, expected);
        DeleteObject(ellipse);
    }
}

TEST(Region, CombineAndBox)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode, type;
        RECT box;
    } cases[] = {{RGN_AND, SIMPLEREGION, {5, 5, 10, 10}},
                 {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}},
                 {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}},
                 {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}},
                 {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}}};
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.type) << c.mode;
        RECT box{};
        GetRgnBox(r, &box);
        EXPECT_TRUE(EqualRect(&box, &c.box) || (box.left == c.box.left && box.top == c.box.top &&
                                                 box.right == c.box.right && box.bottom == c.box.bottom))
            << c.mode;
    }
    HRGN empty = CreateRectRgn(3, 3, 3, 9);
    EXPECT_EQ(CombineRgn(r, a, empty, RGN_AND), NULLREGION);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(r);
    DeleteObject(empty);
}

TEST(Clip, RegionsAndLogicalRectangles)
{
    Surface s(20, 20);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT all{0, 0, 20, 20};

    HRGN clip = CreateRectRgn(2, 2, 6, 6);
    EXPECT_EQ(SelectClipRgn(s.dc(), clip), SIMPLEREGION);
    DeleteObject(clip); // the DC keeps its own copy
    FillRect(s.dc(), &all, black);
    EXPECT_EQ(s.Count(kBlack), 16);
    RECT box{};
    EXPECT_EQ(GetClipBox(s.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 6);

    // A logical rectangle under a window origin.
    s.Fill(kWhite);
    SelectClipRgn(s.dc(), nullptr);
    SetWindowOrgEx(s.dc(), 100, 100, nullptr);
    IntersectClipRect(s.dc(), 110, 110, 112, 115);
    RECT logical{100, 100, 120, 120};
    FillRect(s.dc(), &logical, black);
    EXPECT_EQ(s.InkBounds().left, 10);
    EXPECT_EQ(s.InkBounds().bottom, 15);
    EXPECT_EQ(s.Count(kBlack), 10);
    GetClipBox(s.dc(), &box);
    EXPECT_EQ(box.left, 110);
    EXPECT_EQ(box.bottom, 115);
    EXPECT_TRUE(PtVisible(s.dc(), 111, 111));
    EXPECT_FALSE(PtVisible(s.dc(), 109, 111));
    RECT outside{0, 0, 105, 105};
    EXPECT_FALSE(RectVisible(s.dc(), &outside));

    // Excluding, then removing the clip.
    s.Fill(kWhite);
    SetWindowOrgEx(s.dc(), 0, 0, nullptr);
    SelectClipRgn(s.dc(), nullptr);
    ExcludeClipRect(s.dc(), 0, 0, 10, 20);
    FillRect(s.dc(), &all, black);
    EXPECT_EQ(s.Count(kBlack), 200);
    EXPECT_EQ(ExtSelectClipRgn(s.dc(), nullptr, RGN_COPY), SIMPLEREGION);
    FillRect(s.dc(), &all, black);
    EXPECT_EQ(s.Count(kBlack), 400);
}

TEST(Clip, RotatedPolygonClipAsThePlaceholdersUseIt)
{
    // Corners of a frame turned about its centre, as a winding polygon,
    // intersected with a second one.
    Surface s(20, 20);
    const POINT diamond[] = {{10, 0}, {20, 10}, {10, 20}, {0, 10}};
    const POINT lowerHalf[] = {{0, 10}, {20, 10}, {20, 20}, {0, 20}};
    HRGN a = CreatePolygonRgn(diamond, 4, WINDING);
    HRGN b = CreatePolygonRgn(lowerHalf, 4, WINDING);
    CombineRgn(a, a, b, RGN_AND);
    SelectClipRgn(s.dc(), a);
    RECT all{0, 0, 20, 20};
    FillRect(s.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(s.InkBounds().top, 10);
    EXPECT_EQ(s.At(10, 15), kBlack);
    EXPECT_EQ(s.At(1, 18), kWhite);
    DeleteObject(a);
    DeleteObject(b);
}
