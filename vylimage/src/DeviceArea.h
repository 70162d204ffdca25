// The pixels under a rectangle that a kind reworks off the DC (the
// placeholders' tint, the fill's blend): read from the DC into a bitmap and
// written back, in the DC's own pixel grid. This also holds while the DC
// turns what is drawn (the pipeline turns every kind that cannot turn
// itself), although a turned DC cannot be read from: the area is the
// turned rectangle's bounds, read and written untransformed, and written
// back only inside the turned rectangle.
#pragma once

#include "oztImage/ImageRecords.h"
#include "platform/gdi/types.h"

namespace vylimage {

class CBitmapDC;

class DeviceArea {
public:
    // `rect` in the DC's logical coordinates. The area is the part of its
    // turned bounds that the context draws (its band), so that no band
    // works on more than its own rows. While the object lives the DC draws
    // untransformed and, when turned, clipped to the turned rectangle
    // besides its own clip; all of it is given back when it goes.
    DeviceArea(HDC dc, const ImageDrawContext& context, const RECT& rect);
    ~DeviceArea();
    DeviceArea(const DeviceArea&) = delete;
    DeviceArea& operator=(const DeviceArea&) = delete;

    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The part of the rectangle (in the DC's logical coordinates) whose
    // pixels lie in the area: what a drawing into the area needs to cover.
    const RECT& Needed() const { return needed_; }

    // Copies the area into a bitmap of its size, with colour management off
    // on the bitmap's side.
    void Read(CBitmapDC& into) const;
    // Copies a bitmap of the area's size back onto it; with `colourOff`,
    // colour management of the DC is off for the copy and given back after.
    void Write(CBitmapDC& from, bool colourOff) const;
    // Sets a bitmap of the area's size to draw what the DC's logical
    // coordinates name: its window origin at the area and the DC's turn.
    void DrawLikeTheDC(CBitmapDC& bitmap) const;

private:
    HDC dc_;
    int saved_ = 0;
    XFORM turn_{1, 0, 0, 1, 0, 0};
    bool turned_ = false;
    RECT area_{0, 0, 0, 0};
    RECT needed_{0, 0, 0, 0};
    int width_ = 0;
    int height_ = 0;
};

} // namespace vylimage
