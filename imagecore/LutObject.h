// LutObject: a look-up table of master, red, green and blue levels, with a
// mode, persisted through IPersistStream.
#pragma once

#include "imagecore/LutTable.h"
#include "imagecore/Module.h"
#include "oztImage/Lut.h"
#include "platform/com/object.h"
#include "platform/com/persist.h"

namespace imagecore {

// A COM look-up table object for ILut and IPersistStream, wrapping a LutTable and a mode. It
// starts in colour mode with identity tables and is not dirty.
class LutObject final : public com::Object<LutObject, ILut, IPersistStream> {
public:
    static HRESULT CreateObject(REFIID riid, void** object);

    STDMETHOD(GetMode)(LONG* mode) override;
    STDMETHOD(SetMode)(LONG mode) override;
    STDMETHOD(GetValues)(VARIANT* values) override;
    STDMETHOD(SetValues)(VARIANT values) override;

    STDMETHOD(GetClassID)(CLSID* clsid) override;
    STDMETHOD(IsDirty)() override;
    STDMETHOD(Load)(IStream* stream) override;
    STDMETHOD(Save)(IStream* stream, BOOL clearDirty) override;
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) override;

// Each reserved slot in the interface returns E_NOTIMPL.
#define IMAGECORE_RESERVED(n) \
    STDMETHOD(Reserved##n)() override { return E_NOTIMPL; }
    IMAGECORE_RESERVED(3)
    IMAGECORE_RESERVED(4)
    IMAGECORE_RESERVED(5)
    IMAGECORE_RESERVED(6)
    IMAGECORE_RESERVED(7)
    IMAGECORE_RESERVED(8)
    IMAGECORE_RESERVED(9)
    IMAGECORE_RESERVED(12)
    IMAGECORE_RESERVED(13)
    IMAGECORE_RESERVED(14)
    IMAGECORE_RESERVED(15)
    IMAGECORE_RESERVED(16)
    IMAGECORE_RESERVED(17)
    IMAGECORE_RESERVED(18)
    IMAGECORE_RESERVED(19)
#undef IMAGECORE_RESERVED

private:
    ModuleLock moduleLock_;
    // Only colour and master modes are ever stored here.
    LONG mode_ = oztImage::kLutModeColour;
    LutTable table_ = LutTable::Identity();
    // Set by SetMode and SetValues; cleared by Load, and by Save when asked.
    bool dirty_ = false;
};

} // namespace imagecore
