/*
 * Print-server calls wrapped so that failures become the station's error texts. Checked runs a
 * call that returns a SHORT status. It maps an rpc::RpcException to ThrowRpcError with the
 * caller's kind, and a non-zero status to ThrowRpcResultError. Only OpenSession uses the shared
 * RipBinding; the other calls use the binding or handle they are given.
 */
#include "tazu/printserver/PrintServerClient.h"

#include "tazu/printserver/PrintServerBinding.h"
#include "tazu/printserver/RpcErrors.h"

namespace {

// Runs a call, turning a failed call into the text of its kind and a
// status other than 0 into "Error (%d).".
template <class Call>
void Checked(int kind, Call call)
{
    SHORT status = 0;
    try {
        // The status stays 0 when the call throws, so the status check raises nothing for a failed
        // call.
        status = call();
    } catch (const rpc::RpcException& e) {
        ThrowRpcError(e.Code(), kind);
    }
    if (status != 0)
        ThrowRpcResultError(status);
}

} // namespace

SHORT OpenSession(const char* computer, const char* user, ConnectionHandle* handle)
{
    // RipBinding must already have been bound by AcquireRpcBinding or BindRpc.
    return rpc::printserver::OpenSession(RipBinding, computer, user, handle);
}

void PingPrintServer(RPC_BINDING_HANDLE binding)
{
    Checked(kRpcErrorPing, [&] { return rpc::printserver::Ping(binding); });
}

ConnectionHandle OpenPrintServerSession(const char* computer, const char* user)
{
    ConnectionHandle handle;
    // The lambda captures by reference, so the call fills this handle directly.
    Checked(kRpcErrorOpen, [&] { return OpenSession(computer, user, &handle); });
    return handle;
}

void ClosePrintServerSession(ConnectionHandle& handle)
{
    Checked(kRpcErrorConnection, [&] { return CloseSession(&handle); });
}

SettingsBlock FetchPrintSettings(const ConnectionHandle& handle)
{
    SettingsBlock block;
    // The byte limit goes with the call, so an oversized answer fails inside it and reaches
    // ThrowRpcError with kind 2.
    Checked(kRpcErrorConnection, [&] { return GetPrintSettings(handle, &block, kMaxSettingsBlockBytes); });
    return block;
}
