// A page image drawn into a bitmap object, for those who want the page's
// pixels rather than its elements (the station's previews).
#pragma once

#include "oztImage/Bitmap.h"
#include "oztImage/Image.h"
#include "platform/com/com_ptr.h"

namespace imagecore {

// The resolution at which a page sized in inches, millimetres or twips is
// drawn: enough for a preview, small enough to make quickly.
inline constexpr LONG kPageBitmapDpi = 100;

// Draws the page on white over its parent frame: a frame in pixels gives
// a bitmap of that many pixels, a frame in lengths one at kPageBitmapDpi
// with that resolution set. A frame in fractions of a parent has no size
// (kUnsupportedImage); a size beyond the bitmap limits is kImageTooLarge.
// Throws ImageError.
ComPtr<IBitmap> DrawPageBitmap(IImage* page);

} // namespace imagecore
