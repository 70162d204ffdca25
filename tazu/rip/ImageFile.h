// CImageFile: the image-file item behind every page: a bitmap file dropped
// into a hot folder, or one page of a job file. It carries the page's job
// source, gives the page's pixels as a bitmap of the image runtime, and
// keeps a small copy of the page being printed for the preview.
#pragma once

#include <memory>
#include <mutex>

#include "Almek/ObjectID.h"
#include "oztImage/Bitmap.h"
#include "platform/com/com_ptr.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

class CImageSource;

class CImageFile {
public:
    enum PreviewState : LONG {
        PREVIEW_NONE = 0,
        PREVIEW_READY = 2,
        PREVIEW_FAILED = 3,
    };

    virtual ~CImageFile();
    CImageFile(const CImageFile&) = delete;
    CImageFile& operator=(const CImageFile&) = delete;

    virtual bool IsScript() const = 0;
    // The page's pixels at 24 bits, or null when they cannot be had.
    // Failing calls of the image runtime other than the load itself are
    // raised as _com_error.
    virtual ComPtr<IBitmap> GetBitmap() = 0;

    // A new id, made when the item was.
    const ObjectID& GetId() const { return id_; }
    std::shared_ptr<CImageSource> GetSource() const { return source_; }
    // A bitmap's file name without folder; a job page's page name.
    const CString& GetName() const { return name_; }

    // The RIP worker hands in the page's bitmap when it starts a page and
    // null when the page is done. The bitmap itself becomes the preview,
    // shrunk in place to kPreviewBudget: the RIP job file carries this same
    // small picture, and the page is rendered from a bitmap loaded of its
    // own. With null the state goes back to none and the older preview
    // stays referenced; false. Otherwise true with state ready, or false
    // with state failed and no preview image.
    bool SetPreview(IBitmap* bitmap);
    // Read on the GUI thread while the RIP worker may replace them.
    LONG GetPreviewState() const;
    // The preview image with a reference of the caller's own, or null.
    ComPtr<IBitmap> GetImage() const;

protected:
    CImageFile(std::shared_ptr<CImageSource> source, CString name);

private:
    ObjectID id_;
    std::shared_ptr<CImageSource> source_;
    CString name_;
    // Guards the preview state and image.
    mutable std::mutex previewMutex_;
    LONG previewState_ = PREVIEW_NONE;
    ComPtr<IBitmap> previewImage_;
};
