/*
 * Answers questions about an image file through COM-style getters. Open reads the file's image
 * info, checks that the file is complete and records its byte size, and the getters then hand back
 * those stored values. The getters go through Answer, or in GetFrameSize through the same checks:
 * a null out pointer gives E_POINTER, and kNoImage comes back until an Open has succeeded. A
 * failed Open clears open_, so values from an earlier file are no longer answered.
 */
#include "imagecore/BitmapFileObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "imagecore/ComCall.h"
#include "imagecore/ImageCompleteness.h"
#include "imagecore/ImageErrors.h"

namespace imagecore {

namespace {

constexpr const char16_t* kSource = u"ImageCore.BitmapFile";

// Rounds to the nearest whole dpi and clamps to 0..32767: 299.6 gives 300, 40000 gives 32767, and
// a negative value gives 0.
SHORT DpiAsShort(double dpi)
{
    return static_cast<SHORT>(std::clamp<double>(std::lround(dpi), 0, std::numeric_limits<SHORT>::max()));
}

} // namespace

HRESULT BitmapFile::CreateObject(REFIID riid, void** object)
{
    return CreateInstance(riid, object);
}

// The out pointer is checked before open_, so a null pointer gives E_POINTER even when no file is
// open.
template <class Value>
HRESULT BitmapFile::Answer(Value* out, Value value) const
{
    if (!out)
        return E_POINTER;
    if (!open_)
        return kNoImage;
    *out = value;
    return S_OK;
}

HRESULT BitmapFile::Open(BSTR path)
{
    return ComCall(kSource, [&]() -> HRESULT {
        // Cleared first, so any failure below leaves the object with no image, even after an
        // earlier Open succeeded.
        open_ = false;
        if (!path || SysStringLen(path) == 0)
            return E_INVALIDARG;
        FileSource file;
        const HRESULT opened = file.Open(std::u16string_view(path, SysStringLen(path)));
        if (FAILED(opened))
            return opened;
        info_ = ReadImageInfo(file);
        // A file cut short is refused here, where it is cheap to tell, and
        // not first when its page is printed.
        CheckImageComplete(file);
        fileBytes_ = file.Size();
        // Set last, only once info_ and fileBytes_ both hold this file's values.
        open_ = true;
        return S_OK;
    });
}

HRESULT BitmapFile::GetFormat(LONG* format)
{
    return Answer(format, info_.format);
}

HRESULT BitmapFile::GetWidth(LONG* width)
{
    return Answer(width, info_.width);
}

HRESULT BitmapFile::GetHeight(LONG* height)
{
    return Answer(height, info_.height);
}

HRESULT BitmapFile::GetDataSize(LONG* bytes)
{
    // Sizes beyond LONG are capped: a 3 GiB file reports 2147483647.
    return Answer(bytes, static_cast<LONG>(std::min<std::uint64_t>(fileBytes_, std::numeric_limits<LONG>::max())));
}

HRESULT BitmapFile::GetXResolution(SHORT* dpi)
{
    return Answer(dpi, DpiAsShort(info_.dpiX));
}

HRESULT BitmapFile::GetYResolution(SHORT* dpi)
{
    return Answer(dpi, DpiAsShort(info_.dpiY));
}

HRESULT BitmapFile::GetFrameCount(LONG* count)
{
    return Answer(count, static_cast<LONG>(info_.frames.size()));
}

HRESULT BitmapFile::GetFrameSize(LONG index, LONG* width, LONG* height)
{
    if (!width || !height)
        return E_POINTER;
    if (!open_)
        return kNoImage;
    // The out pointers are checked first, then the index: with one frame only index 0 is answered,
    // and -1 or 1 give E_INVALIDARG.
    if (index < 0 || static_cast<std::size_t>(index) >= info_.frames.size())
        return E_INVALIDARG;
    *width = info_.frames[static_cast<std::size_t>(index)].width;
    *height = info_.frames[static_cast<std::size_t>(index)].height;
    return S_OK;
}

} // namespace imagecore
