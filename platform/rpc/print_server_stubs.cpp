/*
 * Client stubs of the print server. Each stub checks its pointers and encodes the request. It then
 * calls either through the binding or through the context handle's association, with a cap on the
 * answer's stub size, and decodes the answer. Handles the server returns are stored with the
 * association the call used.
 */
#include "platform/rpc/client_call.h"
#include "platform/rpc/print_server.h"

namespace rpc::printserver {

SHORT Ping(RPC_BINDING_HANDLE binding)
{
    const CallResult result = CallOnBinding(binding, kInterface, kPing, {}, kMaxStatusAnswer);
    return DecodeStatusAnswer(result.answer.stub, result.answer.bigEndian);
}

SHORT OpenSession(RPC_BINDING_HANDLE binding, const char* computer, const char* user, ConnectionHandle* handle)
{
    if (!computer || !user || !handle)
        throw RpcException(RPC_X_NULL_REF_POINTER);
    const CallResult result =
        CallOnBinding(binding, kInterface, kOpenSession, EncodeOpenSessionRequest(computer, user), kMaxSessionAnswer);
    const SessionAnswer answer = DecodeSessionAnswer(result.answer.stub, result.answer.bigEndian);
    // The handle is updated before the status is returned, whatever that status is.
    handle->Update(answer.handle, result.association);
    return answer.status;
}

SHORT CloseSession(ConnectionHandle* handle)
{
    if (!handle)
        throw RpcException(RPC_X_NULL_REF_POINTER);
    if (!*handle)
        throw RpcException(RPC_X_SS_IN_NULL_CONTEXT);
    const CallResult result =
        CallOnContext(*handle, kCloseSession, EncodeHandleRequest(handle->Wire()), kMaxSessionAnswer);
    const SessionAnswer answer = DecodeSessionAnswer(result.answer.stub, result.answer.bigEndian);
    handle->Update(answer.handle, result.association);
    return answer.status;
}

SHORT GetPrintSettings(const ConnectionHandle& handle, SettingsBlock* block, size_t maxBlockBytes)
{
    if (!block)
        throw RpcException(RPC_X_NULL_REF_POINTER);
    const CallResult result = CallOnContext(handle, kGetPrintSettings, EncodeHandleRequest(handle.Wire()),
                                            MaxSettingsAnswer(maxBlockBytes));
    SettingsAnswer answer = DecodeSettingsAnswer(result.answer.stub, result.answer.bigEndian);
    // The decoder holds the count equal to the size, so this check also bounds the bytes. The
    // block is assigned only after every check, so any failure leaves it unchanged. Example:
    // maxBlockBytes 1000 lets the answer's stub reach 1024 bytes.
    if (answer.size > maxBlockBytes)
        throw RpcException(RPC_X_BAD_STUB_DATA);
    block->data = answer.bytes ? std::move(*answer.bytes) : std::vector<BYTE>();
    return answer.status;
}

} // namespace rpc::printserver
