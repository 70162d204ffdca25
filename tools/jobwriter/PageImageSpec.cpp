/*
 * Builds a tree of live layout, lens and bitmap image objects from an ElementSpec tree.
 * BuildPageImage picks the builder for the spec's kind. Builders create their objects through
 * Create and call BuildPageImage again for children, so a parent's children exist before it is
 * returned. The frame and tags are applied last, and the caller receives the image only when all
 * of these succeeded.
 */
#include "tools/jobwriter/PageImageSpec.h"

#include "oztImage/BitmapImage.h"
#include "oztImage/LayoutImage.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/bstr_t.h"
#include "platform/com/ole_run.h"
#include "platform/com/variant_t.h"
#include "tools/jobwriter/JobFileWriter.h"

namespace jobwriter {
namespace {

// CoCreateInstance, then OleRun to put the object into the running state, then a query for
// Interface; the first failure's HRESULT is returned.
template <class Interface>
HRESULT Create(REFCLSID clsid, ComPtr<Interface>& object)
{
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, unknown.AsVoid());
    if (SUCCEEDED(hr))
        hr = OleRun(unknown.Get());
    if (SUCCEEDED(hr))
        hr = unknown.QueryInterface(object);
    return hr;
}

// Tags are set in the order listed, integers as integer variants and text as string variants; the
// first refusal ends the loop with its HRESULT.
HRESULT SetTags(IImage* image, const ElementSpec& spec)
{
    for (const auto& [name, value] : spec.tags) {
        const _bstr_t tag(name.c_str());
        const _variant_t v = std::holds_alternative<LONG>(value) ? _variant_t(static_cast<long>(std::get<LONG>(value)))
                                                                 : _variant_t(std::get<std::u16string>(value).c_str());
        const HRESULT hr = image->SetTag(tag.GetBSTR(), v);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Each child is built before it is added, keyed by its position as a short (the first child has
// key 0). A failed child ends the loop, and the layout is then not returned.
HRESULT BuildLayout(const ElementSpec& spec, ComPtr<IImage>& image)
{
    ComPtr<ILayoutImage> layout;
    HRESULT hr = Create(oztImage::CLSID_LayoutImage, layout);
    for (size_t i = 0; SUCCEEDED(hr) && i < spec.children.size(); ++i) {
        const ElementSpec& childSpec = spec.children[i];
        ComPtr<IImage> child;
        hr = BuildPageImage(childSpec, child);
        if (FAILED(hr))
            break;
        // A clipped child gets a clip frame equal to its placement geometry; otherwise the default
        // clip frame is used.
        ImageClipFrame clip;
        if (childSpec.clip) {
            clip.kind = oztImage::kClipGeometry;
            clip.geometry = childSpec.geometry;
        }
        const _variant_t key(static_cast<short>(i));
        hr = layout->AddChild(key, nullptr, &childSpec.geometry, &clip, child);
    }
    if (SUCCEEDED(hr))
        hr = layout.QueryInterface(image);
    return hr;
}

// Only the first child is shown; with none, the lens is returned without an image.
HRESULT BuildLens(const ElementSpec& spec, ComPtr<IImage>& image)
{
    ComPtr<IImageItem> lens;
    HRESULT hr = Create(oztImage::CLSID_LensImage, lens);
    if (SUCCEEDED(hr) && !spec.children.empty()) {
        ComPtr<IImage> shown;
        hr = BuildPageImage(spec.children.front(), shown);
        if (SUCCEEDED(hr))
            hr = lens->SetImage(shown);
    }
    if (SUCCEEDED(hr))
        hr = lens.QueryInterface(image);
    return hr;
}

// An id takes precedence: the element is only tagged "id" and no file is loaded. An empty id and
// file leave it without a bitmap.
HRESULT BuildBitmap(const ElementSpec& spec, ComPtr<IImage>& image)
{
    ComPtr<IBitmapImage> element;
    HRESULT hr = Create(oztImage::CLSID_BitmapImage, element);
    if (SUCCEEDED(hr))
        hr = element.QueryInterface(image);
    if (SUCCEEDED(hr) && !spec.bitmapId.empty()) {
        const _bstr_t tag(u"id");
        hr = image->SetTag(tag.GetBSTR(), _variant_t(spec.bitmapId.c_str()));
    } else if (SUCCEEDED(hr) && !spec.bitmapFile.empty()) {
        ComPtr<IBitmap> bitmap;
        hr = LoadBitmapObject(spec.bitmapFile, bitmap);
        if (SUCCEEDED(hr))
            hr = element->SetBitmap(bitmap);
    }
    return hr;
}

} // namespace

HRESULT BuildPageImage(const ElementSpec& spec, ComPtr<IImage>& image)
{
    // Reset first so a failure leaves the caller's pointer empty.
    image.Reset();
    ComPtr<IImage> built;
    // Remains E_INVALIDARG if the kind matches no case.
    HRESULT hr = E_INVALIDARG;
    switch (spec.kind) {
    case ElementSpec::Kind::Layout: hr = BuildLayout(spec, built); break;
    case ElementSpec::Kind::Lens: hr = BuildLens(spec, built); break;
    case ElementSpec::Kind::Bitmap: hr = BuildBitmap(spec, built); break;
    }
    // Frame and then tags are applied only to an element built without error.
    if (SUCCEEDED(hr) && spec.frame)
        hr = built->SetParentFrame(&*spec.frame);
    if (SUCCEEDED(hr))
        hr = SetTags(built, spec);
    if (SUCCEEDED(hr))
        image = built;
    return hr;
}

} // namespace jobwriter
