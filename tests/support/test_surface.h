// A white 24-bit memory surface of a given resolution whose pixels the
// image tests read back, and the page mapping the station's page renderer
// makes onto such a surface.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "oztImage/ImageRecords.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/surface.h"
#include "support/dib_info.h"

// Blue, green, red, as pixels are stored.
using Bgr = std::array<BYTE, 3>;

inline Bgr Colour(BYTE r, BYTE g, BYTE b)
{
    return Bgr{b, g, r};
}

inline const Bgr kWhite = Colour(255, 255, 255);

std::string ToString(const Bgr& c);

// A memory DC over a white 24-bit surface, reporting the resolution given.
class TestSurface {
public:
    TestSurface(int width, int height, int dpi);
    ~TestSurface();
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    Bgr At(int x, int y) const;
    // Every byte of the picture, top row first.
    std::vector<BYTE> Picture() const;

private:
    int width_;
    int height_;
    HDC reference_ = nullptr;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// A page of the given size in inches mapped onto a surface of dpi pixels
// per inch: the mapping the station's page renderer makes.
ImageDrawContext PageContext(double widthInches, double heightInches, int dpi);
// The geometry of the whole page, in inches.
oztImage::Geometry PageGeometry(double widthInches, double heightInches);

inline std::string ToString(const Bgr& c)
{
    char text[32];
    std::snprintf(text, sizeof text, "rgb(%d, %d, %d)", c[2], c[1], c[0]);
    return text;
}

inline TestSurface::TestSurface(int width, int height, int dpi) : width_(width), height_(height)
{
    gdi::PrinterPage page;
    page.dpiX = page.dpiY = dpi;
    page.physicalWidth = page.printableWidth = width;
    page.physicalHeight = page.printableHeight = height;
    // An information-only printer DC gives the memory DC its resolution.
    reference_ = gdi::CreatePrinterDC(page, nullptr, true);
    dc_ = CreateCompatibleDC(reference_);
    BITMAPINFO info = Rgb24Info(width, height);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, width, height, WHITENESS);
}

inline TestSurface::~TestSurface()
{
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    DeleteDC(reference_);
}

inline Bgr TestSurface::At(int x, int y) const
{
    gdi::PixelView view;
    if (!gdi::GetPixelView(dc_, view) || x < 0 || y < 0 || x >= view.width || y >= view.height)
        return Bgr{1, 2, 3};
    const BYTE* p = view.Row(y) + 3 * x;
    return Bgr{p[0], p[1], p[2]};
}

inline std::vector<BYTE> TestSurface::Picture() const
{
    gdi::PixelView view;
    std::vector<BYTE> bytes;
    if (!gdi::GetPixelView(dc_, view))
        return bytes;
    for (int y = 0; y < view.height; ++y)
        bytes.insert(bytes.end(), view.Row(y), view.Row(y) + 3 * view.width);
    return bytes;
}

inline ImageDrawContext PageContext(double widthInches, double heightInches, int dpi)
{
    ImageDrawContext context;
    context.units = oztImage::Units::Inch;
    context.originX = widthInches / 2;
    context.originY = heightInches / 2;
    context.deviceOriginX = widthInches * dpi / 2;
    context.deviceOriginY = heightInches * dpi / 2;
    context.unitsPerPixelX = context.unitsPerPixelY = 1.0 / dpi;
    context.deviceRect = RECT{0, 0, static_cast<LONG>(widthInches * dpi), static_cast<LONG>(heightInches * dpi)};
    return context;
}

inline oztImage::Geometry PageGeometry(double widthInches, double heightInches)
{
    return oztImage::Geometry(oztImage::Units::Inch, widthInches / 2, heightInches / 2, widthInches, heightInches);
}

