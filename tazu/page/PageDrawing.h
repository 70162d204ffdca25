// Drawing a page image on the paper: placed by its placement code, drawn
// through a colour-managed render device, with the index-line caption
// beside it; and drawing one part of a page where the part goes on the
// paper.
#pragma once

#include "oztImage/Geometry.h"
#include "oztImage/Image.h"
#include "platform/mfc/cstring.h"

class IcmSourceSpace;
class RenderDevice;

// The draw flags of a page image: effects present, drawn through a buffer.
inline constexpr int kPageDrawFlags = 0x0201;

// Where an image of the given size sits in an area of the page's size whose
// centre is (x0, y0), by the placement code (PagePlacement.h; other codes
// centre it); all in one length unit, rounded to single precision.
oztImage::Geometry PlaceInArea(oztImage::Units units, double x0, double y0, double pageWidth, double pageHeight,
                               double imageWidth, double imageHeight, int placement);

// Draws the image on the whole page: the page frame (in inches) lies over
// the device rectangle, the image is placed by the code (an image made in
// pixels is fitted to the page instead), and the caption is drawn beside it
// when the output settings switch the index line on for the page's kind.
// The render device's failure is returned; E_POINTER for no image.
// Failing calls of the image runtime are raised as _com_error.
HRESULT DrawImageInArea(RenderDevice& device, IcmSourceSpace& source, const RECT& rect, IImage* image,
                        const oztImage::ParentFrame& frame, bool jobPage, int placement, const CString& caption);

// Draws the part of the page image that the part geometry covers (in the
// page's own units), placed on the paper by the code as a page of the
// part's size would be. No caption. E_POINTER for no image.
HRESULT DrawPartInArea(RenderDevice& device, IcmSourceSpace& source, const RECT& rect, IImage* image,
                       const oztImage::ParentFrame& frame, const oztImage::Geometry& part, int placement);
