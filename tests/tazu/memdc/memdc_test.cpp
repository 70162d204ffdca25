/*
 * Checks CMemDC, a memory surface placed over one logical rectangle of a target DC. Drawing on it
 * reaches the target only through Flush, and a CMemDC destroyed without Flush leaves the target
 * unchanged. It can start as a copy of the target's pixels. When no bitmap can be made, for a
 * reversed or null rectangle, it draws straight on the target. The Target helper moves its window
 * origin so that logical and device coordinates differ, which shows whether the surface keeps its
 * logical place. CopyDCToBitmap and CopyBitmapToDC are checked with the same helper.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
#include "platform/gdi/transform.h"
#include "tazu/foundation/MemDC.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A white target DC of 40 x 30 pixels whose window origin is (100, 50):
// logical (100, 50) is its first pixel.
class Target {
public:
    Target()
    {
        // The origin is set before the fill, so the white RECT is given in logical coordinates and
        // covers all 40 x 30 device pixels.
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, 40, 30);
        m_previous = SelectObject(m_dc, m_bitmap);
        SetWindowOrgEx(m_dc, 100, 50, nullptr);
        const RECT all{100, 50, 140, 80};
        CDC dc;
        // The CDC is attached only to fill the rectangle and is detached again, so the DC stays
        // owned by Target.
        dc.Attach(m_dc);
        dc.FillSolidRect(&all, kWhite);
        dc.Detach();
    }
    ~Target()
    {
        // The bitmap is put back out of the DC before it is deleted, then the DC is deleted.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    HDC dc() const { return m_dc; }
    // The colour of a device pixel.
    COLORREF At(int x, int y) const
    {
        gdi::PixelView view;
        EXPECT_TRUE(gdi::GetPixelView(m_dc, view));
        // Rows hold 3 bytes per pixel in blue, green, red order. Pixel x starts at byte 3x, and
        // the bytes are swapped back into a COLORREF.
        const BYTE* p = view.Row(y) + x * 3;
        return RGB(p[2], p[1], p[0]);
    }
    // Device pixels that are not white.
    int Drawn() const
    {
        // Goes over every device pixel, 40 x 30 = 1200, so a result of 0 means the target is still
        // all white.
        int count = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                count += At(x, y) != kWhite;
        return count;
    }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// Row 0, byte 0 is the memory surface's top-left pixel, the one that lies under the rectangle's
// left and top.
COLORREF FirstPixelOf(HDC memory)
{
    gdi::PixelView view;
    EXPECT_TRUE(gdi::GetPixelView(memory, view));
    return RGB(view.Row(0)[2], view.Row(0)[1], view.Row(0)[0]);
}

} // namespace

// Logical (110, 60) minus the origin (100, 50) is device (10, 10). A 20 x 15 rectangle fills
// device columns 10 to 29 and rows 10 to 24, so (30, 24) and (29, 25) stay white and Drawn is 300.
TEST(MemDC, RectangleTopLeftIsTheFirstPixelWhateverTheTargetOrigin)
{
    Target target;
    const RECT rect{110, 60, 130, 75};
    {
        CMemDC memory(target.dc(), &rect, false);
        ASSERT_NE(memory.GetSafeHdc(), target.dc());
        memory.FillSolidRect(&rect, kRed);
        SetPixelV(memory, rect.left, rect.top, kBlue);
        EXPECT_EQ(FirstPixelOf(memory), kBlue);
        EXPECT_EQ(target.Drawn(), 0) << "nothing reaches the target before Flush";
        EXPECT_TRUE(memory.Flush());
    }
    // Flushed to the same logical place: device (10, 10) .. (30, 25).
    EXPECT_EQ(target.At(10, 10), kBlue);
    EXPECT_EQ(target.At(11, 10), kRed);
    EXPECT_EQ(target.At(29, 24), kRed);
    EXPECT_EQ(target.At(9, 10), kWhite);
    EXPECT_EQ(target.At(30, 24), kWhite);
    EXPECT_EQ(target.At(29, 25), kWhite);
    EXPECT_EQ(target.Drawn(), 20 * 15);
}

TEST(MemDC, DestroyedWithoutFlushLeavesTheTargetAlone)
{
    Target target;
    const RECT rect{100, 50, 140, 80};
    {
        CMemDC memory(target.dc(), &rect, false);
        memory.FillSolidRect(&rect, kRed);
    }
    EXPECT_EQ(target.Drawn(), 0);
}

TEST(MemDC, StartsWithTheTargetsPictureWhenAsked)
{
    Target target;
    SetPixelV(target.dc(), 115, 65, kBlue);
    const RECT rect{115, 65, 125, 70};
    // Asked to copy, the surface starts with the target's blue pixel. Without copying, it does
    // not.
    CMemDC copied(target.dc(), &rect, true);
    EXPECT_EQ(FirstPixelOf(copied), kBlue);
    CMemDC blank(target.dc(), &rect, false);
    EXPECT_NE(FirstPixelOf(blank), kBlue);
}

TEST(MemDC, DrawsStraightOnTheTargetWhenNoSurfaceCanBeMade)
{
    Target target;
    // A reversed rectangle and a null one both leave no memory surface, so GetSafeHdc is the
    // target itself. Logical (120, 70) lands on device (20, 20) at once, and Flush still reports
    // success. The pixel is made white again before the next pass.
    const RECT reversed{130, 60, 110, 75}; // no bitmap of a negative width
    for (const RECT* rect : {&reversed, static_cast<const RECT*>(nullptr)}) {
        CMemDC memory(target.dc(), rect, false);
        EXPECT_EQ(memory.GetSafeHdc(), target.dc());
        SetPixelV(memory, 120, 70, kRed);
        EXPECT_EQ(target.At(20, 20), kRed);
        EXPECT_TRUE(memory.Flush());
        SetPixelV(target.dc(), 120, 70, kWhite);
    }
    // The target outlives the CMemDC that held it.
    EXPECT_TRUE(SetPixelV(target.dc(), 100, 50, kRed));
    EXPECT_EQ(target.At(0, 0), kRed);
}

TEST(MemDC, TextGoesToTheMemorySurface)
{
    Target target;
    const RECT rect{100, 50, 140, 80};
    CMemDC memory(target.dc(), &rect, true);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(0, 0, 0));
    const INT tab = 8;
    // The returned SIZE must match GetTabbedTextExtentW, which packs the width in the low 16 bits
    // and the height in the high 16 bits.
    const SIZE extent = memory.TabbedTextOut(102, 52, u"Hi", 2, 1, &tab, 0);
    const DWORD expected = GetTabbedTextExtentW(memory, u"Hi", 2, 1, &tab);
    EXPECT_EQ(extent.cx, static_cast<LONG>(expected & 0xFFFF));
    EXPECT_EQ(extent.cy, static_cast<LONG>(expected >> 16));
    EXPECT_GT(extent.cx, 0);
    EXPECT_EQ(target.Drawn(), 0);
    EXPECT_TRUE(memory.Flush());
    EXPECT_GT(target.Drawn(), 0);
}

TEST(MemDC, BitmapCopiesOfARectangle)
{
    Target target;
    CDC source;
    source.Attach(target.dc());
    const RECT block{110, 60, 114, 63};
    source.FillSolidRect(&block, kRed);
    SetPixelV(target.dc(), 110, 60, kBlue);

    CBitmap bitmap;
    // Copies the 4 x 3 block, whose top-left pixel is blue, into a bitmap of exactly that size.
    ASSERT_TRUE(CopyDCToBitmap(bitmap, source, block));
    BITMAP info{};
    ASSERT_EQ(GetObjectW(bitmap.GetSafeHandle(), sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 3);

    const RECT elsewhere{130, 70, 134, 73};
    // Logical (130, 70) is device (30, 20). The 12 copied pixels plus the 12 original ones give 24
    // drawn.
    ASSERT_TRUE(CopyBitmapToDC(bitmap, source, elsewhere));
    EXPECT_EQ(target.At(30, 20), kBlue);
    EXPECT_EQ(target.At(33, 22), kRed);
    EXPECT_EQ(target.At(34, 22), kWhite);
    EXPECT_EQ(target.Drawn(), 2 * 12);

    // A second copy replaces the first bitmap.
    ASSERT_TRUE(CopyDCToBitmap(bitmap, source, RECT{100, 50, 102, 52}));
    ASSERT_EQ(GetObjectW(bitmap.GetSafeHandle(), sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 2);
    // Detached so that the CDC does not take the Target's DC with it.
    source.Detach();
}
