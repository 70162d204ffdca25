// Texts of the print-server client's failures. Every failure of a call
// becomes a std::exception with one of them.
#pragma once

#include "platform/rpc/rpc.h"

// Who failed, for the explanation chosen: the setup dialog's ping, opening
// a connection, or a call on an open connection (closing it, fetching the
// settings) and the making of a binding.
enum RpcErrorKind : int {
    kRpcErrorPing = 0,
    kRpcErrorOpen = 1,
    kRpcErrorConnection = 2,
};

// Throws a std::exception with an explanation of the status when there is
// one for the kind (a computer name that is possibly wrong, a server not
// running, a connection lost, access denied), else with "RPC Error (%d): "
// and the system's text of the status.
[[noreturn]] void ThrowRpcError(RPC_STATUS status, int kind);
// Throws a std::exception with "Error (%d)." of a status the server
// returned.
[[noreturn]] void ThrowRpcResultError(long status);
