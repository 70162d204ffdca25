// The page image of a page with its own bitmaps.
#include "tazu/rip/ImageFileScriptPrint.h"

#include <climits>

#include "Almek/CurrentException.h"
#include "oztImage/Bitmap.h"
#include "oztImage/BitmapImage.h"
#include "oztImage/DisplayList.h"
#include "oztImage/Image.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/bstr_t.h"
#include "platform/com/com_error.h"
#include "platform/com/connection_point.h"
#include "platform/com/persist.h"
#include "platform/com/variant_change.h"
#include "platform/com/variant_t.h"
#include "platform/storage/storage.h"
#include "tazu/rip/RuntimeObject.h"

namespace {

// The listing render places the page in a square inch: only which elements
// there are matters, not where.
constexpr int kListingRenderFlags = 7;

// The connection point of an element for the access events, or null.
ComPtr<IConnectionPoint> AccessEventsPoint(IUnknown* element)
{
    // An element that is no connection-point container, or offers no access-events point, gives
    // null; RegisterElement then keeps it unconnected with cookie 0.
    ComQIPtr<IConnectionPointContainer> container(element);
    ComPtr<IConnectionPoint> point;
    if (!container || FAILED(container->FindConnectionPoint(IID_IImageAccessEvents, &point)))
        return nullptr;
    return point;
}

// The element's "id" tag as text; empty when it has none or it is no text.
CString BitmapIdOf(IImage* element)
{
    _variant_t tag;
    const _bstr_t name(u"id");
    // A failing GetTag is raised as _com_error; a tag of another type is converted to text, and
    // one that will not convert counts as having no id.
    com::Check(element->GetTag(name.GetBSTR(), tag.GetAddress()));
    if (tag.vt != VT_BSTR) {
        _variant_t text;
        if (FAILED(VariantChangeType(&text, &tag, 0, VT_BSTR)))
            return CString();
        tag = text;
    }
    // A null BSTR yields an empty id, which RegisterElement takes as no bitmap element.
    return tag.bstrVal ? CString(tag.bstrVal) : CString();
}

} // namespace

// The page image's sink for the elements' events. It is a COM object of its
// own: an element may keep it after the page image is gone, and then its
// events find nobody and are answered as for a stranger.
class CImageFileScriptPrint::_IMAGE::XImageAccessEventsSink
    : public com::Object<XImageAccessEventsSink, oztImage::IImageAccessEvents> {
public:
    explicit XImageAccessEventsSink(_IMAGE* owner) : owner_(owner) {}

    // Called before the connections are undone, so any event that reaches this sink afterwards
    // takes the null-owner branch instead of calling into a page image that is gone.
    void Detach() { owner_ = nullptr; }

    HRESULT STDMETHODCALLTYPE OnBitmapWanted(IImage* element) override
    {
        try {
            // Exceptions must not leave a COM method, so Report turns them into an HRESULT; with
            // no owner the answer is S_OK, the same one given for an element not on the page.
            return owner_ ? owner_->OnBitmapWanted(element) : S_OK;
        } catch (...) {
            return CCurrentException::Report();
        }
    }

    HRESULT STDMETHODCALLTYPE OnBitmapReleased(IImage* element) override
    {
        try {
            if (owner_)
                owner_->OnBitmapReleased(element);
            return S_OK;
        } catch (...) {
            return CCurrentException::Report();
        }
    }

    HRESULT STDMETHODCALLTYPE OnReserved(void*) override { return S_FALSE; }

private:
    _IMAGE* owner_;
};

// If listing raises, the sink is detached first so elements advised so far cannot call into a
// half-built object, then every connection made is undone before the exception goes on.
CImageFileScriptPrint::_IMAGE::_IMAGE(IImage* image, IStorage* root, IStorage* bitmaps)
    : IMAGE(image), sink_(ComPtr<XImageAccessEventsSink>::Adopt(XImageAccessEventsSink::Create(this))),
      root_(root), bitmaps_(bitmaps)
{
    try {
        RegisterElements();
    } catch (...) {
        sink_->Detach();
        UnregisterElements();
        throw;
    }
}

CImageFileScriptPrint::_IMAGE::~_IMAGE()
{
    // Detach comes before Unadvise so no event reaches the object while it is torn down; the
    // cached bitmap and storages are let go only after every connection is gone.
    sink_->Detach();
    UnregisterElements();
    cachedBitmap_.Reset();
    bitmaps_.Reset();
    root_.Reset();
}

