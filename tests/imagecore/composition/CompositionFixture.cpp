#include "CompositionFixture.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "oztImage/RuntimeClasses.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/surface.h"
#include "support/dib_info.h"

std::string ToString(const Bgr& c)
{
    char text[32];
    std::snprintf(text, sizeof text, "rgb(%d, %d, %d)", c[2], c[1], c[0]);
    return text;
}

TestSurface::TestSurface(int width, int height, int dpi) : width_(width), height_(height)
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

TestSurface::~TestSurface()
{
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    DeleteDC(reference_);
}

Bgr TestSurface::At(int x, int y) const
{
    gdi::PixelView view;
    if (!gdi::GetPixelView(dc_, view) || x < 0 || y < 0 || x >= view.width || y >= view.height)
        return Bgr{1, 2, 3};
    const BYTE* p = view.Row(y) + 3 * x;
    return Bgr{p[0], p[1], p[2]};
}

std::vector<BYTE> TestSurface::Picture() const
{
    gdi::PixelView view;
    std::vector<BYTE> bytes;
    if (!gdi::GetPixelView(dc_, view))
        return bytes;
    for (int y = 0; y < view.height; ++y)
        bytes.insert(bytes.end(), view.Row(y), view.Row(y) + 3 * view.width);
    return bytes;
}

ImageDrawContext PageContext(double widthInches, double heightInches, int dpi)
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

oztImage::Geometry PageGeometry(double widthInches, double heightInches)
{
    return oztImage::Geometry(oztImage::Units::Inch, widthInches / 2, heightInches / 2, widthInches, heightInches);
}

VARIANT TextKey(const char16_t* text)
{
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_BSTR;
    key.bstrVal = SysAllocString(text);
    return key;
}

VARIANT NumberKey(short value)
{
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_I2;
    key.iVal = value;
    return key;
}

ComPtr<IBitmap> QuarterBitmap(int width, int height, const std::array<Bgr, 4>& quarters)
{
    BITMAPINFO info = Rgb24Info(width, height);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        BYTE* row = static_cast<BYTE*>(bits) + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const Bgr& c = quarters[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
            std::memcpy(row + 3 * x, c.data(), 3);
        }
    }
    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    if (bitmap) {
        EXPECT_EQ(bitmap->SetDIBSection(dib), S_OK);
    }
    DeleteObject(dib);
    return bitmap;
}

ComPtr<IBitmap> FlatBitmap(int width, int height, const Bgr& colour)
{
    return QuarterBitmap(width, height, {colour, colour, colour, colour});
}

ImageCoreSavePageImageFunction CompositionTest::Saver() const
{
    auto save = reinterpret_cast<ImageCoreSavePageImageFunction>(::dlsym(library_, IMAGECORE_SAVE_PAGE_IMAGE_NAME));
    EXPECT_NE(save, nullptr);
    return save;
}

long IntegerTag(IImage* image, const char16_t* name)
{
    _variant_t value;
    _bstr_t tag(name);
    if (FAILED(image->GetTag(tag, &value)) || value.vt == VT_EMPTY)
        return 0;
    return static_cast<long>(value);
}

HRESULT SetTag(IImage* image, const char16_t* name, const _variant_t& value)
{
    _bstr_t tag(name);
    return image->SetTag(tag, value);
}
