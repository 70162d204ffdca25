/*
 * Writes and reads the NDR forms of strings, context handles and 16-bit values on a WireWriter or
 * WireReader. Each form aligns to its own boundary first, relative to the start of the stub data.
 */
#include "platform/rpc/ndr.h"

#include <algorithm>

namespace rpc::ndr {

void WriteString(WireWriter& w, std::string_view text)
{
    // The count includes the terminating zero: "abc" is sent with maximum and actual counts of 4,
    // then 4 bytes.
    const DWORD count = static_cast<DWORD>(text.size() + 1);
    w.Align(4);
    w.U32(count);
    w.U32(0);
    w.U32(count);
    w.Bytes({reinterpret_cast<const BYTE*>(text.data()), text.size()});
    w.U8(0);
}

std::string ReadString(WireReader& r)
{
    r.Align(4);
    const DWORD maximum = r.U32();
    const DWORD offset = r.U32();
    const DWORD actual = r.U32();
    if (offset != 0 || actual == 0 || actual > maximum)
        r.Fail();
    const auto chars = r.Bytes(actual);
    // Since actual is at least 1, end()-1 is valid. The first zero must be the last byte: "ab\0"
    // passes, while "a\0b\0" and "abc" fail.
    if (std::find(chars.begin(), chars.end(), BYTE{0}) != chars.end() - 1)
        r.Fail();
    // The terminating zero is dropped from the returned text.
    return std::string(chars.begin(), chars.end() - 1);
}

void WriteContextHandle(WireWriter& w, const WireContextHandle& handle)
{
    w.Align(4);
    w.U32(handle.attributes);
    // 4 bytes of attributes plus the 16-byte UUID make the 20-byte wire form.
    w.Guid(handle.uuid);
}

WireContextHandle ReadContextHandle(WireReader& r)
{
    r.Align(4);
    WireContextHandle handle;
    handle.attributes = r.U32();
    handle.uuid = r.Guid();
    return handle;
}

void WriteShort(WireWriter& w, SHORT value)
{
    w.Align(2);
    // The cast keeps the bit pattern, so -1 goes out as 0xFFFF and ReadShort turns it back into
    // -1.
    w.U16(static_cast<WORD>(value));
}

SHORT ReadShort(WireReader& r)
{
    r.Align(2);
    return static_cast<SHORT>(r.U16());
}

} // namespace rpc::ndr
