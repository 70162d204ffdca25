/*
 * Makes random GUIDs with libuuid and orders GUIDs by field value so they can serve as map keys.
 */
#include "platform/com/guid.h"

#include <cstring>
#include <uuid/uuid.h>

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_POINTER;
    uuid_t bytes;
    uuid_generate_random(bytes);
    // libuuid gives the RFC 4122 byte order: the first three fields big-endian.
    guid->Data1 = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
    guid->Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    guid->Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return S_OK;
}

bool GuidLess::operator()(const GUID& a, const GUID& b) const
{
    if (a.Data1 != b.Data1)
        return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2)
        return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3)
        return a.Data3 < b.Data3;
    // Data4 is compared byte by byte, in the same order the text form shows it.
    return std::memcmp(a.Data4, b.Data4, 8) < 0;
}
