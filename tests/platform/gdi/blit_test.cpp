// Fills, raster operations, bitmaps and block transfers, read back pixel by
// pixel.
#include <cmath>

#include "platform/gdi/clip.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/transform.h"
#include "platform/win32/last_error.h"
#include "surface_fixture.h"

using namespace gdi_test;

TEST(Bitmap, DibSectionIsBottomUpWithAlignedRows)
{
    // The third argument asks for a bottom-up DIB section, as the Fill test's loop variable shows.
    Surface s(5, 3, true);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(s.bitmap(), sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, 5);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 16); // 15 bytes rounded up to 4
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(ds.dsBm.bmBits, s.bits());
    EXPECT_EQ(ds.dsBmih.biHeight, 3);
    // 16 bytes a row × 3 rows = 48.
    EXPECT_EQ(ds.dsBmih.biSizeImage, 48u);
    // 96 dpi as pixels per metre: 960000 / 254 truncates to 3779.
    EXPECT_EQ(ds.dsBmih.biXPelsPerMeter, 96 * 10000 / 254);

    // The top row of the picture is the last row in memory.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT top{0, 0, 5, 1};
    FillRect(s.dc(), &top, red);
    DeleteObject(red);
    // The third memory row begins at byte 2 × 16 = 32. Pixels are stored blue, green, red, so byte
    // 0 is blue (0) and byte 2 is red (255).
    const BYTE* lastRow = s.bits() + 2 * 16;
    EXPECT_EQ(lastRow[0], 0);
    EXPECT_EQ(lastRow[2], 255);
    EXPECT_EQ(s.bits()[2], 255); // first memory row: still white
    EXPECT_EQ(s.bits()[0], 255);
}

TEST(Bitmap, SelectedBitmapCannotBeDeletedOrSelectedTwice)
{
    Surface s(4, 4);
    // A bitmap selected into a DC cannot be deleted, and SelectObject into a second DC returns
    // null.
    EXPECT_FALSE(DeleteObject(s.bitmap()));
    HDC other = CreateCompatibleDC(s.dc());
    EXPECT_EQ(SelectObject(other, s.bitmap()), nullptr);
    DeleteDC(other);
    EXPECT_EQ(GetObjectType(s.dc()), OBJ_MEMDC);
    EXPECT_EQ(GetObjectType(s.bitmap()), OBJ_BITMAP);
    // A value that names no GDI object has type 0.
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(0x1234)), 0u);
}

TEST(Bitmap, UnsupportedHeadersAreRefused)
{
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case {
        int width, height, bits;
        DWORD compression;
    } cases[] = {{0, 4, 24, BI_RGB}, {4, 0, 24, BI_RGB}, {4, 4, 16, BI_RGB}, {4, 4, 24, 1}, {1 << 20, 4, 24, BI_RGB}};
    for (const Case& c : cases) {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), c.width, c.height, 1,
                                          static_cast<WORD>(c.bits), c.compression, 0, 0, 0, 0, 0};
        // Starts non-null so the check shows that a refused call writes null back to the bits
        // pointer.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(bits, nullptr);
    }
    DeleteDC(dc);
}

TEST(Fill, RectanglesExcludeRightAndBottomEdges)
{
    for (bool bottomUp : {true, false}) {
        Surface s(10, 10, bottomUp);
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        // Covers x 2..5 and y 3..7, 4 × 5 = 20 pixels. InkBounds gives right and bottom exclusive,
        // matching the rectangle.
        RECT r{2, 3, 6, 8};
        ASSERT_TRUE(FillRect(s.dc(), &r, black));
        EXPECT_EQ(s.Count(kBlack), 4 * 5);
        EXPECT_EQ(s.InkBounds().left, 2);
        EXPECT_EQ(s.InkBounds().top, 3);
        EXPECT_EQ(s.InkBounds().right, 6);
        EXPECT_EQ(s.InkBounds().bottom, 8);
        // A reversed rectangle covers the same pixels.
        s.Fill(kWhite);
        // Left is greater than right and top greater than bottom, yet the fill is the same 20
        // pixels.
        RECT reversed{6, 8, 2, 3};
        FillRect(s.dc(), &reversed, black);
        EXPECT_EQ(s.Count(kBlack), 20);
    }
}

