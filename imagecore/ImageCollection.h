// ImageCollection: the page images of a job, from its "@Images" storage.
// Each stream of the storage is one page image, named by the stream's
// name, holding the record of the page's root element (see ObjectRecord):
// the tree is made element by element from the stored class ids when the
// page is first asked for, so that a damaged page fails alone and only
// the pages drawn are read.
#pragma once

#include <map>
#include <string>

#include "imagecore/Module.h"
#include "oztImage/ImageCollection.h"
#include "platform/com/com_ptr.h"
#include "platform/com/object.h"
#include "platform/storage/storage.h"

namespace imagecore {

class ImageCollection final : public com::Object<ImageCollection, IImageCollection> {
public:
    static HRESULT CreateObject(REFIID riid, void** object);

    // Keeps the storage (read access is enough) for the pages asked for
    // later; a collection loaded again forgets the pages it had.
    STDMETHOD(Load)(IStorage* images) override;
    // The page image under the name (VT_BSTR, or anything that converts to
    // text). E_UNEXPECTED before Load; STG_E_FILENOTFOUND for a name the
    // storage does not hold; a failure of the page's stream as it is read
    // (REGDB_E_CLASSNOTREG for an element class that is not registered,
    // ERROR_INVALID_DATA as an HRESULT for a damaged stream).
    STDMETHOD(GetItem)(VARIANT name, IImage** image) override;
    // The page image drawn on white into a new bitmap object (see
    // PageBitmap.h).
    STDMETHOD(GetBitmap)(VARIANT name, IBitmap** bitmap) override;

#define IMAGECORE_RESERVED(n) \
    STDMETHOD(Reserved##n)() override { return E_NOTIMPL; }
    IMAGECORE_RESERVED(4)
    IMAGECORE_RESERVED(5)
    IMAGECORE_RESERVED(6)
    IMAGECORE_RESERVED(7)
    IMAGECORE_RESERVED(8)
#undef IMAGECORE_RESERVED

private:
    ComPtr<IImage> Page(const VARIANT& name);

    ModuleLock moduleLock_;
    ComPtr<IStorage> storage_;
    std::map<std::u16string, ComPtr<IImage>> pages_;
};

} // namespace imagecore
