/*
 * BuildBitmapLayout wraps the bitmap in a bitmap image placed inside a new layout.
 * BuildBitmapComposite hands that layout to the child named image in the pack's composite, and
 * DrawBitmapPage draws the result. A null bitmap, and every checked call that fails, raise an
 * error. A layout or composite that cannot be made comes back null, which DrawBitmapPage turns
 * into E_FAIL.
 */
#include "tazu/page/BitmapComposite.h"

#include "oztImage/BitmapImage.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/com_error.h"
#include "platform/com/variant_t.h"
#include "tazu/page/PageDrawing.h"
#include "tazu/rip/RuntimeObject.h"

using oztImage::Geometry;
using oztImage::Units;

ComPtr<IImage> BuildBitmapLayout(IBitmap* bitmap, const CropScale& cropScale)
{
    if (!bitmap)
        _com_issue_error(E_POINTER);
    ComPtr<IBitmapImage> element;
    com::Check(CreateRuntimeObject(oztImage::CLSID_BitmapImage, element));
    com::Check(element->SetBitmap(bitmap));
    ComPtr<IImage> elementImage;
    com::Check(element.QueryInterface(elementImage));

    LONG width = 0, height = 0;
    com::Check(bitmap->GetWidth(&width));
    com::Check(bitmap->GetHeight(&height));

    ComPtr<ILayoutImage> layout;
    ComPtr<IImage> layoutImage;
    // Unlike the calls around it, a runtime without a layout image is not raised as an error; the
    // function returns null instead.
    if (FAILED(CreateRuntimeObject(oztImage::CLSID_LayoutImage, layout)) || FAILED(layout.QueryInterface(layoutImage)) ||
        !layoutImage)
        return nullptr;
    const oztImage::ParentFrame frame(Units::Pixels, width, height, 0);
    com::Check(layoutImage->SetParentFrame(&frame));

    // Parent units span the frame, as the clip (centred at 0.5, 0.5 and 1 by 1) covers it. A crop
    // x of 0.1 and a scale of 2 put the bitmap's centre at 0.6 across at twice the frame's size,
    // and the clip cuts whatever falls outside.
    const Geometry placed(Units::Parent, 0.5 + cropScale.x, 0.5 + cropScale.y, cropScale.scale, cropScale.scale, 0);
    ImageClipFrame clip;
    clip.kind = oztImage::kClipGeometry;
    clip.geometry = Geometry(Units::Parent, 0.5, 0.5, 1, 1, 0);
    _variant_t key;
    key.vt = VT_BSTR;
    key.bstrVal = nullptr;
    com::Check(layout->AddChild(key, nullptr, &placed, &clip, elementImage.Get()));
    return layoutImage;
}

ComPtr<IUnknown> GetLayoutChild(ILayoutImage* layout, const VARIANT& key)
{
    ComPtr<IUnknown> child;
    com::Check(layout->GetChild(key, &child));
    return child;
}

ComPtr<ILayoutImage> BuildBitmapComposite(const CPacks::CPack& pack, IBitmap* bitmap, const CropScale& cropScale)
{
    if (!bitmap)
        _com_issue_error(E_POINTER);
    LONG width = 0, height = 0;
    com::Check(bitmap->GetWidth(&width));
    com::Check(bitmap->GetHeight(&height));
    const ComPtr<IImage> layout = BuildBitmapLayout(bitmap, cropScale);
    if (!layout)
        return nullptr;
    // width > height chooses the lenses' orientation: a 3000 by 2000 bitmap gives true, a square
    // one false.
    ComPtr<ILayoutImage> composite = pack.CreateComposite(width > height);
    if (!composite)
        return nullptr;
    const ComPtr<IUnknown> child = GetLayoutChild(composite.Get(), _variant_t(u"image"));
    // A lens image that takes no picture would print empty lenses as a
    // finished page.
    const ComQIPtr<IImageItem> lens{child.Get()};
    if (!lens)
        _com_issue_error(E_NOINTERFACE);
    com::Check(lens->SetImage(layout.Get()));
    return composite;
}

HRESULT DrawBitmapPage(RenderDevice& device, IcmSourceSpace& source, const RECT& rect, const CPacks::CPack& pack,
                       IBitmap* bitmap, const CropScale& cropScale, const oztImage::ParentFrame& frame,
                       int placement, const CString& caption)
{
    // Failures raised inside the build pass through as raised errors; only null results become
    // E_FAIL.
    const ComPtr<ILayoutImage> composite = BuildBitmapComposite(pack, bitmap, cropScale);
    ComPtr<IImage> image;
    if (!composite || FAILED(composite.QueryInterface(image)) || !image)
        return E_FAIL;
    return DrawImageInArea(device, source, rect, image.Get(), frame, false, placement, caption);
}
