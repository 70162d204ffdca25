// The client stubs of the print server's interface (print_server_ndr.h).
// Each raises rpc::RpcException when the call fails and otherwise returns
// the server's status.
#pragma once

#include <vector>

#include "platform/rpc/context_handle.h"
#include "platform/rpc/print_server_ndr.h"

namespace rpc::printserver {

// An open connection to the print server.
using ConnectionHandle = ContextHandle;

// The settings block as the server sent it.
struct SettingsBlock {
    std::vector<BYTE> data;
};

SHORT Ping(RPC_BINDING_HANDLE binding);
// Null names or a null handle pointer: RPC_X_NULL_REF_POINTER, before
// anything is sent. The handle takes what the server returns (empty when it
// opened nothing).
SHORT OpenSession(RPC_BINDING_HANDLE binding, const char* computer, const char* user, ConnectionHandle* handle);
// Goes over the handle's connection; an empty handle raises
// RPC_X_SS_IN_NULL_CONTEXT before anything is sent. The handle takes what the
// server returns: emptied when it was closed.
SHORT CloseSession(ConnectionHandle* handle);
// An empty handle raises RPC_X_SS_IN_NULL_CONTEXT before anything is sent;
// the block is changed only when the call succeeds. An answer carrying a
// block of more than maxBlockBytes raises RPC_X_BAD_STUB_DATA, read no
// further than the limit.
SHORT GetPrintSettings(const ConnectionHandle& handle, SettingsBlock* block, size_t maxBlockBytes);

} // namespace rpc::printserver
