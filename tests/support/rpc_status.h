// The status of the RPC failure a call raised.
#pragma once

#include "platform/rpc/rpc.h"

// The status the call raised, 0 when it raised nothing.
template <class Call>
RPC_STATUS StatusOf(Call call)
{
    try {
        call();
    } catch (const rpc::RpcException& e) {
        return e.Code();
    }
    return 0;
}
