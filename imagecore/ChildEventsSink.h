// The sink a container connects to the IImageEvents of the elements placed
// in it. It holds no reference on the container (the elements' connection
// points hold one on the sink), so container and children do not keep each
// other alive; the container detaches it when it goes.
#pragma once

#include <functional>

#include "oztImage/Image.h"
#include "platform/com/com_ptr.h"
#include "platform/com/object.h"

namespace imagecore {

class ChildEventsSink final : public com::Object<ChildEventsSink, IImageEvents> {
public:
    explicit ChildEventsSink(std::function<void()> changed) : changed_(std::move(changed)) {}

    // After this the sink passes nothing on.
    void Detach() { changed_ = nullptr; }

    STDMETHOD(OnChanged)(IImage*) override;
    STDMETHOD(OnReserved)(void*) override { return S_OK; }
    STDMETHOD(OnLoaded)(IImage*) override { return S_OK; }

    // Connects the sink to an element's events; 0 when the element offers
    // none (elements need not).
    DWORD Connect(IUnknown* element);
    static void Disconnect(IUnknown* element, DWORD cookie);

private:
    std::function<void()> changed_;
};

} // namespace imagecore
