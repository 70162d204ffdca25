// DisplayList: render items in the order they were added, which is the
// order their elements are drawn in.
#pragma once

#include <vector>

#include "imagecore/Module.h"
#include "oztImage/DisplayList.h"
#include "platform/com/com_ptr.h"
#include "platform/com/object.h"

namespace imagecore {

class DisplayList final : public com::Object<DisplayList, IDisplayList> {
public:
    static HRESULT CreateObject(REFIID riid, void** object);

    STDMETHOD(GetCount)(LONG* count) override;
    STDMETHOD(Add)(IRenderItem* item) override;
    // The index is any integer VARIANT (VT_I4 as callers pass it);
    // DISP_E_BADINDEX outside 0 .. count - 1.
    STDMETHOD(GetItem)(VARIANT index, IUnknown** item) override;

    STDMETHOD(Reserved4)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved6)() override { return E_NOTIMPL; }

private:
    ModuleLock moduleLock_;
    std::vector<ComPtr<IRenderItem>> items_;
};

} // namespace imagecore
