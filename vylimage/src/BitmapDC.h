// CBitmapDC: a device context over a 24-bit DIB section of its own, for
// pixels drawn off the target (the effects' coverage bitmaps, a kind's
// tinted copy of what lies below it).
#pragma once

#include "platform/gdi/handles.h"
#include "platform/mfc/cdc.h"

namespace vylimage {

class CBitmapDC : public CDC {
public:
    // A memory DC compatible with `reference`, holding a bottom-up 24-bit
    // DIB section of width x height pixels that reports the given
    // resolution (dots per inch) in pixels per metre. False when the size
    // is not positive or GDI cannot make it.
    BOOL Create(HDC reference, int width, int height, int dpiX, int dpiY);
    ~CBitmapDC() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row y from the top, 3 * Width() bytes (blue, green, red).
    BYTE* Row(int y) const;
    // Takes the DIB section out of the DC, so that it can be handed to a
    // reader that needs it unselected; the DC draws nothing after this.
    HBITMAP DetachBitmap();
    HBITMAP Bitmap() const { return bitmap_.get(); }

private:
    gdi::BitmapHandle bitmap_;
    HGDIOBJ previous_ = nullptr;
    BYTE* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    size_t stride_ = 0;
};

// The BITMAPINFO of a bottom-up 24-bit DIB with its resolution.
BITMAPINFO Dib24Info(int width, int height, int dpiX, int dpiY);

} // namespace vylimage
