// Encoding a BitmapObject into files and streams.
#include <string_view>

#include "imagecore/BitmapObject.h"
#include "imagecore/ComCall.h"
#include "imagecore/FileOutput.h"
#include "imagecore/ImageError.h"
#include "imagecore/StreamIo.h"

namespace imagecore {

namespace {

constexpr const char16_t* kSource = u"ImageCore.BitmapObject";

} // namespace

std::vector<BYTE> BitmapObject::Encode(LONG format, LONG bitsPerPixel, LONG quality) const
{
    if (bitsPerPixel != 0 && bitsPerPixel != 24)
        throw ImageError(E_INVALIDARG, "bits per pixel");
    RequirePixels();
    EncodeOptions options;
    options.format = format;
    options.quality = quality;
    options.dpiX = dpiX_;
    options.dpiY = dpiY_;
    options.profile = &profile_;
    return EncodeImage(pixels_, options);
}

HRESULT BitmapObject::SaveFile(BSTR path, LONG format, LONG bitsPerPixel, LONG quality)
{
    return ComCall(kSource, [&]() -> HRESULT {
        if (!path || SysStringLen(path) == 0)
            return E_INVALIDARG;
        // Encoded in full before the file is touched: a format or quality
        // that cannot be written leaves an existing file as it was.
        const std::vector<BYTE> bytes = Encode(format, bitsPerPixel, quality);
        WriteFileBytes(std::u16string_view(path, SysStringLen(path)), bytes);
        return S_OK;
    });
}

HRESULT BitmapObject::Write(IStream* stream, LONG format, LONG bitsPerPixel, LONG option)
{
    if (!stream)
        return E_POINTER;
    return ComCall(kSource, [&]() -> HRESULT {
        const std::vector<BYTE> bytes = Encode(format, bitsPerPixel, option);
        WriteAll(stream, bytes);
        return S_OK;
    });
}

} // namespace imagecore
