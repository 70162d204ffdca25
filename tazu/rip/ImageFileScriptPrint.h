// CImageFileScriptPrint: the page item that the job reader makes for each
// page record. Its page image can serve the bitmaps that the page's
// elements ask for from the job's "@Bitmaps" storage.
#pragma once

#include <map>
#include <memory>

#include "platform/com/com_ptr.h"
#include "tazu/rip/ImageFileScript.h"

struct IBitmap;
struct IBitmapImage;
struct IImageCollection;
struct IStorage;

class CImageFileScriptPrint final : public CImageFileScript {
public:
    class _IMAGE;

    CImageFileScriptPrint(std::shared_ptr<CImageSource> source, const JobPageRecord& record, CString jobDetail,
                          CString jobName);

    // The page image drawn into a bitmap by the image runtime, its bitmap
    // elements served as for GetPageImage; null when the job's storage or
    // its "@Images" cannot be opened. Failing runtime calls are raised as
    // _com_error.
    ComPtr<IBitmap> GetBitmap() override;
    bool PrintWhole() const override { return false; }
    // A page image that serves bitmaps from "@Bitmaps" when the page takes
    // its own bitmaps and the job has that storage, a plain one otherwise;
    // empty when the job file cannot be opened, is no longer a print job or
    // has no "@Images". Failing runtime calls are raised as _com_error.
    std::shared_ptr<IMAGE> GetPageImage() override;

    bool HasOwnBitmaps() const { return ownBitmaps_; }

private:
    // The collection's page under name, serving bitmaps when the page takes
    // its own and the job has "@Bitmaps"; empty when the collection answers
    // no image.
    std::shared_ptr<IMAGE> PageImageFrom(IStorage* root, IImageCollection& collection, const VARIANT& name) const;

    bool ownBitmaps_;
};

// The page image of a page with its own bitmaps. It lists the page's bitmap
// elements once, connects to each, and when an element wants its bitmap
// loads it from "@Bitmaps" by the element's "id" tag, keeping the last one
// loaded for the next element that names the same bitmap.
class CImageFileScriptPrint::_IMAGE final : public CImageFileScript::IMAGE {
public:
    // Keeps the image and both storages. Failing runtime calls while the
    // elements are listed are raised as _com_error, with nothing connected.
    _IMAGE(IImage* image, IStorage* root, IStorage* bitmaps);
    // Disconnects from every element before letting anything go.
    ~_IMAGE() override;

    // Gives the element the bitmap stored under id: from the cache when it
    // is the last one loaded, else loaded now. False, with the element given
    // nothing and the cache unchanged, when the bitmap cannot be loaded.
    bool LoadBitmap(IBitmapImage* element, const CString& id);

    // The number of elements that may ask for bitmaps.
    size_t GetElementCount() const { return elements_.size(); }

    class XImageAccessEventsSink;

private:
    friend class XImageAccessEventsSink;

    struct ELEMENT {
        // Keeps the element alive until it is disconnected.
        ComPtr<IUnknown> element;
        CString id;
        DWORD cookie = 0;
    };

    void RegisterElements();
    void RegisterElement(IImage* image);
    void UnregisterElements() noexcept;
    // The element's entry, or null when it is not one of this page's.
    const ELEMENT* Find(IUnknown* element) const;
    HRESULT OnBitmapWanted(IImage* element);
    void OnBitmapReleased(IImage* element);

    ComPtr<XImageAccessEventsSink> sink_;
    ComPtr<IStorage> root_;
    ComPtr<IStorage> bitmaps_;
    // By the element's identity (its IUnknown).
    std::map<IUnknown*, ELEMENT> elements_;
    CString cachedId_;
    ComPtr<IBitmap> cachedBitmap_;
};
