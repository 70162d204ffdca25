/*
 * Allocates each BSTR as one malloc'd block: a 4-byte byte length, the characters, then zero
 * padding. The BSTR points just past the length. Freeing and length queries step back over that
 * prefix, so they take only BSTRs made here.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>

#include "platform/win32/unicode.h"

namespace {

constexpr size_t kPrefix = sizeof(DWORD);

BSTR AllocateBytes(const void* data, UINT bytes)
{
    // Prefix, the bytes, and two zero bytes so that an odd length still ends
    // in a whole zero character.
    auto* block = static_cast<char*>(std::malloc(kPrefix + size_t(bytes) + 2 + (bytes & 1)));
    if (!block)
        return nullptr;
    const DWORD length = bytes;
    std::memcpy(block, &length, kPrefix);
    // Null data gives a zero-filled string of the requested length.
    if (data)
        std::memcpy(block + kPrefix, data, bytes);
    else
        std::memset(block + kPrefix, 0, bytes);
    std::memset(block + kPrefix + bytes, 0, 2 + (bytes & 1));
    return reinterpret_cast<BSTR>(block + kPrefix);
}

} // namespace

BSTR SysAllocStringByteLen(const char* data, UINT length)
{
    // Lengths above these bounds answer null, as does a failed allocation.
    if (length > 0x7FFFFFF0u)
        return nullptr;
    return AllocateBytes(data, length);
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    if (length > 0x3FFFFFF0u)
        return nullptr;
    return AllocateBytes(text, length * 2);
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    // Counts characters up to the terminator, which is excluded; AllocateBytes appends its own.
    return SysAllocStringLen(text, static_cast<UINT>(WideLength(text)));
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<char*>(text) - kPrefix);
}

UINT SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    DWORD length;
    std::memcpy(&length, reinterpret_cast<const char*>(text) - kPrefix, kPrefix);
    return length;
}

// Rounds down, so an odd byte length drops its last byte from the character count.
UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / 2; }

BOOL SysReAllocString(BSTR* target, const OLECHAR* text)
{
    if (!target)
        return FALSE;
    BSTR copy = SysAllocString(text);
    // Null text yields null on purpose; only a failed copy of real text fails, and *target is then
    // left untouched.
    if (text && !copy)
        return FALSE;
    // The old string is freed only once the replacement exists.
    SysFreeString(*target);
    *target = copy;
    return TRUE;
}
