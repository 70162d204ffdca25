// A pack as an image of the runtime: a layout holding one lens image,
// placed once per lens of the pack.
#include "Almek/MyException.h"
#include "oztImage/Image.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/bstr_t.h"
#include "platform/com/com_error.h"
#include "platform/com/variant_t.h"
#include "tazu/rip/Packs.h"
#include "tazu/rip/RuntimeObject.h"

namespace {

using oztImage::Geometry;
using oztImage::Units;

template <class Interface>
ComPtr<Interface> CreateOrThrow(REFCLSID clsid)
{
    ComPtr<Interface> object;
    const HRESULT hr = CreateRuntimeObject(clsid, object);
    if (FAILED(hr))
        throw CMyException(hr, "hr", __FILE__, __LINE__);
    return object;
}

template <class Interface>
ComPtr<IImage> ImageOf(const ComPtr<Interface>& object)
{
    ComPtr<IImage> image;
    if (FAILED(object.QueryInterface(image)) || !image)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", __FILE__, __LINE__);
    return image;
}

// Where lens i lies in the layout, turned a quarter when its orientation
// differs from the picture's so that the picture fills it.
Geometry LensGeometry(const CPacks::CPack::LENS& lens, float x0, float y0, bool landscape)
{
    const double centreX = (lens.x - x0) + lens.cx * 0.5f;
    const double centreY = (lens.y - y0) + lens.cy * 0.5f;
    if ((lens.cx > lens.cy) != landscape)
        return Geometry(Units::Inch, centreX, centreY, lens.cy, lens.cx, 0.25);
    return Geometry(Units::Inch, centreX, centreY, lens.cx, lens.cy, 0.0);
}

} // namespace

ComPtr<ILayoutImage> CPacks::CPack::CreateComposite(bool landscape) const
{
    // Without lenses the layout would have no size to place a picture in.
    if (GetLensCount() == 0)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", __FILE__, __LINE__);

    const ComPtr<ILayoutImage> layout = CreateOrThrow<ILayoutImage>(oztImage::CLSID_LayoutImage);
    const ComPtr<IImage> layoutImage = ImageOf(layout);
    float x0, y0, width, height;
    GetBounds(x0, y0, width, height);
    const oztImage::ParentFrame frame(Units::Inch, width, height, 0);
    com::Check(layoutImage->SetParentFrame(&frame));

    const ComPtr<IImageItem> lens = CreateOrThrow<IImageItem>(oztImage::CLSID_LensImage);
    const ComPtr<IImage> lensImage = ImageOf(lens);
    com::Check(lensImage->SetTag(_bstr_t(u"outline"), _variant_t(short{1})));
    com::Check(layout->SetChild(_variant_t(u"image"), nullptr, lensImage.Get()));

    for (int i = 0; i < GetLensCount(); ++i) {
        ImageClipFrame clip;
        clip.kind = oztImage::kClipGeometry;
        clip.geometry = LensGeometry(GetLens(i), x0, y0, landscape);
        com::Check(layout->AddChild(_variant_t(static_cast<short>(i)), nullptr, &clip.geometry, &clip,
                                    lensImage.Get()));
    }
    return layout;
}
