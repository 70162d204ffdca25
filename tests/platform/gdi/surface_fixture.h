// A memory DC over a 24-bit DIB section, with its pixels read back directly.
#pragma once

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "support/dib_info.h"

namespace gdi_test {

// Bytes in the order a 24-bit DIB stores them, blue first, so At and Set copy them straight to and
// from memory; equality compares all three channels.
struct Bgr {
    BYTE b, g, r;
    bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
};

// Prints red first, so gtest failure messages read as rgb(r,g,b) even though the struct holds blue
// first.
inline std::ostream& operator<<(std::ostream& os, const Bgr& c)
{
    return os << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kBlack{0, 0, 0};

// Reorders a COLORREF, which keeps red in its low byte, into Bgr: RGB(0, 0, 255) becomes Bgr{255,
// 0, 0}.
inline Bgr FromColor(COLORREF c) { return Bgr{GetBValue(c), GetGValue(c), GetRValue(c)}; }

class Surface {
public:
    // A negative DIB height asks for a top-down bitmap. The resolution is stored in pixels a
    // metre, so 96 dpi gives 960000 / 254 = 3779. Pixels are painted white once the bitmap is
    // selected, so each test starts from a known background.
    Surface(int width, int height, bool bottomUp = true, int dpi = 96) : width_(width), height_(height)
    {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info = Rgb24Info(width, bottomUp ? height : -height);
        info.bmiHeader.biXPelsPerMeter = info.bmiHeader.biYPelsPerMeter = dpi * 10000 / 254;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
        // Each DIB row is padded to a multiple of four bytes: width 10 needs 30 bytes and takes
        // (30 + 3) / 4 * 4 = 32.
        stride_ = (width * 3 + 3) / 4 * 4;
        bottomUp_ = bottomUp;
        Fill(kWhite);
    }
    // The bitmap is deselected before it is deleted, because GDI does not delete an object still
    // selected into a DC.
    ~Surface()
    {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    BYTE* bits() const { return bits_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }

    // Maps a top-first row index to memory: a bottom-up DIB holds its last row first, so with
    // height 8, row 0 lies at offset 7 * stride.
    BYTE* Row(int y) const { return bits_ + (bottomUp_ ? height_ - 1 - y : y) * stride_; }
    Bgr At(int x, int y) const
    {
        const BYTE* p = Row(y) + x * 3;
        return Bgr{p[0], p[1], p[2]};
    }
    void Set(int x, int y, Bgr c) const
    {
        BYTE* p = Row(y) + x * 3;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
    void Fill(Bgr c) const
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                Set(x, y, c);
    }
    // Count of pixels of a colour inside [x0, x1) x [y0, y1).
    int Count(Bgr c, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        // Each matching pixel adds one, since the comparison converts to 0 or 1.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += At(x, y) == c;
        return n;
    }
    int Count(Bgr c) const { return Count(c, 0, 0, width_, height_); }
    // Bounds of the pixels that differ from c; empty when none.
    RECT InkBounds(Bgr background = kWhite) const
    {
        // Starts inverted so the first differing pixel sets every side; right and bottom end up
        // exclusive, one past the last such pixel.
        RECT r{width_, height_, 0, 0};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (!(At(x, y) == background)) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        // right is still 0 only when no pixel differed, so the inverted start is replaced by an
        // empty rectangle.
        if (r.right == 0)
            r = RECT{0, 0, 0, 0};
        return r;
    }
    // Picture as text, one character a pixel: '#' for c, '.' otherwise.
    std::string Picture(Bgr c, int x0, int y0, int x1, int y1) const
    {
        std::string s;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                s += At(x, y) == c ? '#' : '.';
            // Rows end with a newline so an expected picture can be written row by row, as in the
            // polygon region test.
            s += '\n';
        }
        return s;
    }

private:
    int width_;
    int height_;
    int stride_ = 0;
    bool bottomUp_ = true;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    BYTE* bits_ = nullptr;
};

// A brush or pen deleted at the end of the scope, selected while it lives.
class Selected {
public:
    // Takes ownership of object: the destructor reselects whatever was there before and only then
    // deletes it.
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object) { previous_ = SelectObject(dc, object); }
    ~Selected()
    {
        SelectObject(dc_, previous_);
        DeleteObject(object_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ object_;
    HGDIOBJ previous_;
};

} // namespace gdi_test
