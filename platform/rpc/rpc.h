// The RPC client runtime as the station calls it: string bindings, binding
// handles and the exception that a failed call raises.
//
// A binding names a protocol sequence, a network address and an endpoint.
// "ncacn_np" with an empty network address reaches the named endpoint on
// this computer through a Unix socket in the user's pipe folder; with a
// computer name it reaches that computer over TCP on the endpoint's port
// (pipe_address.h says where each lives). Calls carry connection-oriented
// DCE/RPC PDUs with NDR bodies; each binding keeps one connection, opened
// at its first call and closed when the binding and every context handle
// made on it are gone.
#pragma once

#include <exception>

#include "platform/win32/error_codes.h"
#include "platform/win32/types.h"

using RPC_STATUS = LONG;
using RPC_WSTR = WCHAR*;

inline constexpr RPC_STATUS RPC_S_OK = 0;

namespace rpc {
struct Binding;
} // namespace rpc
using RPC_BINDING_HANDLE = rpc::Binding*;

// Composes "protseq:address[endpoint,options]" (with "uuid@" in front when
// an object id is given). The delimiters @ : [ ] , and the backslash are
// escaped with a backslash inside each part, so no part can change
// another. The text is freed with RpcStringFreeW.
RPC_STATUS RpcStringBindingComposeW(const WCHAR* objectUuid, const WCHAR* protSeq, const WCHAR* networkAddress,
                                    const WCHAR* endpoint, const WCHAR* options, RPC_WSTR* stringBinding);
// Frees a text made by RpcStringBindingComposeW and sets *text to null.
RPC_STATUS RpcStringFreeW(RPC_WSTR* text);
// A binding from its text. Only "ncacn_np" is spoken
// (RPC_S_PROTSEQ_NOT_SUPPORTED for another sequence); the endpoint must be
// "\pipe\<name>" (RPC_S_INVALID_ENDPOINT_FORMAT). Nothing is connected yet.
RPC_STATUS RpcBindingFromStringBindingW(const WCHAR* stringBinding, RPC_BINDING_HANDLE* binding);
// Frees the binding and sets *binding to null; its connection closes once
// no context handle holds it.
RPC_STATUS RpcBindingFree(RPC_BINDING_HANDLE* binding);

// The time a call may take, in milliseconds, from the request being sent
// to the whole response; 0 is the process default.
inline constexpr ULONG RPC_C_OPT_CALL_TIMEOUT = 12;
RPC_STATUS RpcBindingSetOption(RPC_BINDING_HANDLE binding, ULONG option, ULONG_PTR value);

namespace rpc {

// Raised by a client stub when a call fails: the status says why (1722
// when the server cannot be reached, 1726 when the connection broke during
// the call, 1818 when the call took longer than its time-out, a fault's
// status when the server refused the call).
class RpcException : public std::exception {
public:
    explicit RpcException(RPC_STATUS status) : status_(status) {}
    RPC_STATUS Code() const noexcept { return status_; }
    const char* what() const noexcept override { return "remote procedure call failed"; }

private:
    RPC_STATUS status_;
};

// Time-outs of new bindings: connecting (name lookup, connection and the
// bind exchange) and each call, in milliseconds.
struct Timeouts {
    DWORD connect = 5000;
    DWORD call = 15000;
};
Timeouts GetDefaultTimeouts();
// For tests and tools that need shorter waits; bindings made afterwards
// take them.
void SetDefaultTimeouts(const Timeouts& timeouts);

} // namespace rpc
