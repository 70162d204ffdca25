/*
 * Builds the shared two-lens test page and the sink that supplies bitmap B on demand. Build gives
 * element A its own 60 x 60 quarter bitmap and element B only an id tag, wraps each in a
 * pixel-sized layout and an outlined lens, and places both lenses on an inch-sized root layout,
 * the second one turned. Register renders the page into a display list to find bitmap elements
 * that carry an id, and advises itself on their access events. OnBitmapWanted then loads the
 * storage stream of that id into the element, OnBitmapReleased empties it again, and Unregister
 * must be called to unadvise every registered element.
 */
#include "TwoLensPage.h"

#include <cstdint>

#include "imagecore/RenderItemPlacement.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/connection_point.h"
#include "platform/com/persist.h"

namespace {

using oztImage::Geometry;
using oztImage::Units;

// Wraps a geometry as a clip frame of kind kClipGeometry, so a child is cut to the same rectangle
// it is placed in.
ImageClipFrame ClipTo(const Geometry& geometry)
{
    ImageClipFrame clip;
    clip.kind = oztImage::kClipGeometry;
    clip.geometry = geometry;
    return clip;
}

// A layout of the bitmap's size in pixels whose one child, the bitmap
// image, fills it and is clipped to it.
ComPtr<IImage> BitmapLayout(int width, int height, ComPtr<IBitmapImage> element)
{
    auto layout = Create<ILayoutImage>(oztImage::CLSID_LayoutImage);
    ComQIPtr<IImage> image(layout);
    const oztImage::ParentFrame frame(Units::Pixels, width, height);
    EXPECT_EQ(image->SetParentFrame(&frame), S_OK);
    // In parent units, centre (0.5, 0.5) and size 1 x 1 cover the layout's whole pixel frame, so
    // the bitmap image is stretched to fill it.
    const Geometry whole(Units::Parent, 0.5, 0.5, 1, 1);
    const ImageClipFrame clip = ClipTo(whole);
    ComQIPtr<IImage> child(element);
    // The child is added under a text key made from a null string.
    VARIANT key = TextKey(nullptr);
    EXPECT_EQ(layout->AddChild(key, nullptr, &whole, &clip, child), S_OK);
    VariantClear(&key);
    return ComPtr<IImage>(image.Get());
}

ComPtr<IImage> Lens(IImage* shown)
{
    auto lens = Create<IImageItem>(oztImage::CLSID_LensImage);
    EXPECT_EQ(lens->SetImage(shown), S_OK);
    ComQIPtr<IImage> image(lens);
    // Outline 1 makes the lens draw its outline, which shows when the lens is empty or in design
    // view.
    EXPECT_EQ(SetTag(image, u"outline", _variant_t(short{1})), S_OK);
    return ComPtr<IImage>(image.Get());
}

} // namespace

TwoLensPage TwoLensPage::Build()
{
    TwoLensPage page;
    // Bitmap B is returned to the caller but never set on element B; it reaches the element only
    // through BitmapServer, from the job storage it was written to.
    page.bitmapB = QuarterBitmap(90, 60, kQuartersB);

    auto& elementA = page.elementA;
    elementA = Create<IBitmapImage>(oztImage::CLSID_BitmapImage);
    EXPECT_EQ(elementA->SetBitmap(QuarterBitmap(60, 60, kQuartersA)), S_OK);
    EXPECT_EQ(SetTag(ComQIPtr<IImage>(elementA), u"space", _variant_t(long{1})), S_OK);
    auto& elementB = page.elementB;
    elementB = Create<IBitmapImage>(oztImage::CLSID_BitmapImage);
    // The id "B" is the name BitmapServer uses to open the bitmap's stream, and an element without
    // a non-empty id is never registered.
    EXPECT_EQ(SetTag(ComQIPtr<IImage>(elementB), u"id", _variant_t(u"B")), S_OK);

    const ComPtr<IImage> lensA = Lens(BitmapLayout(60, 60, elementA));
    const ComPtr<IImage> lensB = Lens(BitmapLayout(90, 60, elementB));

    page.root = Create<ILayoutImage>(oztImage::CLSID_LayoutImage);
    const oztImage::ParentFrame frame(Units::Inch, kPageWidth, kPageHeight);
    EXPECT_EQ(page.Image()->SetParentFrame(&frame), S_OK);
    VARIANT imageKey = TextKey(u"image");
    // Lens A is also held under the text key "image", so one lens object sits under two keys of
    // the root.
    EXPECT_EQ(page.root->SetChild(imageKey, nullptr, lensA), S_OK);
    VariantClear(&imageKey);
    const Geometry first(Units::Inch, 0.5, 0.5, 0.75, 0.5, 0.0);
    // The turned lens has the first lens's size and is centred one inch further right; it differs
    // from the first geometry otherwise only in the last argument, 0.25 against 0.0.
    const Geometry turned(Units::Inch, 1.5, 0.5, 0.75, 0.5, 0.25);
    const ImageClipFrame firstClip = ClipTo(first);
    const ImageClipFrame turnedClip = ClipTo(turned);
    EXPECT_EQ(page.root->AddChild(NumberKey(0), nullptr, &first, &firstClip, lensA), S_OK);
    EXPECT_EQ(page.root->AddChild(NumberKey(1), nullptr, &turned, &turnedClip, lensB), S_OK);
    return page;
}

