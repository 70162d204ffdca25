#include "imagecore/BitmapPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "imagecore/ChildPlacement.h"
#include "oztImage/DeviceMapping.h"
#include "imagecore/GdiHandles.h"
#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ImageLimits.h"
#include "imagecore/Pixels.h"
#include "imagecore/Sharpen.h"
#include "imagecore/WorldRotation.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/clip.h"
#include "platform/gdi/rect.h"

namespace imagecore {

namespace {

// The pixels of a bitmap object as it shows them: 24-bit bottom-up rows.
struct SourceView {
    LONG width = 0;
    LONG height = 0;
    const BYTE* bits = nullptr;
};

SourceView ViewOf(IBitmap* bitmap)
{
    SourceView view;
    LONG bitsPerPixel = 0;
    LONG stride = 0;
    Check(bitmap->GetBitsPerPixel(&bitsPerPixel), "the depth of a bitmap");
    Check(bitmap->GetWidth(&view.width), "the width of a bitmap");
    Check(bitmap->GetHeight(&view.height), "the height of a bitmap");
    Check(bitmap->GetStride(&stride), "the rows of a bitmap");
    Check(bitmap->GetBits(&view.bits), "the pixels of a bitmap");
    if (bitsPerPixel == 0 || !view.bits)
        return {}; // an empty bitmap shows nothing
    if (bitsPerPixel != 24 || FAILED(CheckImageSize(view.width, view.height)) ||
        stride != DibStride(view.width))
        throw ImageError(kUnsupportedImage, "a bitmap not in the 24-bit layout");
    return view;
}

// The part of the unturned rectangle that shows inside the visible area
// once turned about the rectangle's centre.
RECT VisiblePart(const RECT& rect, const RECT& visible, double rotation)
{
    RECT bounds = visible;
    if (rotation != 0.0) {
        const double cx = rect.left + (static_cast<double>(rect.right) - rect.left) / 2;
        const double cy = rect.top + (static_cast<double>(rect.bottom) - rect.top) / 2;
        const double back = NormalizeTurns(-rotation);
        double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
        for (const POINT corner : {POINT{visible.left, visible.top}, POINT{visible.right, visible.top},
                                   POINT{visible.left, visible.bottom}, POINT{visible.right, visible.bottom}}) {
            const oztImage::RotatedPoint p = oztImage::RotatePoint(corner.x, corner.y, cx, cy, back);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const auto clamp = [](double v) { return static_cast<LONG>(std::clamp(v, -2.0e9, 2.0e9)); };
        bounds = RECT{clamp(std::floor(left)), clamp(std::floor(top)), clamp(std::ceil(right)),
                      clamp(std::ceil(bottom))};
    }
    RECT part{};
    IntersectRect(&part, &rect, &bounds);
    return part;
}

// One axis of the source that covers [low, high) of a destination span of
// `extent` pixels showing `size` source pixels from `origin`: whole source
// pixels, and the destination span they fill.
struct Span {
    LONG source = 0;
    LONG count = 0;
    LONG destination = 0;
    LONG destinationCount = 0;
};

Span SourceSpan(LONG origin, LONG extent, LONG size, LONG low, LONG high)
{
    const double scale = static_cast<double>(size) / extent;
    const auto first = static_cast<LONG>(std::clamp(std::floor((low - origin) * scale), 0.0, double(size)));
    const auto last = static_cast<LONG>(std::clamp(std::ceil((high - origin) * scale), 0.0, double(size)));
    Span span;
    span.source = first;
    span.count = last - first;
    const LONG from = origin + static_cast<LONG>(std::lround(first / scale));
    const LONG to = origin + static_cast<LONG>(std::lround(last / scale));
    span.destination = from;
    span.destinationCount = to - from;
    return span;
}

// The source pixels resampled to the destination size, as Pixels that the
// corrections can work on.
Pixels Resampled(const SourceView& source, const BITMAPINFO& info, const Span& x, const Span& y)
{
    OffscreenBitmap work(x.destinationCount, y.destinationCount);
    SetStretchBltMode(work.Dc(), HALFTONE);
    // Rows of a bottom-up DIB are counted from the bottom.
    const LONG bottomRow = source.height - (y.source + y.count);
    if (!StretchDIBits(work.Dc(), 0, 0, x.destinationCount, y.destinationCount, x.source, bottomRow, x.count,
                       y.count, source.bits, &info, DIB_RGB_COLORS, SRCCOPY))
        throw ImageError(E_FAIL, "resampling a bitmap");
    Pixels pixels = Pixels::Make(x.destinationCount, y.destinationCount);
    const std::size_t stride = static_cast<std::size_t>(DibStride(x.destinationCount));
    for (LONG row = 0; row < y.destinationCount; ++row)
        std::memcpy(pixels.Row(row), work.Bits() + stride * static_cast<std::size_t>(y.destinationCount - 1 - row),
                    stride);
    return pixels;
}

} // namespace

void PaintBitmap(HDC dc, IBitmap* bitmap, const oztImage::Geometry& device, const RECT& area,
                 const PaintOptions& options)
{
    const SourceView source = ViewOf(bitmap);
    if (!source.bits)
        return;
    const RECT rect = oztImage::UnturnedRect(device);
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    // A rectangle may reach across the whole LONG range; its spans are
    // measured in LONG below, so one wider than that cannot be drawn.
    if (std::int64_t{rect.right} - rect.left > std::numeric_limits<LONG>::max() ||
        std::int64_t{rect.bottom} - rect.top > std::numeric_limits<LONG>::max())
        throw ImageError(kImageTooLarge, "a bitmap drawn wider than a device can hold");
    RECT clipBox{};
    if (GetClipBox(dc, &clipBox) == RGN_ERROR)
        throw ImageError(E_INVALIDARG, "the device context cannot be used");
    RECT visible{};
    if (!IntersectRect(&visible, &clipBox, &area))
        return;
    const double rotation = device.rotation;
    const RECT part = VisiblePart(rect, visible, rotation);
    if (part.right <= part.left || part.bottom <= part.top)
        return;

    const Span x = SourceSpan(rect.left, rect.right - rect.left, source.width, part.left, part.right);
    const Span y = SourceSpan(rect.top, rect.bottom - rect.top, source.height, part.top, part.bottom);
    if (x.count <= 0 || y.count <= 0 || x.destinationCount <= 0 || y.destinationCount <= 0)
        return;
    const BITMAPINFO info = DibInfo(source.width, source.height);
    const bool corrected = options.lut.has_value() || options.sharpenStrength > 0;
    if (!corrected && rotation == 0.0) {
        SetStretchBltMode(dc, HALFTONE);
        if (!StretchDIBits(dc, x.destination, y.destination, x.destinationCount, y.destinationCount, x.source,
                           source.height - (y.source + y.count), x.count, y.count, source.bits, &info,
                           DIB_RGB_COLORS, SRCCOPY))
            throw ImageError(E_FAIL, "drawing a bitmap");
        return;
    }
    // Corrections work on the pixels as they will be drawn, and a turned
    // bitmap is resampled first so that turning it copies pixels one to one.
    Pixels pixels = Resampled(source, info, x, y);
    if (options.lut)
        ApplyLut(*options.lut, pixels);
    if (options.sharpenStrength > 0)
        SharpenPixels(pixels, options.sharpenKernel, options.sharpenStrength);
    const BITMAPINFO drawn = DibInfo(pixels.Width(), pixels.Height());
    RotateWorld(dc, rotation, rect);
    if (!StretchDIBits(dc, x.destination, y.destination, x.destinationCount, y.destinationCount, 0, 0,
                       pixels.Width(), pixels.Height(), pixels.Data(), &drawn, DIB_RGB_COLORS, SRCCOPY))
        throw ImageError(E_FAIL, "drawing a bitmap");
}

} // namespace imagecore
