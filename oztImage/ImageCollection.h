// IImageCollection: the page images of a job, loaded from its "@Images"
// storage; each element is made from its stored class id. A method's
// position below is its vtable slot.
#pragma once

#include "oztImage/ImageIds.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

struct IStorage;
struct IImage;
struct IBitmap;

// {305D0CA7-B6B2-11D0-B5D8-A0332E90214F}
struct IImageCollection : IUnknown {
    static constexpr IID iid = oztImage::ImageFamilyId(0x305D0CA7);

    // 3: loads the collection from a job's "@Images" storage.
    STDMETHOD(Load)(IStorage* images) = 0;
    STDMETHOD(Reserved4)() = 0;
    STDMETHOD(Reserved5)() = 0;
    STDMETHOD(Reserved6)() = 0;
    STDMETHOD(Reserved7)() = 0;
    STDMETHOD(Reserved8)() = 0;
    // 9: the page image named by a VT_BSTR key.
    STDMETHOD(GetItem)(VARIANT name, IImage** image) = 0;
    // 10: the named page image drawn into a bitmap.
    STDMETHOD(GetBitmap)(VARIANT name, IBitmap** bitmap) = 0;

protected:
    ~IImageCollection() = default;
};

inline constexpr IID IID_IImageCollection = IImageCollection::iid;
