// Client context handles: the server's 20-byte token for a state it keeps
// (attributes and a UUID), tied to the connection it was made on. Calls
// through a handle go over that connection and no other, since the server
// knows the handle on it alone.
#pragma once

#include <memory>

#include "platform/com/guid.h"
#include "platform/rpc/rpc.h"

namespace rpc {

class Association;

struct WireContextHandle {
    DWORD attributes = 0;
    GUID uuid{};
    // The all-zero form: no handle.
    bool IsNull() const { return attributes == 0 && uuid == GUID_NULL; }
    friend bool operator==(const WireContextHandle&, const WireContextHandle&) = default;
};

class ContextHandle {
public:
    ContextHandle() = default;

    explicit operator bool() const { return state_ != nullptr; }
    // The all-zero form when empty.
    WireContextHandle Wire() const;
    std::shared_ptr<Association> Connection() const;

    // Takes what the server sent back for the handle: the all-zero form
    // empties it, any other makes it (or keeps it) a handle on association.
    void Update(const WireContextHandle& wire, std::shared_ptr<Association> association);
    void Reset() { state_.reset(); }

private:
    struct State {
        WireContextHandle wire;
        std::shared_ptr<Association> association;
    };
    std::shared_ptr<const State> state_;
};

} // namespace rpc