TEST(Fill, PatBltRasterOperations)
{
    // Bgr lists blue, green, red, so PATCOPY of RGB(0x0F, 0xAA, 0x33) reads back as {0x33, 0xAA,
    // 0x0F}. DSTINVERT flips each byte of the start: 0x10 to 0xEF, 0x80 to 0x7F, 0xF0 to 0x0F.
    const Bgr start{0x10, 0x80, 0xF0};
    const COLORREF brush = RGB(0x0F, 0xAA, 0x33);
    struct Case {
        const char* name;
        DWORD rop;
        Bgr expected;
    } cases[] = {
        {"WHITENESS", WHITENESS, kWhite},
        {"BLACKNESS", BLACKNESS, kBlack},
        {"PATCOPY", PATCOPY, Bgr{0x33, 0xAA, 0x0F}},
        {"DSTINVERT", DSTINVERT, Bgr{0xEF, 0x7F, 0x0F}},
        {"PATINVERT", PATINVERT, Bgr{0x10 ^ 0x33, 0x80 ^ 0xAA, 0xF0 ^ 0x0F}},
    };
    for (const Case& c : cases) {
        Surface s(6, 4);
        s.Fill(start);
        Selected b(s.dc(), CreateSolidBrush(brush));
        // The 3 × 2 block covers x 1..3 and y 1..2. (3, 2) is its last pixel, while (4, 1) and (1,
        // 3) lie just outside and must keep the start colour.
        ASSERT_TRUE(PatBlt(s.dc(), 1, 1, 3, 2, c.rop)) << c.name;
        EXPECT_EQ(s.At(1, 1), c.expected) << c.name;
        EXPECT_EQ(s.At(3, 2), c.expected) << c.name;
        EXPECT_EQ(s.At(4, 1), start) << c.name;
        EXPECT_EQ(s.At(1, 3), start) << c.name;
    }
}

TEST(Blit, SourceRasterOperations)
{
    // SRCERASE is source AND NOT destination, so the inverted destination bytes are 0x69, 0xCC and
    // 0x0F. NOTSRCCOPY inverts the source alone.
    const Bgr src{0xC3, 0x5A, 0x0F};
    const Bgr dst{0x96, 0x33, 0xF0};
    struct Case {
        const char* name;
        DWORD rop;
        Bgr expected;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, src},
        {"SRCAND", SRCAND, Bgr{0xC3 & 0x96, 0x5A & 0x33, 0x0F & 0xF0}},
        {"SRCPAINT", SRCPAINT, Bgr{0xC3 | 0x96, 0x5A | 0x33, 0x0F | 0xF0}},
        {"SRCINVERT", SRCINVERT, Bgr{0xC3 ^ 0x96, 0x5A ^ 0x33, 0x0F ^ 0xF0}},
        {"NOTSRCCOPY", NOTSRCCOPY, Bgr{0x3C, 0xA5, 0xF0}},
        {"SRCERASE", SRCERASE, Bgr{0xC3 & 0x69, 0x5A & 0xCC, 0x0F & 0x0F}},
    };
    for (const Case& c : cases) {
        Surface from(4, 4);
        // The destination is top-down while the source is not, so each operation is also checked
        // across the two row orders.
        Surface to(4, 4, false);
        from.Fill(src);
        to.Fill(dst);
        ASSERT_TRUE(BitBlt(to.dc(), 1, 1, 2, 2, from.dc(), 0, 0, c.rop)) << c.name;
        EXPECT_EQ(to.At(1, 1), c.expected) << c.name;
        EXPECT_EQ(to.At(2, 2), c.expected) << c.name;
        EXPECT_EQ(to.At(0, 0), dst) << c.name;
        EXPECT_EQ(to.At(3, 3), dst) << c.name;
    }
}

TEST(Blit, OverlappingCopyWithinOneSurface)
{
    Surface s(8, 1);
    for (int x = 0; x < 8; ++x)
        s.Set(x, 0, Bgr{static_cast<BYTE>(x), 0, 0});
    // Source and destination overlap in one row. Copying pixel by pixel from the left would repeat
    // 0, 1, 0, 1…; the checks require each x to end up holding x − 2.
    ASSERT_TRUE(BitBlt(s.dc(), 2, 0, 6, 1, s.dc(), 0, 0, SRCCOPY));
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(s.At(x, 0).b, x - 2);
}

