#include "tazu/rip/ImageFile.h"

#include <utility>

#include "oztImage/Bitmap.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/rip/BitmapPreview.h"

CImageFile::CImageFile(std::shared_ptr<CImageSource> source, CString name)
    : id_(NewObjectID()), source_(std::move(source)), name_(std::move(name))
{
}

CImageFile::~CImageFile() = default;

bool CImageFile::SetPreview(IBitmap* bitmap)
{
    if (!bitmap) {
        std::lock_guard lock(previewMutex_);
        previewState_ = PREVIEW_NONE;
        return false;
    }

    // Shrunk before it is published, outside the lock: the GUI thread may
    // be drawing the older preview meanwhile.
    ComPtr<IBitmap> preview(bitmap);
    try {
        if (!ShrinkBitmap(preview, kPreviewBudget))
            preview.Reset();
    } catch (...) {
        // A page is printed whether or not its thumbnail could be made.
        preview.Reset();
    }

    ComPtr<IBitmap> replaced;
    std::lock_guard lock(previewMutex_);
    replaced.Swap(previewImage_);
    previewImage_ = std::move(preview);
    previewState_ = previewImage_ ? PREVIEW_READY : PREVIEW_FAILED;
    return previewImage_ != nullptr;
}

LONG CImageFile::GetPreviewState() const
{
    std::lock_guard lock(previewMutex_);
    return previewState_;
}

ComPtr<IBitmap> CImageFile::GetImage() const
{
    std::lock_guard lock(previewMutex_);
    return previewImage_;
}
