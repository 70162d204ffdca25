/*
 * Loads one bitmap file into a new runtime bitmap at 24 bits per pixel. LoadBitmapFile makes the
 * bitmap and file objects, opens the file and resets the bitmap; Load then chooses the frame size,
 * sets up progress and starts the load. AdviseScope connects the loader's sink to the bitmap's
 * events only when progress steps were set, and disconnects it on every way out of Load, a raised
 * _com_error included. The sink answers each event with S_FALSE.
 */
#include "tazu/rip/ImageFileBitmapLoader.h"

#include "oztImage/BitmapFile.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/bstr_t.h"
#include "platform/com/com_error.h"
#include "platform/com/connection_point.h"
#include "tazu/rip/RuntimeObject.h"

namespace {

// Keeps the sink connected for the length of one load, whatever ends it.
class AdviseScope {
public:
    AdviseScope(CImageFileBitmapLoader& loader, IBitmap* bitmap) : loader_(loader), bitmap_(bitmap) {}
    ~AdviseScope()
    {
        // A cookie of 0 means Advise was never called or the bitmap offered no connection, so
        // there is nothing to disconnect.
        if (cookie_ != 0)
            loader_.UnadviseBitmapEvents(bitmap_, cookie_);
    }
    AdviseScope(const AdviseScope&) = delete;
    AdviseScope& operator=(const AdviseScope&) = delete;

    void Advise() { cookie_ = loader_.AdviseBitmapEvents(bitmap_); }

private:
    CImageFileBitmapLoader& loader_;
    IBitmap* bitmap_;
    DWORD cookie_ = 0;
};

} // namespace

HRESULT CImageFileBitmapLoader::XBitmapEventsSink::OnProgressStart(LONG_PTR, LONG)
{
    return S_FALSE;
}

HRESULT CImageFileBitmapLoader::XBitmapEventsSink::OnProgress(LONG_PTR, LONG)
{
    return S_FALSE;
}

HRESULT CImageFileBitmapLoader::XBitmapEventsSink::OnProgressEnd(LONG_PTR, HRESULT)
{
    return S_FALSE;
}

CImageFileBitmapLoader::CImageFileBitmapLoader(CImageFileBitmap* item)
    : item_(item), sink_(ComPtr<XBitmapEventsSink>::Adopt(XBitmapEventsSink::Create()))
{
}

CImageFileBitmapLoader::~CImageFileBitmapLoader() = default;

DWORD CImageFileBitmapLoader::AdviseBitmapEvents(IBitmap* bitmap)
{
    ComQIPtr<IConnectionPointContainer> container(static_cast<IUnknown*>(bitmap));
    if (!container)
        return 0;
    ComPtr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(IID_IBitmapEvents, &point)) || !point)
        return 0;
    DWORD cookie = 0;
    // The sink, not the loader, is handed to the bitmap, so a bitmap that keeps the connection
    // refers to an object it holds a reference to.
    if (FAILED(point->Advise(sink_->GetUnknown(), &cookie)))
        return 0;
    return cookie;
}

void CImageFileBitmapLoader::UnadviseBitmapEvents(IBitmap* bitmap, DWORD cookie)
{
    ComQIPtr<IConnectionPointContainer> container(static_cast<IUnknown*>(bitmap));
    if (!container)
        return;
    ComPtr<IConnectionPoint> point;
    if (SUCCEEDED(container->FindConnectionPoint(IID_IBitmapEvents, &point)) && point)
        point->Unadvise(cookie);
}

ComPtr<IBitmap> CImageFileBitmapLoader::LoadBitmapFile(const CString& path)
{
    ComPtr<IBitmap> bitmap;
    ComPtr<IBitmapFile> file;
    if (FAILED(CreateRuntimeObject(oztImage::CLSID_BitmapObject, bitmap)) ||
        FAILED(CreateRuntimeObject(oztImage::CLSID_BitmapFile, file)))
        return nullptr;
    const _bstr_t widePath(path.GetString());
    // S_FALSE counts as failure too: only S_OK goes on to the load.
    if (file->Open(widePath.GetBSTR()) != S_OK)
        return nullptr;
    com::Check(bitmap->Reset(0));
    // Only S_OK means that the pixels are there.
    return Load(bitmap, file, widePath.GetBSTR()) == S_OK ? bitmap : nullptr;
}

HRESULT CImageFileBitmapLoader::Load(IBitmap* bitmap, IBitmapFile* file, BSTR path)
{
    LONG frames = 0;
    LONG dataSize = 0;
    com::Check(file->GetFrameCount(&frames));
    com::Check(file->GetDataSize(&dataSize));

    // The smallest frame of a file with several (the first of equal ones):
    // such files carry their picture at several sizes, largest first.
    LONG width = 0;
    LONG height = 0;
    // A single-frame file skips the search and LoadFile reads the picture at its own size.
    if (frames > 1) {
        com::Check(file->GetWidth(&width));
        com::Check(file->GetHeight(&height));
        for (LONG i = 0; i < frames; ++i) {
            LONG w = 0;
            LONG h = 0;
            com::Check(file->GetFrameSize(i, &w, &h));
            // A frame replaces the current size only when its area is strictly smaller, so the
            // first of equal frames stays; 64-bit products keep areas such as 50000 x 50000 from
            // overflowing LONG.
            if (static_cast<LONGLONG>(w) * h < static_cast<LONGLONG>(width) * height) {
                width = w;
                height = h;
            }
        }
    }

    // Made before Advise so that its destructor disconnects the sink after the load, whether the
    // load returns or raises.
    AdviseScope events(*this, bitmap);
    // Integer division: a 100000-byte file gives 3 steps, while a file under 32768 bytes gives 0,
    // so it gets no progress and no sink.
    const LONG steps = dataSize / kBytesPerStep;
    if (steps > 0) {
        com::Check(bitmap->SetProgress(steps, reinterpret_cast<LONG_PTR>(this)));
        events.Advise();
    }
    return frames > 1 ? bitmap->LoadFileAtSize(path, width, height, 24) : bitmap->LoadFile(path, 24);
}
