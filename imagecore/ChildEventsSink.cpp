/*
 * Connects the sink to an element's events through the element's IConnectionPointContainer. The
 * cookie that Connect returns must be passed to Disconnect, and 0 means nothing was connected.
 */
#include "imagecore/ChildEventsSink.h"

#include "platform/com/connection_point.h"

namespace imagecore {

namespace {

// Returns null when the element has no connection-point container. The result of
// FindConnectionPoint is not checked.
ComPtr<IConnectionPoint> EventsPoint(IUnknown* element)
{
    ComQIPtr<IConnectionPointContainer> container(element);
    ComPtr<IConnectionPoint> point;
    if (container)
        container->FindConnectionPoint(IID_IImageEvents, &point);
    return point;
}

} // namespace

HRESULT ChildEventsSink::OnChanged(IImage*)
{
    // Exceptions are caught here so that none leaves the COM method; the element always gets S_OK
    // back.
    try {
        if (changed_)
            changed_();
    } catch (...) {
        // The container could not pass the change on; the child's change
        // itself stands.
    }
    return S_OK;
}

DWORD ChildEventsSink::Connect(IUnknown* element)
{
    const ComPtr<IConnectionPoint> point = EventsPoint(element);
    DWORD cookie = 0;
    if (point && FAILED(point->Advise(static_cast<IImageEvents*>(this), &cookie)))
        cookie = 0;
    return cookie;
}

void ChildEventsSink::Disconnect(IUnknown* element, DWORD cookie)
{
    if (cookie == 0)
        return;
    if (const ComPtr<IConnectionPoint> point = EventsPoint(element))
        point->Unadvise(cookie);
}

} // namespace imagecore
