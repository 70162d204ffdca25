// COztRenderDC: the drawing surface a kind draws on. In the direct form the
// kind draws on the target DC itself; in the buffered form on a memory DC
// over a 24-bit DIB section of a rectangle of the target (its window origin
// at the rectangle's top-left, so the kind draws in the target's
// coordinates), which is copied onto the target when the surface goes.
#pragma once

#include "platform/gdi/handles.h"

namespace vylimage {

class COztRenderDC {
public:
    // The direct form.
    explicit COztRenderDC(HDC target);
    // The buffered form over `rect`, holding a copy of what the target
    // shows there, so that copying it back changes only what was drawn on
    // it; white when the target has no pixels to read. Falls back to the
    // direct form when the DIB section or its DC cannot be made.
    COztRenderDC(HDC target, const RECT& rect);
    // A buffered surface copies its pixels onto the target, with colour
    // management of both DCs off for the copy.
    ~COztRenderDC();
    COztRenderDC(const COztRenderDC&) = delete;
    COztRenderDC& operator=(const COztRenderDC&) = delete;

    HDC GetTargetDC() const { return target_; }
    HDC GetDrawingDC() const { return buffer_ ? buffer_.get() : target_; }
    bool IsBuffered() const { return buffer_ != nullptr; }
    // The buffer's rectangle on the target (empty for the direct form).
    const RECT& BufferRect() const { return rect_; }

private:
    HDC target_;
    RECT rect_{0, 0, 0, 0};
    gdi::BitmapHandle dib_;
    gdi::DcHandle buffer_;
    HGDIOBJ previous_ = nullptr;
};

// True for memory DCs and raster displays, which a draw with effects paints
// on directly; any other target gets a buffer then.
bool IsMemoryOrScreen(HDC dc);

} // namespace vylimage
