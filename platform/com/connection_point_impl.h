// Connection points for the objects we implement. An object that fires
// events derives from com::ConnectionPointContainer among its interfaces
// (com::Object supplies IUnknown) and embeds one com::ConnectionPoint per
// outgoing interface, registering each in its constructor:
//
//   class Image : public com::Object<Image, IImage, com::ConnectionPointContainer> {
//       com::ConnectionPoint events_{GetUnknown(), this, IImageEvents::iid};
//   public:
//       Image() { AddConnectionPoint(&events_); }
//       void Changed() { events_.Fire<IImageEvents>([](IImageEvents* s) { s->OnChanged(); }); }
//   };
//
// A connection point shares its owner's reference count. Firing calls every
// sink connected when it starts, outside any lock, holding a reference on
// each; so a sink may unadvise itself or others, or advise new sinks, while
// it is being called. Thread-safe.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/connection_point.h"

namespace com {

class ConnectionPoint final : public IConnectionPoint {
public:
    // owner: the object's IUnknown (counts references for the point);
    // container: the object's IConnectionPointContainer; iid: the outgoing
    // interface that sinks must answer.
    ConnectionPoint(IUnknown* owner, IConnectionPointContainer* container, REFIID iid);
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    STDMETHOD(GetConnectionInterface)(IID* iid) override;
    STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** container) override;
    STDMETHOD(Advise)(IUnknown* sink, DWORD* cookie) override;
    STDMETHOD(Unadvise)(DWORD cookie) override;
    STDMETHOD(EnumConnections)(IEnumConnections** connections) override;

    const IID& Interface() const { return iid_; }
    // The sinks connected now (each the outgoing interface as IUnknown).
    std::vector<ComPtr<IUnknown>> Sinks() const;
    size_t SinkCount() const;
    // Releases every sink, for an owner that goes away.
    void DisconnectAll();

    // Calls call(Sink*) for every sink connected when firing starts.
    template <class Sink, class Call>
    void Fire(Call&& call) const
    {
        for (const auto& sink : Sinks())
            call(static_cast<Sink*>(sink.Get()));
    }

private:
    IUnknown* const owner_;
    IConnectionPointContainer* const container_;
    const IID iid_;
    mutable std::mutex mutex_;
    std::vector<std::pair<DWORD, ComPtr<IUnknown>>> sinks_;
    DWORD nextCookie_ = 1;
};

// IConnectionPointContainer over the points its object registers.
class ConnectionPointContainer : public IConnectionPointContainer {
public:
    STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** points) override;
    STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** point) override;

protected:
    ConnectionPointContainer() = default;
    ~ConnectionPointContainer() = default;
    // The point lives as long as the object; register it once.
    void AddConnectionPoint(ConnectionPoint* point) { points_.push_back(point); }

private:
    std::vector<ConnectionPoint*> points_;
};

} // namespace com
