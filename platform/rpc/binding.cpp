// Binding handles and the calls made through them.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/com/guid_text.h"
#include "platform/rpc/call_cancel.h"
#include "platform/rpc/client_call.h"
#include "platform/rpc/string_binding.h"

namespace rpc {

// What RpcBindingFromStringBindingW allocates, RPC_BINDING_HANDLE points to and RpcBindingFree
// deletes. It holds the resolved parts of the string binding and the connection cached for the
// calls made through it.
struct Binding {
    std::u16string networkAddress;
    std::string pipeName;
    std::optional<GUID> object;
    // Guards callTimeout and association. The address fields and object are set before the handle
    // is returned and only read afterwards.
    std::mutex mutex;
    // Under the mutex: a call on one thread may meet a new option set on
    // another.
    DWORD callTimeout = 0; // 0: the process default
    // The connection the last call used. CallOnBinding replaces it when it is for another
    // interface, has failed or was closed by the server. Calls and context handles hold their own
    // shared copies, so replacing it here does not take it from them.
    std::shared_ptr<Association> association;
};

namespace {

// Process-wide defaults: each call reads a copy under this mutex, so a later SetDefaultTimeouts
// does not change a call already under way.
std::mutex gTimeoutsMutex;
Timeouts gTimeouts;

constexpr std::u16string_view kPipeProtSeq = u"ncacn_np";

// A null pointer becomes an empty view, so an absent part of a string binding composes as empty.
std::u16string_view View(const WCHAR* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

// A copy in memory that RpcStringFreeW frees.
RPC_WSTR CopyText(const std::u16string& text)
{
    // malloc, not new, because RpcStringFreeW releases it with std::free. The size counts the
    // terminator: "ab" takes 3 WCHARs, 6 bytes.
    auto* copy = static_cast<RPC_WSTR>(std::malloc((text.size() + 1) * sizeof(WCHAR)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return copy;
}

} // namespace

Timeouts GetDefaultTimeouts()
{
    std::lock_guard lock(gTimeoutsMutex);
    return gTimeouts;
}

void SetDefaultTimeouts(const Timeouts& timeouts)
{
    std::lock_guard lock(gTimeoutsMutex);
    gTimeouts = timeouts;
}

CallResult CallOnBinding(RPC_BINDING_HANDLE binding, const SyntaxId& interfaceId, WORD opnum,
                         std::span<const BYTE> stub, size_t maxAnswer)
{
    if (!binding)
        throw RpcException(RPC_S_INVALID_BINDING);
    // The connection made for it is part of the call.
    const CallUnderWay call;
    const Timeouts timeouts = GetDefaultTimeouts();
    std::shared_ptr<Association> association;
    DWORD callTimeout = 0;
    {
        std::lock_guard lock(binding->mutex);
        // A binding time-out of 0 falls back to the process default: a binding set to 5000 waits
        // 5000 ms, an unset one waits timeouts.call.
        callTimeout = binding->callTimeout ? binding->callTimeout : timeouts.call;
        association = binding->association;
        // Opening happens under the binding's mutex, so two threads calling through one binding
        // share a single new connection instead of each opening one. The reset comes first so that
        // a failed resolve or Open leaves no stale connection behind.
        if (!association || association->Interface() != interfaceId || !association->IsUsable()) {
            binding->association.reset();
            PipeAddress address;
            if (const RPC_STATUS status = ResolvePipeAddress(binding->networkAddress, binding->pipeName, address))
                throw RpcException(status);
            association = Association::Open(address, interfaceId, timeouts.connect);
            binding->association = association;
        }
    }
    // The call runs outside the binding's mutex, so a slow answer does not hold up
    // RpcBindingSetOption or other callers. The local shared pointer keeps the connection alive
    // even if another thread replaces binding->association meanwhile.
    Answer answer = association->Call(opnum, binding->object, stub, callTimeout, maxAnswer);
    // The association goes back with the answer so that context handles returned by the call are
    // tied to this connection.
    return {std::move(answer), std::move(association)};
}

CallResult CallOnContext(const ContextHandle& handle, WORD opnum, std::span<const BYTE> stub, size_t maxAnswer)
{
    if (!handle)
        throw RpcException(RPC_X_SS_IN_NULL_CONTEXT);
    const CallUnderWay call;
    // No new connection is made here: the server knows the handle only on the connection it was
    // made on.
    std::shared_ptr<Association> association = handle.Connection();
    if (!association || !association->IsUsable())
        throw RpcException(RPC_S_CALL_FAILED_DNE);
    // No object UUID and the process default time-out, since a context handle carries no binding
    // options.
    Answer answer = association->Call(opnum, std::nullopt, stub, GetDefaultTimeouts().call, maxAnswer);
    return {std::move(answer), std::move(association)};
}

} // namespace rpc

RPC_STATUS RpcStringBindingComposeW(const WCHAR* objectUuid, const WCHAR* protSeq, const WCHAR* networkAddress,
                                    const WCHAR* endpoint, const WCHAR* options, RPC_WSTR* stringBinding)
{
    if (!stringBinding)
        return ERROR_INVALID_PARAMETER;
    rpc::StringBindingParts parts;
    parts.objectUuid = rpc::View(objectUuid);
    parts.protSeq = rpc::View(protSeq);
    parts.networkAddress = rpc::View(networkAddress);
    parts.endpoint = rpc::View(endpoint);
    parts.options = rpc::View(options);
    *stringBinding = rpc::CopyText(rpc::ComposeStringBinding(parts));
    // A failed allocation leaves *stringBinding null and reports RPC_S_OUT_OF_RESOURCES.
    return *stringBinding ? RPC_S_OK : static_cast<RPC_STATUS>(RPC_S_OUT_OF_RESOURCES);
}

RPC_STATUS RpcStringFreeW(RPC_WSTR* text)
{
    if (!text)
        return ERROR_INVALID_PARAMETER;
    // std::free(nullptr) does nothing, so freeing a string this function has already nulled is
    // harmless.
    std::free(*text);
    *text = nullptr;
    return RPC_S_OK;
}

RPC_STATUS RpcBindingFromStringBindingW(const WCHAR* stringBinding, RPC_BINDING_HANDLE* binding)
{
    if (!binding)
        return ERROR_INVALID_PARAMETER;
    *binding = nullptr;
    rpc::StringBindingParts parts;
    if (const RPC_STATUS status = rpc::ParseStringBinding(rpc::View(stringBinding), parts))
        return status;
    // Only named pipes are served; any other protocol sequence is refused here, before anything is
    // allocated.
    if (parts.protSeq != rpc::kPipeProtSeq)
        return RPC_S_PROTSEQ_NOT_SUPPORTED;
    auto made = std::make_unique<rpc::Binding>();
    if (!parts.objectUuid.empty()) {
        GUID object{};
        // The object UUID comes without braces in a string binding, and com::ParseGuid is given
        // the braced form.
        if (!com::ParseGuid(u"{" + parts.objectUuid + u"}", object))
            return RPC_S_INVALID_STRING_UUID;
        made->object = object;
    }
    if (const RPC_STATUS status = rpc::PipeNameOfEndpoint(parts.endpoint, made->pipeName))
        return status;
    made->networkAddress = std::move(parts.networkAddress);
    *binding = made.release();
    return RPC_S_OK;
}

RPC_STATUS RpcBindingFree(RPC_BINDING_HANDLE* binding)
{
    if (!binding || !*binding)
        return RPC_S_INVALID_BINDING;
    // The binding is deleted on return, dropping its reference to the cached connection. Copies
    // held by calls or context handles stay valid.
    std::unique_ptr<rpc::Binding> owned(*binding);
    *binding = nullptr;
    return RPC_S_OK;
}

RPC_STATUS RpcBindingSetOption(RPC_BINDING_HANDLE binding, ULONG option, ULONG_PTR value)
{
    if (!binding)
        return RPC_S_INVALID_BINDING;
    // Only the call time-out option is accepted, and only values that fit in 32 bits; 0 restores
    // the process default.
    if (option != RPC_C_OPT_CALL_TIMEOUT || value > 0xFFFFFFFFu)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(binding->mutex);
    binding->callTimeout = static_cast<DWORD>(value);
    return RPC_S_OK;
}
