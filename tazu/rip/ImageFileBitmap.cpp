#include "tazu/rip/ImageFileBitmap.h"

#include <utility>

#include "Almek/FileHelpers.h"
#include "oztImage/BitmapFile.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/bstr_t.h"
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

// The description of the file, or false when the runtime does not read it.
bool ReadBitmapFile(const CString& path, BitmapFileFacts& facts)
{
    ComPtr<IBitmapFile> file;
    if (FAILED(CreateRuntimeObject(oztImage::CLSID_BitmapFile, file)))
        return false;
    const _bstr_t widePath(path.GetString());
    if (file->Open(widePath.GetBSTR()) != S_OK)
        return false;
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
        if (!ReadBitmapFile(path, facts))
            return {};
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
