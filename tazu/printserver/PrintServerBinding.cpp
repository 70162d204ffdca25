/*
 * Manages RPC bindings to the print server. One shared binding is counted by RipBindingUses, and
 * CRpcBinding objects each own a binding of their own. Each binding is made by MakeBinding: a
 * string binding is composed for the pipe and turned into a handle.
 */
#include "tazu/printserver/PrintServerBinding.h"

#include <memory>
#include <utility>

#include "platform/rpc/print_server_ndr.h"
#include "tazu/printserver/RpcErrors.h"

RPC_BINDING_HANDLE RipBinding = nullptr;
int RipBindingUses = 0;

namespace {

struct StringFree {
    // RpcStringFreeW takes the address of the pointer, so a local copy is passed.
    void operator()(RPC_WSTR text) const { RpcStringFreeW(&text); }
};

// A new binding to the print server's pipe on the computer.
RPC_BINDING_HANDLE MakeBinding(const WCHAR* computer)
{
    RPC_WSTR composed = nullptr;
    RPC_STATUS status = RpcStringBindingComposeW(nullptr, rpc::printserver::kProtSeq,
                                                 computer && *computer ? computer : nullptr,
                                                 rpc::printserver::kEndpoint, nullptr, &composed);
    if (status != RPC_S_OK)
        ThrowRpcError(status, kRpcErrorConnection);
    // Frees the composed string both on return and when the second call throws.
    const std::unique_ptr<WCHAR, StringFree> text(composed);
    RPC_BINDING_HANDLE binding = nullptr;
    status = RpcBindingFromStringBindingW(text.get(), &binding);
    if (status != RPC_S_OK)
        ThrowRpcError(status, kRpcErrorConnection);
    return binding;
}

} // namespace

void AcquireRpcBinding(const WCHAR* computer)
{
    // Once a use is counted, later acquires return at once, so the count stays at 0 or 1.
    if (RipBindingUses >= 1)
        return;
    // Binds before counting, so a throw leaves the count at 0.
    BindRpc(computer);
    ++RipBindingUses;
}

void BindRpc(const WCHAR* computer)
{
    // The new binding is made before the old one is freed; when MakeBinding throws, RipBinding
    // keeps the old one.
    RPC_BINDING_HANDLE old = std::exchange(RipBinding, MakeBinding(computer));
    if (old)
        RpcBindingFree(&old);
}

void ReleaseRpcBinding()
{
    if (RipBindingUses <= 0)
        return;
    // RpcBindingFree sets RipBinding to null, which lets the next acquire bind anew.
    if (--RipBindingUses == 0 && RipBinding)
        RpcBindingFree(&RipBinding);
}

CRpcBinding::CRpcBinding(const WCHAR* computer) : m_binding(MakeBinding(computer)) {}

CRpcBinding::~CRpcBinding()
{
    if (m_binding)
        RpcBindingFree(&m_binding);
}
