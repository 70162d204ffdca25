/*
 * Implements connection points that keep their sinks as cookie and interface pairs under a mutex,
 * and a container that lists its points. A point passes AddRef and Release to its owner, so every
 * reference handed out for a point or container keeps the owning object alive. Enumerators are
 * built over a copy of the current list taken under the lock, so later Advise or Unadvise calls do
 * not change what they yield.
 */
#include "platform/com/connection_point_impl.h"

#include <algorithm>
#include <new>

#include "platform/com/snapshot_enumerator.h"

namespace com {
namespace {

using Connection = std::pair<DWORD, ComPtr<IUnknown>>;

struct ConnectionTraits {
    // The enumerator hands each CONNECTDATA to its caller, who releases pUnk, so a reference is
    // added for it here.
    static CONNECTDATA Copy(const Connection& c)
    {
        c.second->AddRef();
        return CONNECTDATA{c.second.Get(), c.first};
    }
};

struct PointTraits {
    // The same rule applies to the points handed out by IEnumConnectionPoints.
    static IConnectionPoint* Copy(const ComPtr<IConnectionPoint>& p)
    {
        p->AddRef();
        return p.Get();
    }
};

using ConnectionEnumerator = SnapshotEnumerator<IEnumConnections, Connection, CONNECTDATA, ConnectionTraits>;
using PointEnumerator =
    SnapshotEnumerator<IEnumConnectionPoints, ComPtr<IConnectionPoint>, IConnectionPoint*, PointTraits>;

} // namespace

ConnectionPoint::ConnectionPoint(IUnknown* owner, IConnectionPointContainer* container, REFIID iid)
    : owner_(owner), container_(container), iid_(iid)
{
}

ConnectionPoint::~ConnectionPoint() = default;

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // Only the point's own interfaces answer here; other interfaces of the owner are not reached
    // through it.
    if (riid != IID_IUnknown && riid != IID_IConnectionPoint) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

ULONG ConnectionPoint::AddRef() { return owner_->AddRef(); }
ULONG ConnectionPoint::Release() { return owner_->Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    container_->AddRef();
    *container = container_;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    void* outgoing = nullptr;
    if (FAILED(sink->QueryInterface(iid_, &outgoing)) || !outgoing)
        return CONNECT_E_CANNOTCONNECT;
    // The outgoing interface starts with IUnknown's slots.
    auto connected = ComPtr<IUnknown>::Adopt(static_cast<IUnknown*>(outgoing));
    try {
        std::lock_guard lock(mutex_);
        sinks_.emplace_back(nextCookie_, std::move(connected));
        *cookie = nextCookie_++;
        // After cookie 0xFFFFFFFF the counter wraps to 0 and is moved to 1, so 0 is never issued.
        if (nextCookie_ == 0)
            nextCookie_ = 1;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    // Declared outside the locked block so the moved reference outlives the lock_guard.
    ComPtr<IUnknown> released;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(sinks_.begin(), sinks_.end(), [cookie](const Connection& c) { return c.first == cookie; });
        if (it == sinks_.end())
            return CONNECT_E_NOCONNECTION;
        released = std::move(it->second);
        sinks_.erase(it);
    }
    // Released outside the lock: the sink's last release may call back.
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections)
{
    if (!connections)
        return E_POINTER;
    *connections = nullptr;
    try {
        std::shared_ptr<const std::vector<Connection>> items;
        {
            std::lock_guard lock(mutex_);
            // Copying sinks_ adds a reference on every sink, so the enumerator's items stay valid
            // after Unadvise.
            items = std::make_shared<const std::vector<Connection>>(sinks_);
        }
        return ConnectionEnumerator::CreateInstance(IID_IEnumConnections, reinterpret_cast<void**>(connections),
                                                    std::move(items));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

std::vector<ComPtr<IUnknown>> ConnectionPoint::Sinks() const
{
    // Each copied ComPtr holds its own reference, which lets Fire call the sinks after the lock is
    // gone.
    std::vector<ComPtr<IUnknown>> sinks;
    std::lock_guard lock(mutex_);
    sinks.reserve(sinks_.size());
    for (const auto& connection : sinks_)
        sinks.push_back(connection.second);
    return sinks;
}

size_t ConnectionPoint::SinkCount() const
{
    std::lock_guard lock(mutex_);
    return sinks_.size();
}

void ConnectionPoint::DisconnectAll()
{
    // Declared before the lock_guard, so it is destroyed after the mutex is released and the sinks
    // are released outside the lock.
    std::vector<Connection> released;
    std::lock_guard lock(mutex_);
    released.swap(sinks_);
}

HRESULT ConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    if (!points)
        return E_POINTER;
    *points = nullptr;
    try {
        auto items = std::make_shared<std::vector<ComPtr<IConnectionPoint>>>();
        // Each ComPtr adds a reference, which counts on the owner through the point's AddRef.
        for (ConnectionPoint* point : points_)
            items->emplace_back(point);
        return PointEnumerator::CreateInstance(IID_IEnumConnectionPoints, reinterpret_cast<void**>(points),
                                               std::shared_ptr<const std::vector<ComPtr<IConnectionPoint>>>(items));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ConnectionPointContainer::FindConnectionPoint(REFIID riid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    for (ConnectionPoint* candidate : points_) {
        // The first point registered for riid is returned.
        if (candidate->Interface() == riid) {
            candidate->AddRef();
            *point = candidate;
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

} // namespace com
