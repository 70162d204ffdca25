// What a client stub calls: one call through a binding or through a
// context handle, with the stub data as NDR bodies.
#pragma once

#include <memory>
#include <span>

#include "platform/rpc/association.h"
#include "platform/rpc/context_handle.h"

namespace rpc {

struct CallResult {
    Answer answer;
    // The connection the call went over, for the context handles it returns.
    std::shared_ptr<Association> association;
};

// A call through the binding's connection, opened (or opened again when the
// last one failed or the server closed it) for the interface. maxAnswer is
// the most stub data the procedure's answer can carry (Association::Call).
// RPC_S_INVALID_BINDING for a null binding; otherwise as Association::Open
// and Association::Call raise.
CallResult CallOnBinding(RPC_BINDING_HANDLE binding, const SyntaxId& interfaceId, WORD opnum,
                         std::span<const BYTE> stub, size_t maxAnswer);

// A call over the connection the handle was made on, with the process's
// call time-out. RPC_X_SS_IN_NULL_CONTEXT for an empty handle;
// RPC_S_CALL_FAILED_DNE when its connection has failed or was closed, as the
// server has then let go of the handle.
CallResult CallOnContext(const ContextHandle& handle, WORD opnum, std::span<const BYTE> stub, size_t maxAnswer);

} // namespace rpc
