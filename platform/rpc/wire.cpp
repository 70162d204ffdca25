/*
 * Encodes integers and GUIDs byte by byte. The writer always builds little-endian output from
 * narrower writes, and the reader follows its byte-order flag. Every read goes through Bytes,
 * which checks the length and calls Fail first.
 */
#include "platform/rpc/wire.h"

namespace rpc {

void WireWriter::U16(WORD value)
{
    // Low byte first: 0x1234 is written as 34 12.
    U8(static_cast<BYTE>(value));
    U8(static_cast<BYTE>(value >> 8));
}

void WireWriter::U32(DWORD value)
{
    U16(static_cast<WORD>(value));
    U16(static_cast<WORD>(value >> 16));
}

void WireWriter::Guid(const GUID& guid)
{
    // The three integer fields follow the byte order, while Data4 goes out as eight raw bytes.
    U32(guid.Data1);
    U16(guid.Data2);
    U16(guid.Data3);
    Bytes(guid.Data4);
}

void WireWriter::Align(size_t n)
{
    // n must be nonzero. At size 5 with n 4, three zeros are added.
    while (bytes_.size() % n != 0)
        bytes_.push_back(0);
}

void WireWriter::PatchU16(size_t offset, WORD value)
{
    // at() throws std::out_of_range when the offset is beyond what was written.
    bytes_.at(offset) = static_cast<BYTE>(value);
    bytes_.at(offset + 1) = static_cast<BYTE>(value >> 8);
}

std::span<const BYTE> WireReader::Bytes(size_t count)
{
    // Compared with Left() rather than adding pos_ + count, so a huge count cannot wrap around.
    if (count > Left())
        Fail();
    const std::span<const BYTE> out = bytes_.subspan(pos_, count);
    pos_ += count;
    return out;
}

BYTE WireReader::U8()
{
    return Bytes(1)[0];
}

WORD WireReader::U16()
{
    const auto b = Bytes(2);
    // Bytes 12 34 read as 0x1234 big-endian and as 0x3412 little-endian.
    return bigEndian_ ? static_cast<WORD>(b[0] << 8 | b[1]) : static_cast<WORD>(b[1] << 8 | b[0]);
}

DWORD WireReader::U32()
{
    const DWORD first = U16();
    const DWORD second = U16();
    // The first half read is the high half in big-endian order and the low half otherwise.
    return bigEndian_ ? (first << 16 | second) : (second << 16 | first);
}

GUID WireReader::Guid()
{
    GUID guid{};
    guid.Data1 = U32();
    guid.Data2 = U16();
    guid.Data3 = U16();
    const auto tail = Bytes(8);
    for (size_t i = 0; i < 8; ++i)
        guid.Data4[i] = tail[i];
    return guid;
}

void WireReader::Align(size_t n)
{
    // At position 5 with n 4 this skips 3, and at 8 it skips 0.
    const size_t padding = (n - pos_ % n) % n;
    Skip(padding);
}

} // namespace rpc
