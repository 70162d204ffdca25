// Owners of the drawing handles the composition classes make for the time
// of one draw: each is released (or restored) on every path out.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/handles.h"

namespace imagecore {

using gdi::BitmapHandle;
using gdi::DcHandle;
using gdi::PenHandle;
using gdi::RegionHandle;

// Saves the DC's state and brings it back when it goes: clip region, world
// transform, graphics mode, selected objects and colour management.
class SavedDC {
public:
    explicit SavedDC(HDC dc);
    ~SavedDC();
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC dc_;
    int level_;
};

// A memory DC over a new 24-bit bottom-up DIB section, for pixels that are
// drawn off the target: selected while the object lives.
class OffscreenBitmap {
public:
    // Throws ImageError when the size is refused or GDI cannot make it.
    OffscreenBitmap(LONG width, LONG height);
    ~OffscreenBitmap();
    OffscreenBitmap(const OffscreenBitmap&) = delete;
    OffscreenBitmap& operator=(const OffscreenBitmap&) = delete;

    HDC Dc() const { return dc_.get(); }
    BYTE* Bits() const { return bits_; }
    LONG Width() const { return width_; }
    LONG Height() const { return height_; }
    // Takes the DIB section out of the DC (which is deleted), so that the
    // section can be handed to a reader that needs it unselected.
    BitmapHandle Release();

private:
    LONG width_;
    LONG height_;
    BYTE* bits_ = nullptr;
    BitmapHandle bitmap_;
    DcHandle dc_;
    HGDIOBJ previous_ = nullptr;
};

// The header of a 24-bit bottom-up DIB of the given size.
BITMAPINFO DibInfo(LONG width, LONG height);

} // namespace imagecore
