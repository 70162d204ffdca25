// The persisted form of a BitmapObject (IPersistStream). Little-endian:
//   WORD   schema 0x0100 (readers accept 0x01xx)
//   LONG   dots per inch across, LONG dots per inch down (0: not known)
//   DWORD  ICC profile length n, then n bytes (0: no profile)
//   DWORD  format code of the image that follows (0: an empty bitmap)
//   DWORD  image length m, then m bytes: a complete image file
// Written with format 4 (PNG), so that nothing is lost; read in any format
// the runtime reads.
#include <cstring>

#include "imagecore/BitmapObject.h"
#include "imagecore/ComCall.h"
#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/StreamIo.h"
#include "oztImage/BitmapFormats.h"
#include "oztImage/RuntimeClasses.h"

namespace imagecore {

namespace {

constexpr const char16_t* kSource = u"ImageCore.BitmapObject";
constexpr WORD kSchema = 0x0100;
// The largest image payload read: a PNG of the largest bitmap allowed
// (2^28 pixels at 3 bytes) with room for the format's overhead.
constexpr std::uint64_t kMaxPayloadBytes = std::uint64_t{1} << 30;

} // namespace

HRESULT BitmapObject::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = oztImage::CLSID_BitmapObject;
    return S_OK;
}

HRESULT BitmapObject::IsDirty()
{
    return dirty_ ? S_OK : S_FALSE;
}

HRESULT BitmapObject::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_POINTER;
    return ComCall(kSource, [&]() -> HRESULT {
        std::vector<BYTE> image;
        if (!pixels_.Empty())
            image = Encode(oztImage::kBitmapFormatPng, 0, 0);
        FieldWriter out;
        out.Word(kSchema);
        out.Long(dpiX_);
        out.Long(dpiY_);
        out.Dword(static_cast<DWORD>(profile_.size()));
        out.Bytes(profile_);
        out.Dword(image.empty() ? 0 : static_cast<DWORD>(oztImage::kBitmapFormatPng));
        out.Dword(static_cast<DWORD>(image.size()));
        WriteAll(stream, out.Data());
        WriteAll(stream, image);
        if (clearDirty)
            dirty_ = false;
        return S_OK;
    });
}

HRESULT BitmapObject::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    return ComCall(kSource, [&]() -> HRESULT {
        FieldReader in(stream);
        if ((in.Word() >> 8) != (kSchema >> 8))
            throw ImageError(kBadImageData, "unknown bitmap schema");
        const LONG dpiX = in.Long();
        const LONG dpiY = in.Long();
        std::vector<BYTE> profile = ReadPayload(stream, in.Dword(), kMaxProfileBytes);
        const DWORD format = in.Dword();
        const std::vector<BYTE> image = ReadPayload(stream, in.Dword(), kMaxPayloadBytes);
        if ((format == 0) != image.empty())
            throw ImageError(kBadImageData, "bitmap payload without format");
        if (!profile.empty() && !IsPlausibleIccProfile(profile.data(), profile.size()))
            throw ImageError(kBadImageData, "bitmap profile is not ICC data");

        DecodedImage decoded;
        if (!image.empty()) {
            MemorySource source(image);
            decoded = DecodeImage(source, {});
        }
        Take(std::move(decoded));
        dpiX_ = dpiX > 0 && dpiX <= 65535 ? dpiX : 0;
        dpiY_ = dpiY > 0 && dpiY <= 65535 ? dpiY : 0;
        profile_ = std::move(profile);
        dirty_ = false;
        return S_OK;
    });
}

HRESULT BitmapObject::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    // The image is compressed when saved; its size is not known before.
    return E_NOTIMPL;
}

} // namespace imagecore
