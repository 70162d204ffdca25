// The image objects that show a bitmap file through its pack: the bitmap in
// a layout of its own pixel size, moved and enlarged by the crop/scale
// record and clipped to that size, and that layout given to the lens image
// of the pack's composite, which repeats it in every lens.
#pragma once

#include "Almek/CropScale.h"
#include "oztImage/Bitmap.h"
#include "oztImage/Geometry.h"
#include "oztImage/Image.h"
#include "oztImage/LayoutImage.h"
#include "platform/com/com_ptr.h"
#include "platform/mfc/cstring.h"
#include "tazu/rip/Packs.h"

class IcmSourceSpace;
class RenderDevice;

// A layout whose frame is the bitmap's size in pixels, holding the bitmap
// shifted by the crop offsets (fractions of its own size) and enlarged by
// the scale, clipped to the frame. Null when the runtime has no layout
// image; other failures are raised as _com_error or CMyException.
ComPtr<IImage> BuildBitmapLayout(IBitmap* bitmap, const CropScale& cropScale);

// The pack's composite with the bitmap's layout in each lens (lenses turned
// to the bitmap's orientation). Null when the layout cannot be made; a
// composite whose lens image takes no picture is raised as _com_error
// (E_NOINTERFACE).
ComPtr<ILayoutImage> BuildBitmapComposite(const CPacks::CPack& pack, IBitmap* bitmap, const CropScale& cropScale);

// The child of a layout under the key; a failure is raised as _com_error.
ComPtr<IUnknown> GetLayoutChild(ILayoutImage* layout, const VARIANT& key);

// Draws the bitmap through the pack on the page (DrawImageInArea, as a
// bitmap page): E_FAIL when the composite cannot be made.
HRESULT DrawBitmapPage(RenderDevice& device, IcmSourceSpace& source, const RECT& rect, const CPacks::CPack& pack,
                       IBitmap* bitmap, const CropScale& cropScale, const oztImage::ParentFrame& frame,
                       int placement, const CString& caption);
