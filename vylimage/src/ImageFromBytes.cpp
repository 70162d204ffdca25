/*
 * Wraps a byte record in a memory stream and hands it to the image's IImagePersistStream Load. The
 * size check keeps the length within the ULONG the memory stream takes. Each failing step returns
 * its own HRESULT unchanged.
 */
#include "vylimage/src/ImageFromBytes.h"

#include <limits>

#include "oztImage/ImagePersistStream.h"
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"

namespace vylimage {

HRESULT LoadImageFromBytes(IUnknown* image, std::span<const BYTE> record)
{
    if (!image)
        return E_POINTER;
    if (record.size() > std::numeric_limits<ULONG>::max())
        return E_INVALIDARG;
    ComPtr<IImagePersistStream> persist;
    HRESULT hr = image->QueryInterface(IID_IImagePersistStream, persist.AsVoid());
    if (FAILED(hr))
        return hr;
    ComPtr<IStream> stream;
    hr = CreateMemoryStreamOnBytes(record.data(), static_cast<ULONG>(record.size()), &stream);
    if (FAILED(hr))
        return hr;
    return persist->Load(stream.Get());
}

} // namespace vylimage
