// The NDR forms of the parameter kinds the print server's procedures use:
// narrow [string] pointers, context handles and conformant byte arrays.
// Readers raise RpcException(RPC_X_BAD_STUB_DATA) for data that is short or
// not of the form, before anything is allocated from a count.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/rpc/context_handle.h"
#include "platform/rpc/wire.h"

namespace rpc::ndr {

// A reader of stub data, in the sender's byte order.
inline WireReader StubReader(std::span<const BYTE> stub, bool bigEndian)
{
    return WireReader(stub, bigEndian, RPC_X_BAD_STUB_DATA);
}

// A conformant varying narrow string: maximum count, offset 0, actual
// count, the characters and their terminating zero.
void WriteString(WireWriter& w, std::string_view text);
// Refuses an offset other than 0, an actual count of 0 or above the
// maximum, and characters that are not ended by exactly one zero, the last.
std::string ReadString(WireReader& r);

void WriteContextHandle(WireWriter& w, const WireContextHandle& handle);
WireContextHandle ReadContextHandle(WireReader& r);

// A 16-bit signed value, aligned to 2.
void WriteShort(WireWriter& w, SHORT value);
SHORT ReadShort(WireReader& r);

} // namespace rpc::ndr