void CImageFileScriptPrint::_IMAGE::RegisterElements()
{
    ComPtr<IDisplayList> list;
    // A runtime without the display-list class leaves the page with no listed elements, so no
    // bitmap is ever served; any other failure is raised.
    const HRESULT hr = CreateRuntimeObject(oztImage::CLSID_DisplayList, list);
    if (hr == E_NOINTERFACE)
        return;
    com::Check(hr);

    ImageDrawContext context;
    context.units = oztImage::Units::Mapped;
    context.unitsPerPixelX = 1.0;
    context.unitsPerPixelY = 1.0;
    // The device rectangle spans the whole int range so that no element is clipped out of the
    // listing.
    context.deviceRect = RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    const oztImage::Geometry geometry(oztImage::Units::Inch, 0.5, 0.5, 1.0, 1.0);
    ImageClipFrame noClip;
    const ComPtr<IImage> page = GetImage();
    // Rendering into the display list only collects the page's items; their positions are not
    // used.
    com::Check(page->Render(list.Get(), nullptr, &context, &geometry, &noClip, kListingRenderFlags));

    LONG count = 0;
    com::Check(list->GetCount(&count));
    for (LONG i = 0; i < count; ++i) {
        const _variant_t index(static_cast<long>(i), VT_I4);
        ComPtr<IUnknown> entry;
        com::Check(list->GetItem(index, &entry));
        // Entries that are not render items, or whose image is null, are skipped.
        ComQIPtr<IRenderItem> item(entry.Get());
        if (!item)
            continue;
        ComPtr<IImage> element;
        com::Check(item->GetImage(&element));
        if (element)
            RegisterElement(element);
    }
}

void CImageFileScriptPrint::_IMAGE::RegisterElement(IImage* image)
{
    ComQIPtr<IBitmapImage> bitmapImage(static_cast<IUnknown*>(image));
    if (!bitmapImage)
        return;
    const CString id = BitmapIdOf(image);
    if (id.IsEmpty())
        return;
    ComPtr<IUnknown> identity;
    // Keyed by the IUnknown pointer because COM guarantees identity only through IUnknown; Find
    // looks up event senders the same way.
    com::Check(image->QueryInterface(IID_IUnknown, identity.AsVoid()));
    // An element placed twice is connected once.
    const auto [entry, added] = elements_.try_emplace(identity.Get());
    if (!added)
        return;
    entry->second.element = identity;
    entry->second.id = id;
    DWORD cookie = 0;
    // When there is no point or Advise fails, the entry stays with cookie 0: Find still knows it,
    // and UnregisterElements skips it.
    if (ComPtr<IConnectionPoint> point = AccessEventsPoint(identity); point &&
        SUCCEEDED(point->Advise(sink_->GetUnknown(), &cookie)))
        entry->second.cookie = cookie;
}

void CImageFileScriptPrint::_IMAGE::UnregisterElements() noexcept
{
    for (auto& [identity, entry] : elements_) {
        if (entry.cookie == 0)
            continue;
        if (ComPtr<IConnectionPoint> point = AccessEventsPoint(entry.element))
            point->Unadvise(entry.cookie);
    }
    // Clearing the map also releases the references that kept the elements alive.
    elements_.clear();
}

const CImageFileScriptPrint::_IMAGE::ELEMENT* CImageFileScriptPrint::_IMAGE::Find(IUnknown* element) const
{
    if (!element)
        return nullptr;
    ComPtr<IUnknown> identity;
    if (FAILED(element->QueryInterface(IID_IUnknown, identity.AsVoid())))
        return nullptr;
    const auto found = elements_.find(identity.Get());
    return found != elements_.end() ? &found->second : nullptr;
}

HRESULT CImageFileScriptPrint::_IMAGE::OnBitmapWanted(IImage* element)
{
    const ELEMENT* entry = Find(element);
    if (!entry)
        return S_OK; // not one of this page's elements
    ComQIPtr<IBitmapImage> bitmapImage(static_cast<IUnknown*>(element));
    // The result is ignored: a failed load leaves the element without a bitmap, and the event is
    // still answered S_FALSE.
    LoadBitmap(bitmapImage, entry->id);
    return S_FALSE;
}

void CImageFileScriptPrint::_IMAGE::OnBitmapReleased(IImage* element)
{
    if (!Find(element))
        return;
    // The element lets go of the bitmap; the cache keeps it for the next.
    if (ComQIPtr<IBitmapImage> bitmapImage{static_cast<IUnknown*>(element)})
        com::Check(bitmapImage->SetBitmap(nullptr));
}

bool CImageFileScriptPrint::_IMAGE::LoadBitmap(IBitmapImage* element, const CString& id)
{
    if (!element)
        return false;
    // One bitmap is cached: elements asking for ids A, A, B, A load A, reuse it, load B in its
    // place, then load A again.
    if (id != cachedId_) {
        ComPtr<IStream> stream;
        // Every failure here returns before cachedId_ and cachedBitmap_ change, so the earlier
        // bitmap stays cached.
        if (!bitmaps_ ||
            FAILED(bitmaps_->OpenStream(id, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)) || !stream)
            return false;
        ComPtr<IBitmap> bitmap;
        if (FAILED(CreateRuntimeObject(oztImage::CLSID_BitmapObject, bitmap)))
            return false;
        ComQIPtr<IPersistStream> persist(static_cast<IUnknown*>(bitmap.Get()));
        if (!persist || FAILED(persist->Load(stream)))
            return false;
        cachedId_ = id;
        cachedBitmap_ = bitmap;
    }
    // A failing SetBitmap is raised, with the cache already holding the newly loaded bitmap.
    com::Check(element->SetBitmap(cachedBitmap_));
    return true;
}