IImage* TwoLensPage::Image() const
{
    IImage* image = nullptr;
    if (root && SUCCEEDED(root->QueryInterface(IID_IImage, reinterpret_cast<void**>(&image))))
        image->Release(); // the root keeps it alive
    return image;
}

void BitmapServer::Register(IImage* page)
{
    auto list = ::Create<IDisplayList>(oztImage::CLSID_DisplayList);
    ImageDrawContext context;
    // A device rectangle spanning the whole 32-bit range keeps every element from being culled, so
    // each bitmap element reaches the list.
    context.deviceRect = RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    const Geometry square(Units::Inch, 0.5, 0.5, 1, 1);
    ASSERT_EQ(page->Render(list, nullptr, &context, &square, nullptr, 7), S_OK);
    LONG count = 0;
    ASSERT_EQ(list->GetCount(&count), S_OK);
    for (LONG i = 0; i < count; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(list->GetItem(index, &unknown), S_OK);
        ComQIPtr<IRenderItem> item(unknown);
        ComPtr<IImage> element;
        ASSERT_EQ(item->GetImage(&element), S_OK);
        if (!ComQIPtr<IBitmapImage>(element))
            continue;
        _variant_t id;
        _bstr_t name(u"id");
        ASSERT_EQ(element->GetTag(name, &id), S_OK);
        // Elements whose id tag is not a non-empty string are skipped, since there would be no
        // stream name to serve.
        if (id.vt != VT_BSTR || !id.bstrVal || !*id.bstrVal)
            continue;
        ComQIPtr<IConnectionPointContainer> container(element);
        ComPtr<IConnectionPoint> point;
        ASSERT_EQ(container->FindConnectionPoint(oztImage::IImageAccessEvents::iid, &point), S_OK);
        DWORD cookie = 0;
        // The cookie is kept with the element and id so that Unregister can unadvise later; the
        // server stays connected until then.
        ASSERT_EQ(point->Advise(static_cast<oztImage::IImageAccessEvents*>(this), &cookie), S_OK);
        registered_.push_back({element, std::u16string(id.bstrVal), cookie});
    }
}

void BitmapServer::Unregister()
{
    for (Registration& r : registered_) {
        ComQIPtr<IConnectionPointContainer> container(r.element);
        ComPtr<IConnectionPoint> point;
        // An element that no longer finds its connection point is dropped from the list without an
        // unadvise.
        if (SUCCEEDED(container->FindConnectionPoint(oztImage::IImageAccessEvents::iid, &point)))
            point->Unadvise(r.cookie);
    }
    registered_.clear();
}

BitmapServer::Registration* BitmapServer::Find(IImage* element)
{
    ComPtr<IUnknown> identity;
    // Matching on IUnknown identity finds the element even when the event passes a different
    // interface pointer of the same object.
    element->QueryInterface(IID_IUnknown, identity.AsVoid());
    for (Registration& r : registered_) {
        ComPtr<IUnknown> other;
        r.element->QueryInterface(IID_IUnknown, other.AsVoid());
        if (other.Get() == identity.Get())
            return &r;
    }
    return nullptr;
}

HRESULT BitmapServer::OnBitmapWanted(IImage* element)
{
    Registration* r = Find(element);
    // Events from unregistered elements return S_OK and leave the wanted count unchanged.
    if (!r)
        return S_OK;
    ++wanted;
    ComPtr<IStream> stream;
    // A missing stream or a failed load also returns S_OK, but only after wanted was counted;
    // S_FALSE is returned only when a bitmap was actually set on the element.
    if (FAILED(bitmaps_->OpenStream(r->id.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
        return S_OK;
    auto persist = ::Create<IPersistStream>(oztImage::CLSID_BitmapObject);
    if (!persist || FAILED(persist->Load(stream)))
        return S_OK;
    ComQIPtr<IBitmap> bitmap(persist);
    ComQIPtr<IBitmapImage>(element)->SetBitmap(bitmap);
    return S_FALSE;
}

HRESULT BitmapServer::OnBitmapReleased(IImage* element)
{
    if (Registration* r = Find(element)) {
        ++released;
        // Setting a null bitmap empties the element again, so each later draw has to ask for the
        // bitmap anew.
        ComQIPtr<IBitmapImage>(r->element)->SetBitmap(nullptr);
    }
    return S_OK;
}
