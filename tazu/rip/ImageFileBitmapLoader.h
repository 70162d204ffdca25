// CImageFileBitmapLoader: one load of a bitmap file into a bitmap object
// of the image runtime, at 24 bits per pixel. Made on the stack for the
// load; its sink takes the load's progress events, which nothing shows.
#pragma once

#include "oztImage/Bitmap.h"
#include "oztImage/BitmapFile.h"
#include "platform/com/com_ptr.h"
#include "platform/com/object.h"
#include "platform/mfc/cstring.h"

class CImageFileBitmap;

class CImageFileBitmapLoader {
public:
    // Files of this many bytes make one progress step.
    static constexpr LONG kBytesPerStep = 32768;

    explicit CImageFileBitmapLoader(CImageFileBitmap* item);
    ~CImageFileBitmapLoader();
    CImageFileBitmapLoader(const CImageFileBitmapLoader&) = delete;
    CImageFileBitmapLoader& operator=(const CImageFileBitmapLoader&) = delete;

    // The loaded bitmap, or null when the runtime is missing, the file does
    // not open or the load does not answer S_OK. Of a file with several
    // frames the smallest is loaded. Other failing runtime calls are
    // raised as _com_error.
    ComPtr<IBitmap> LoadBitmapFile(const CString& path);

    // Connects the loader's sink to the bitmap's progress events: the
    // cookie, 0 when the bitmap offers no such connection.
    DWORD AdviseBitmapEvents(IBitmap* bitmap);
    void UnadviseBitmapEvents(IBitmap* bitmap, DWORD cookie);

    // Answers every event with S_FALSE: go on, nothing done. A COM object
    // of its own, so that a bitmap that kept it longer than the load holds
    // nothing that is gone.
    class XBitmapEventsSink : public com::Object<XBitmapEventsSink, oztImage::IBitmapEvents> {
    public:
        HRESULT STDMETHODCALLTYPE OnProgressStart(LONG_PTR context, LONG steps) override;
        HRESULT STDMETHODCALLTYPE OnProgress(LONG_PTR context, LONG step) override;
        HRESULT STDMETHODCALLTYPE OnProgressEnd(LONG_PTR context, HRESULT result) override;
    };

private:
    HRESULT Load(IBitmap* bitmap, IBitmapFile* file, BSTR path);

    // The item that asked for the load (kept, not read).
    [[maybe_unused]] CImageFileBitmap* item_;
    ComPtr<XBitmapEventsSink> sink_;
};
