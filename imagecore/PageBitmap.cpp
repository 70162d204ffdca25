/*
 * Renders a page image into a new bitmap object. The page's parent frame gives the size, either in
 * pixels directly or in lengths converted at kPageBitmapDpi. An offscreen surface of that size is
 * cleared to white, drawn into by the page and then handed to a BitmapObject. The draw context
 * maps the frame's centre onto the surface's centre with frame units per pixel, so the page fills
 * the surface.
 */
#include "imagecore/PageBitmap.h"

#include <cmath>

#include "imagecore/BitmapObject.h"
#include "imagecore/GdiHandles.h"
#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ImageLimits.h"
#include "platform/gdi/blit.h"

namespace imagecore {

namespace {

bool IsLength(oztImage::Units units)
{
    return units == oztImage::Units::Inch || units == oztImage::Units::Millimetre ||
           units == oztImage::Units::Twip;
}

// Pixels for a length: rounded, and kept inside what the limits can check.
std::int64_t PixelCount(double value)
{
    // Non-finite, zero and negative sizes become 0, leaving their refusal to CheckImageSize.
    // Values of 1e9 and above are capped so llround cannot overflow while the limit check still
    // sees a huge size.
    if (!std::isfinite(value) || value <= 0)
        return 0;
    return value >= 1e9 ? std::int64_t{1000000000} : std::llround(value);
}

} // namespace

ComPtr<IBitmap> DrawPageBitmap(IImage* page)
{
    oztImage::ParentFrame frame;
    Check(page->GetParentFrame(&frame), "the frame of a page image");
    const bool length = IsLength(frame.units);
    if (!length && frame.units != oztImage::Units::Pixels)
        throw ImageError(kUnsupportedImage, "a page image without a size of its own");
    // Example: an 8.5 by 11 inch frame gives a scale of 100 and an 850 by 1100 surface. A
    // millimetre frame converts one millimetre to inches first and then multiplies by 100. A pixel
    // frame uses a scale of 1.
    const double scale = length ? ConvertUnits(1.0, frame.units, oztImage::Units::Inch) * kPageBitmapDpi : 1.0;
    const std::int64_t width = PixelCount(frame.width * scale);
    const std::int64_t height = PixelCount(frame.height * scale);
    Check(CheckImageSize(width, height), "the size of a page bitmap");

    // The casts to LONG are in range only because CheckImageSize has passed.
    OffscreenBitmap surface(static_cast<LONG>(width), static_cast<LONG>(height));
    PatBlt(surface.Dc(), 0, 0, surface.Width(), surface.Height(), WHITENESS);
    ImageDrawContext context;
    context.units = frame.units;
    context.originX = frame.width / 2;
    context.originY = frame.height / 2;
    context.deviceOriginX = surface.Width() / 2.0;
    context.deviceOriginY = surface.Height() / 2.0;
    // Frame units per device pixel: for example, 8.5 inches over 850 pixels gives 0.01 inch per
    // pixel.
    context.unitsPerPixelX = frame.width / surface.Width();
    context.unitsPerPixelY = frame.height / surface.Height();
    context.deviceRect = RECT{0, 0, surface.Width(), surface.Height()};
    const oztImage::Geometry geometry(frame.units, frame.width / 2, frame.height / 2, frame.width, frame.height);
    Check(page->Draw(surface.Dc(), &context, &geometry, nullptr, 0), "drawing a page image");

    // Release hands the DIB section out of the surface before the surface is destroyed.
    const BitmapHandle dib = surface.Release();
    ComPtr<IBitmap> bitmap;
    Check(BitmapObject::CreateObject(IID_IBitmap, bitmap.AsVoid()), "a bitmap for a page image");
    Check(bitmap->SetDIBSection(dib.get()), "filling the bitmap of a page image");
    // Only a frame in lengths has a physical resolution. A bitmap that does not answer
    // IBitmapResolution is returned without one.
    if (length) {
        ComQIPtr<IBitmapResolution> resolution(bitmap);
        if (resolution)
            Check(resolution->SetResolution(kPageBitmapDpi, kPageBitmapDpi), "the resolution of a page bitmap");
    }
    return bitmap;
}

} // namespace imagecore
