// BitmapFile: a bitmap file's description (size, resolution, frames)
// read from its header, without decoding its pixels. The file is not kept
// open.
#pragma once

#include <cstdint>

#include "imagecore/ImageCodec.h"
#include "imagecore/Module.h"
#include "oztImage/BitmapFile.h"
#include "platform/com/object.h"

namespace imagecore {

// The class hands itself to com::Object as the first template argument, and that base supplies the
// IBitmapFile plumbing; it is final, so nothing derives from it.
class BitmapFile final : public com::Object<BitmapFile, IBitmapFile> {
public:
    static HRESULT CreateObject(REFIID riid, void** object);

    STDMETHOD(Open)(BSTR path) override;
    STDMETHOD(GetFormat)(LONG* format) override;
    STDMETHOD(GetWidth)(LONG* width) override;
    STDMETHOD(GetHeight)(LONG* height) override;
    STDMETHOD(GetDataSize)(LONG* bytes) override;
    STDMETHOD(GetXResolution)(SHORT* dpi) override;
    STDMETHOD(GetYResolution)(SHORT* dpi) override;
    STDMETHOD(GetFrameCount)(LONG* count) override;
    STDMETHOD(GetFrameSize)(LONG index, LONG* width, LONG* height) override;

    // Each reserved slot answers E_NOTIMPL and touches no state, so a caller that reaches one gets
    // a failure code back.
    STDMETHOD(Reserved5)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved9)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved12)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved13)() override { return E_NOTIMPL; }

private:
    template <class Value>
    HRESULT Answer(Value* out, Value value) const;

    ModuleLock moduleLock_;
    // Every new object starts with this false, before any call to Open.
    bool open_ = false;
    ImageInfo info_;
    // Starts at zero, like open_, until a file has been opened.
    std::uint64_t fileBytes_ = 0;
};

} // namespace imagecore
