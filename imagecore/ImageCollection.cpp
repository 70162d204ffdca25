/*
 * Serves the page images of a loaded storage by name. Each page's stream is read into an element
 * tree the first time it is asked for, and the result is cached. Load must come first; it keeps
 * the storage and drops cached pages. GetItem and GetBitmap share Page for lookup and loading, and
 * run inside CompositionCall with this class's source name.
 */
#include "imagecore/ImageCollection.h"

#include <new>

#include "imagecore/CompositionCall.h"
#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ObjectRecord.h"
#include "imagecore/PageBitmap.h"
#include "oztImage/Bitmap.h"
#include "oztImage/Image.h"
#include "platform/com/bstr.h"
#include "platform/com/variant_change.h"
#include "platform/com/variant_t.h"

namespace imagecore {

namespace {

constexpr const char16_t* kSource = u"ImageCore.ImageCollection";

// Any variant that converts to text names a page; a null BSTR gives the empty name.
std::u16string NameOf(const VARIANT& name)
{
    _variant_t text;
    Check(VariantChangeType(&text, &name, 0, VT_BSTR), "the name of a page image");
    return text.bstrVal ? std::u16string(text.bstrVal, SysStringLen(text.bstrVal)) : std::u16string();
}

} // namespace

// bad_alloc becomes E_OUTOFMEMORY; nothing else is caught here.
HRESULT ImageCollection::CreateObject(REFIID riid, void** object)
{
    // A constructor that cannot allocate what it needs throws.
    try {
        return CreateInstance(riid, object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ImageCollection::Load(IStorage* images)
{
    if (!images)
        return E_POINTER;
    return CompositionCall(kSource, [&]() -> HRESULT {
        STATSTG stat{};
        Check(images->Stat(&stat, STATFLAG_NONAME), "the storage of the page images");
        if (stat.type != STGTY_STORAGE)
            throw ImageError(E_INVALIDARG, "page images come from a storage");
        storage_ = images;
        // Cached pages came from the previous storage, so they are dropped.
        pages_.clear();
        return S_OK;
    });
}

ComPtr<IImage> ImageCollection::Page(const VARIANT& name)
{
    if (!storage_)
        throw ImageError(E_UNEXPECTED, "the collection has not been loaded");
    const std::u16string key = NameOf(name);
    if (const auto found = pages_.find(key); found != pages_.end())
        return found->second;
    ComPtr<IStream> stream;
    // Structured storage opens streams only with STGM_SHARE_EXCLUSIVE.
    Check(storage_->OpenStream(key.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream),
          "the stream of a page image");
    RecordReader in(stream.Get());
    const ComPtr<IUnknown> root = ReadObjectRecord(in);
    ComPtr<IImage> image;
    if (FAILED(root.QueryInterface(image)))
        throw ImageError(kBadImageData, "a page image whose root is not an image");
    // Only a page read without error is cached, so a failing page is read again on the next
    // request.
    pages_.emplace(key, image);
    return image;
}

HRESULT ImageCollection::GetItem(VARIANT name, IImage** image)
{
    if (!image)
        return E_POINTER;
    *image = nullptr;
    return CompositionCall(kSource, [&]() -> HRESULT {
        *image = Page(name).Detach();
        return S_OK;
    });
}

HRESULT ImageCollection::GetBitmap(VARIANT name, IBitmap** bitmap)
{
    if (!bitmap)
        return E_POINTER;
    *bitmap = nullptr;
    return CompositionCall(kSource, [&]() -> HRESULT {
        *bitmap = DrawPageBitmap(Page(name).Get()).Detach();
        return S_OK;
    });
}

} // namespace imagecore