TEST(Blit, StretchDIBitsNearestMirrorAndDibCoordinates)
{
    // A 2 x 2 bottom-up DIB: the first memory row is the bottom row.
    const BYTE bits[2][8] = {{1, 0, 0, 2, 0, 0, 0, 0}, {3, 0, 0, 4, 0, 0, 0, 0}}; // bottom: 1 2, top: 3 4
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    Surface s(4, 4);
    // The return value is the number of scan lines, 2. Each DIB pixel doubles into a 2 × 2 block,
    // so 3, the top-left source pixel, fills the top-left block.
    ASSERT_EQ(StretchDIBits(s.dc(), 0, 0, 4, 4, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(s.Picture(Bgr{3, 0, 0}, 0, 0, 4, 4), "##..\n##..\n....\n....\n");
    EXPECT_EQ(s.At(3, 3).b, 2);
    EXPECT_EQ(s.At(0, 3).b, 1);

    // Mirrored horizontally by a negative destination width.
    s.Fill(kWhite);
    // Starting at x 3 with width −2 covers x 2 and 1 in reverse, so x 2 shows the source's left
    // pixel (3) and x 1 its right (4).
    StretchDIBits(s.dc(), 3, 0, -2, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(s.At(2, 0).b, 3);
    EXPECT_EQ(s.At(1, 0).b, 4);

    // Source y counts from the bottom of a bottom-up DIB: row 1 is the top.
    s.Fill(kWhite);
    // A source y of 1 with height 1 selects the top row, 3 4, on the single destination row.
    StretchDIBits(s.dc(), 0, 0, 2, 1, 0, 1, 2, 1, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(s.At(0, 0).b, 3);
    EXPECT_EQ(s.At(1, 0).b, 4);
}

TEST(Blit, StretchDIBitsToADestinationFarLargerThanTheDevice)
{
    // Two billion pixels each way, centred on the device's corner: the axis
    // maps were made for every pixel of the destination (gigabytes), not
    // for the few the device shows. Those show the DIB's bottom right (2),
    // or its bottom left (1) when mirrored.
    const BYTE bits[2][8] = {{1, 0, 0, 2, 0, 0, 0, 0}, {3, 0, 0, 4, 0, 0, 0, 0}};
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        int mode;
        int x, width;
        BYTE shown;
    };
    const Case cases[] = {
        {"nearest", COLORONCOLOR, -1000000000, 2000000000, 2},
        {"halftone", HALFTONE, -1000000000, 2000000000, 2},
        {"mirrored", COLORONCOLOR, 1000000000, -2000000000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface s(4, 4);
        SetStretchBltMode(s.dc(), c.mode);
        // Every one of the 16 device pixels must show the same single source pixel, in both
        // stretch modes.
        ASSERT_EQ(StretchDIBits(s.dc(), c.x, -1000000000, c.width, 2000000000, 0, 0, 2, 2, bits, &info,
                                DIB_RGB_COLORS, SRCCOPY),
                  2);
        EXPECT_EQ(s.Count(Bgr{c.shown, 0, 0}), 16);
    }
}

TEST(Blit, HalftoneAveragesAreas)
{
    // 4 x 2 top-down DIB shrunk to 2 x 1: each pixel the mean of a 2 x 2 block.
    const BYTE values[2][4] = {{0, 100, 10, 20}, {50, 250, 30, 40}};
    // A row is 4 pixels × 3 bytes = 12, already a multiple of 4, so there is no padding. The
    // negative height in the header makes the DIB top-down.
    std::vector<BYTE> bits(2 * 12);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            bits[static_cast<size_t>(y * 12 + x * 3)] = values[y][x];
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    Surface s(2, 1);
    SetStretchBltMode(s.dc(), HALFTONE);
    StretchDIBits(s.dc(), 0, 0, 2, 1, 0, 0, 4, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    // The blocks are {0, 100, 50, 250}, whose mean is 100, and {10, 20, 30, 40}, whose mean is 25.
    EXPECT_EQ(s.At(0, 0).b, 100);
    EXPECT_EQ(s.At(1, 0).b, 25);
    // Without HALFTONE the nearest pixel is taken.
    SetStretchBltMode(s.dc(), COLORONCOLOR);
    StretchDIBits(s.dc(), 0, 0, 2, 1, 0, 0, 4, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(s.At(0, 0).b, 250); // centre of the block: column 1, row 1
}

TEST(Blit, SetDIBitsToDeviceCopiesTheSuppliedRows)
{
    // Rows 1 and 2 (from the bottom) of a 1 x 4 bottom-up DIB, values 11 and 12.
    const BYTE band[2][4] = {{11, 0, 0, 0}, {12, 0, 0, 0}};
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    Surface s(1, 4);
    // The arguments ask for a start scan of 1 and 2 lines. The call returns the 2 rows it copied,
    // and the other device rows stay white.
    EXPECT_EQ(SetDIBitsToDevice(s.dc(), 0, 0, 1, 4, 0, 0, 1, 2, band, &info, DIB_RGB_COLORS), 2);
    // DIB row 3 is the top, row 0 the bottom: rows 2 and 1 land at y 1 and 2.
    EXPECT_EQ(s.At(0, 0), kWhite);
    EXPECT_EQ(s.At(0, 1).b, 12);
    EXPECT_EQ(s.At(0, 2).b, 11);
    EXPECT_EQ(s.At(0, 3), kWhite);
}

TEST(Blit, GetAndSetPixel)
{
    Surface s(3, 3);
    // SetPixel returns the colour it set. A point outside the bitmap, or one outside the clip,
    // gives CLR_INVALID.
    EXPECT_EQ(SetPixel(s.dc(), 1, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(s.dc(), 1, 2), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(s.dc(), 3, 0), CLR_INVALID);
    IntersectClipRect(s.dc(), 0, 0, 1, 1);
    EXPECT_EQ(SetPixel(s.dc(), 2, 2, 0), CLR_INVALID);
}

TEST(Blit, HatchBrushFollowsTheBrushOrigin)
{
    Surface s(16, 16);
    SetBkMode(s.dc(), TRANSPARENT);
    Selected b(s.dc(), CreateHatchBrush(HS_DIAGCROSS, RGB(192, 192, 192)));
    PatBlt(s.dc(), 0, 0, 16, 16, PATCOPY);
    const Bgr grey{192, 192, 192};
    const std::string at0 = s.Picture(grey, 0, 0, 8, 8);
    EXPECT_EQ(s.Count(grey, 0, 0, 8, 8), 16); // two diagonals of an 8 x 8 cell
    // 64 pixels in the cell minus the 16 hatch pixels is 48.
    EXPECT_EQ(s.Count(kWhite, 0, 0, 8, 8), 48); // transparent background untouched
    // Moving the origin moves the pattern with it.
    s.Fill(kWhite);
    SetBrushOrgEx(s.dc(), 3, 2, nullptr);
    PatBlt(s.dc(), 0, 0, 16, 16, PATCOPY);
    // The picture taken from (3, 2) onward matches the one taken from (0, 0) before the origin
    // moved.
    EXPECT_EQ(s.Picture(grey, 3, 2, 11, 10), at0);
    // An opaque background fills the gaps with the background colour.
    SetBkMode(s.dc(), OPAQUE);
    SetBkColor(s.dc(), RGB(0, 0, 255));
    PatBlt(s.dc(), 0, 0, 16, 16, PATCOPY);
    // Bgr{255, 0, 0} is the blue background. The 16 × 16 area holds four 8 × 8 cells of 16 hatch
    // pixels each, so 256 − 64 pixels are blue.
    EXPECT_EQ(s.Count(Bgr{255, 0, 0}), 16 * 16 - 4 * 16);
}

TEST(Blit, PrinterDcDrawsIntoThePrintableArea)
{
    gdi::PrinterPage page;
    page.dpiX = page.dpiY = 300;
    page.physicalWidth = 2550;
    page.physicalHeight = 3300;
    page.offsetX = 50;
    page.offsetY = 60;
    page.printableWidth = 2450;
    page.printableHeight = 3180;
    HDC dc = gdi::CreatePrinterDC(page, nullptr);
    ASSERT_NE(dc, nullptr);
    struct Cap {
        int index, value;
    } caps[] = {{TECHNOLOGY, DT_RASPRINTER}, {HORZRES, 2450}, {VERTRES, 3180}, {LOGPIXELSX, 300},
                {LOGPIXELSY, 300}, {PHYSICALWIDTH, 2550}, {PHYSICALHEIGHT, 3300}, {PHYSICALOFFSETX, 50},
                {PHYSICALOFFSETY, 60}, {HORZSIZE, 207}, {VERTSIZE, 269}, {BITSPIXEL, 24}, {PLANES, 1}};
    for (const Cap& c : caps)
        EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
    // With the viewport at minus the offsets, logical (50, 60) is the
    // printable area's first pixel.
    SetViewportOrgEx(dc, -50, -60, nullptr);
    SetPixel(dc, 50, 60, RGB(9, 9, 9));
    gdi::PixelView view;
    ASSERT_TRUE(gdi::GetPixelView(dc, view));
    EXPECT_EQ(view.width, 2450);
    // Byte 0 of the first printable row is the blue byte of the set pixel (9). Byte 3 is the next
    // pixel's blue, still white at 255.
    EXPECT_EQ(view.Row(0)[0], 9);
    EXPECT_EQ(view.Row(0)[3], 255); // starts white
    DeleteDC(dc);

    // A memory DC made like it keeps its resolution and is a raster display.
    HDC printer = gdi::CreatePrinterDC(page, nullptr, true);
    HDC memory = CreateCompatibleDC(printer);
    EXPECT_EQ(GetDeviceCaps(memory, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSX), 300);
    // The DC made with the third argument set to true reports 300 dpi through its memory DC, but
    // BitBlt cannot read pixels from it.
    EXPECT_EQ(BitBlt(memory, 0, 0, 1, 1, printer, 0, 0, SRCCOPY), FALSE); // no pixels to read
    DeleteDC(memory);
    DeleteDC(printer);
}

TEST(Blit, DisplayDc)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetObjectType(screen), OBJ_DC);
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    DeleteDC(display);
    // ReleaseDC returns 1 for the screen DC. CreateDCW with a null driver and a printer name
    // returns null.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(CreateDCW(nullptr, u"Some Printer", nullptr, nullptr), nullptr);
}

// A memory DC that draws an image file measures in the image's pixels: the
// resolution its DIB states, not the screen's it was made like.
TEST(Blit, MemoryDcReportsTheResolutionOfItsDib)
{
    struct Case {
        const char* name;
        LONG perMetreX, perMetreY;
        int dpiX, dpiY;
    } cases[] = {
        {"300 dpi image", 11811, 11811, 300, 300},
        {"72 by 150 dpi image", 2835, 5906, 72, 150},
        {"no resolution stated", 0, 0, 96, 96},
        {"negative resolution", -11811, -11811, 96, 96},
        {"no device is that fine", 0x7FFFFFFF, 0x7FFFFFFF, 96, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
        HDC memory = CreateCompatibleDC(screen);
        // The screen DC is deleted at once, yet the memory DC made like it goes on working.
        DeleteDC(screen);
        BITMAPINFO info = Rgb24Info(600, 300);
        info.bmiHeader.biXPelsPerMeter = c.perMetreX;
        info.bmiHeader.biYPelsPerMeter = c.perMetreY;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 96) << "before the DIB is selected";
        HGDIOBJ previous = SelectObject(memory, dib);
        EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSX), c.dpiX);
        EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), c.dpiY);
        // A width of 600 pixels in millimetres: 600 × 25.4 / 300 = 50.8, giving 51. At 72 dpi it
        // gives 212, and at 96 it gives 159.
        EXPECT_EQ(GetDeviceCaps(memory, HORZSIZE), static_cast<int>(std::lround(600 * 25.4 / c.dpiX)));
        // The fixed map modes measure inches with the same resolution.
        SetMapMode(memory, MM_LOENGLISH);
        // MM_LOENGLISH counts hundredths of an inch with y growing upward, so (100, −100) is one
        // inch right and one inch down.
        POINT inch{100, -100};
        ASSERT_TRUE(LPtoDP(memory, &inch, 1));
        EXPECT_EQ(inch.x, c.dpiX);
        EXPECT_EQ(inch.y, c.dpiY);
        SetMapMode(memory, MM_TEXT);
        SelectObject(memory, previous);
        EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 96) << "after the DIB is taken out";
        DeleteObject(dib);
        DeleteDC(memory);
    }
}

TEST(Bitmap, GetDIBitsReadsACompatibleBitmap)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // A bitmap compatible with a memory DC made from null, which GetDIBits then reports as 24 bits
    // a pixel.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 2);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetPixel(dc, 0, 0, RGB(1, 2, 3));  // top left
    SetPixel(dc, 2, 1, RGB(4, 5, 6));  // bottom right
    SelectObject(dc, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With null bits, GetDIBits fills only the header. biSizeImage is 3 pixels × 3 bytes = 9,
    // padded to 12, times 2 rows = 24.
    ASSERT_EQ(GetDIBits(dc, bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.bmiHeader.biWidth, 3);
    EXPECT_EQ(info.bmiHeader.biBitCount, 24);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);
    std::vector<BYTE> bits(info.bmiHeader.biSizeImage);
    ASSERT_EQ(GetDIBits(dc, bitmap, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
    // Bottom-up: the first row is the bottom one.
    EXPECT_EQ(bits[6], 6);
    EXPECT_EQ(bits[8], 4);
    EXPECT_EQ(bits[12], 3);
    EXPECT_EQ(bits[14], 1);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
