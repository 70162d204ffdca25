#include "tazu/rip/ImageFileBitmap.h"

#include <utility>

#include "Almek/FileHelpers.h"
#include "oztImage/BitmapFile.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/bstr_t.h"
#include "platform/com/error_info.h"
#include "platform/win32/error_codes.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/rip/ImageFileBitmapLoader.h"
#include "tazu/rip/RuntimeObject.h"

namespace {

// Files that state no resolution are taken to be at the print resolution.
constexpr LONG kDefaultResolution = 300;

LONG ResolutionOrDefault(LONG dpi)
{
    return dpi == 0 ? kDefaultResolution : dpi;
}

struct BitmapFileFacts {
    LONG width = 0;
    LONG height = 0;
    SHORT xResolution = 0;
    SHORT yResolution = 0;
    LONG format = 0;
};

// What the runtime's failure hr to open a file says of the file, with the
// description it left: nothing for a failure that may pass (reading,
// memory).
CString RefusalOf(HRESULT hr)
{
    const WCHAR* what = nullptr;
    if (hr == HRESULT_FROM_WIN32(ERROR_INVALID_DATA))
        what = u"not a complete image";
    else if (hr == HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED))
        what = u"not an image the station reads";
    else if (hr == HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY))
        what = u"an image too large to print";
    if (!what)
        return {};
    CString refusal(what);
    ComPtr<IErrorInfo> info;
    BSTR description = nullptr;
    if (GetErrorInfo(0, &info) == S_OK && info && SUCCEEDED(info->GetDescription(&description))) {
        const _bstr_t text(description, false);
        if (text.length() > 0)
            refusal += u": " + CString(static_cast<const WCHAR*>(text));
    }
    return refusal;
}

// The description of the file, or false when the runtime does not read it
// (with the refusal when it refused the file).
bool ReadBitmapFile(const CString& path, BitmapFileFacts& facts, CString& refusal)
{
    ComPtr<IBitmapFile> file;
    if (FAILED(CreateRuntimeObject(oztImage::CLSID_BitmapFile, file)))
        return false;
    const _bstr_t widePath(path.GetString());
    // The error information read after a failure is then this call's own.
    SetErrorInfo(0, nullptr);
    if (const HRESULT hr = file->Open(widePath.GetBSTR()); hr != S_OK) {
        refusal = RefusalOf(hr);
        return false;
    }
    return SUCCEEDED(file->GetWidth(&facts.width)) && SUCCEEDED(file->GetHeight(&facts.height)) &&
           SUCCEEDED(file->GetXResolution(&facts.xResolution)) &&
           SUCCEEDED(file->GetYResolution(&facts.yResolution)) && SUCCEEDED(file->GetFormat(&facts.format));
}

} // namespace

CImageFileBitmap::CImageFileBitmap(std::shared_ptr<CImageSource> source, CString name, LONG width, LONG height,
                                   LONG xResolution, LONG yResolution, LONG format)
    : CImageFile(std::move(source), std::move(name)), width_(width), height_(height),
      xResolution_(ResolutionOrDefault(xResolution)), yResolution_(ResolutionOrDefault(yResolution)), format_(format)
{
}

ComPtr<IBitmap> CImageFileBitmap::GetBitmap()
{
    const std::shared_ptr<CImageSource> source = GetSource();
    if (!source)
        return nullptr;
    CImageFileBitmapLoader loader(this);
    return loader.LoadBitmapFile(source->GetCurrentPath());
}

BitmapFileItem OpenBitmapFile(const CString& path)
{
    try {
        BitmapFileFacts facts;
        BitmapFileItem refused;
        if (!ReadBitmapFile(path, facts, refused.refusal))
            return refused;
        BitmapFileItem result;
        result.source = std::make_shared<CImageSource>(path.GetString());
        result.item = std::make_shared<CImageFileBitmap>(result.source, GetPathFileName(path), facts.width,
                                                         facts.height, facts.xResolution, facts.yResolution,
                                                         facts.format);
        return result;
    } catch (...) {
        // Not a page: the hot-folder task passes the file by.
        return {};
    }
}
