#include "tazu/rip/ImageFileScriptPrint.h"

#include <utility>

#include "Almek/Archive.h"
#include "oztImage/Bitmap.h"
#include "oztImage/Image.h"
#include "oztImage/ImageCollection.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/com_error.h"
#include "platform/storage/storage.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/rip/JobFileFormat.h"
#include "tazu/rip/JobPageRecord.h"
#include "tazu/rip/RuntimeObject.h"

namespace {

constexpr DWORD kReadExclusive = STGM_READ | STGM_SHARE_EXCLUSIVE;

// The job's root storage, kept open by the source; null when the file
// cannot be opened. The source keeps the reference.
IStorage* JobStorage(const std::shared_ptr<CImageSource>& source)
{
    IStorage* root = nullptr;
    // S_FALSE only says that the storage was open already.
    if (!source || FAILED(source->GetStorage(&root)))
        return nullptr;
    return root;
}

// The job's page images, loaded from "@Images"; null when the storage or
// the collection cannot be had. A failing load is raised.
ComPtr<IImageCollection> OpenPageCollection(IStorage* root)
{
    ComPtr<IStorage> images;
    if (FAILED(root->OpenStorage(kJobImagesStorage, nullptr, kReadExclusive, nullptr, 0, &images)) || !images)
        return nullptr;
    ComPtr<IImageCollection> collection;
    if (FAILED(CreateRuntimeObject(oztImage::CLSID_ImageCollection, collection)))
        return nullptr;
    com::Check(collection->Load(images));
    return collection;
}

// Whether "@Header" still starts as a print job's: the file may have been
// replaced since it was scanned.
bool IsStillPrintJob(IStorage* root)
{
    ComPtr<IStream> header;
    if (FAILED(root->OpenStream(kJobHeaderStream, nullptr, kReadExclusive, 0, &header)) || !header)
        return false;
    try {
        ArchiveStream archive(header);
        return ReadJobSignature(archive);
    } catch (const Archive::Exception&) {
        return false;
    }
}

} // namespace

CImageFileScriptPrint::CImageFileScriptPrint(std::shared_ptr<CImageSource> source, const JobPageRecord& record,
                                             CString jobDetail, CString jobName)
    : CImageFileScript(std::move(source), record, std::move(jobDetail), std::move(jobName)),
      ownBitmaps_(record.ownBitmaps)
{
}

ComPtr<IBitmap> CImageFileScriptPrint::GetBitmap()
{
    IStorage* root = JobStorage(GetSource());
    if (!root)
        return nullptr;
    ComPtr<IImageCollection> collection = OpenPageCollection(root);
    if (!collection)
        return nullptr;
    const _variant_t name(GetImageName().GetString());
    // The page's bitmap elements ask for their pictures as the runtime
    // draws the page; the page image that prints the page serves them while
    // it lives, so the bitmap shows the photos the printed page shows. The
    // collection draws the page object it hands out.
    const std::shared_ptr<IMAGE> served = PageImageFrom(root, *collection, name);
    ComPtr<IBitmap> bitmap;
    com::Check(collection->GetBitmap(name, &bitmap));
    if (!bitmap)
        return nullptr;
    // As before a file load: no progress of an earlier load carries over.
    com::Check(bitmap->Reset(0));
    return bitmap;
}

std::shared_ptr<CImageFileScript::IMAGE> CImageFileScriptPrint::GetPageImage()
{
    IStorage* root = JobStorage(GetSource());
    if (!root || !IsStillPrintJob(root))
        return {};
    ComPtr<IImageCollection> collection = OpenPageCollection(root);
    if (!collection)
        return {};
    return PageImageFrom(root, *collection, _variant_t(GetImageName().GetString()));
}

std::shared_ptr<CImageFileScript::IMAGE> CImageFileScriptPrint::PageImageFrom(IStorage* root,
                                                                              IImageCollection& collection,
                                                                              const VARIANT& name) const
{
    ComPtr<IImage> image;
    com::Check(collection.GetItem(name, &image));
    if (!image)
        return {};
    if (ownBitmaps_) {
        ComPtr<IStorage> bitmaps;
        if (SUCCEEDED(root->OpenStorage(kJobBitmapsStorage, nullptr, kReadExclusive, nullptr, 0, &bitmaps)) &&
            bitmaps)
            return std::make_shared<_IMAGE>(image, root, bitmaps);
    }
    return std::make_shared<IMAGE>(image);
}
