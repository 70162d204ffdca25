// The library's archive over a COM stream, holding a reference to it.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/com/stream.h"
#include "vylimage/src/OztArchive.h"

namespace vylimage {

class COztArchiveStream : public COztArchive {
public:
    explicit COztArchiveStream(IStream* stream) : stream_(stream) {}

    // A failed stream call raises COztOleException with its HRESULT; with no
    // stream, E_NOINTERFACE.
    DWORD Read(void* buffer, DWORD count) override;
    DWORD Write(const void* buffer, DWORD count) override;
    DWORD Seek(LONG offset, DWORD origin) override;
    LONGLONG BytesLeft() override;

private:
    IStream* Stream() const;

    ComPtr<IStream> stream_;
};

} // namespace vylimage
