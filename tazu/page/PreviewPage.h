// The miniature of a page in the preview control: the page drawn as a white
// sheet with a grey outline at its place in a view of the given size, the
// page's picture in it, and optionally a folded top-right corner.
#pragma once

#include "oztImage/Bitmap.h"
#include "oztImage/Geometry.h"
#include "platform/gdi/types.h"

class DisplayDevice;
class IcmSourceSpace;

// Draws into the control rectangle of the device's DC: the view (its size
// in any length unit) fitted into the rectangle less a margin, the page of
// pageSize centred in the view, and the whole bitmap over the page through
// the device's colour management. A view or page without a usable size
// (zero, negative or not a number) draws nothing, leaving the control's
// background as it is. Failures of the bitmap's drawing are returned.
HRESULT DrawPreviewPage(DisplayDevice& device, IcmSourceSpace& source, const RECT& control, IBitmap* bitmap,
                        const oztImage::ParentFrame& pageSize, const oztImage::ParentFrame& view,
                        bool foldedCorner);
