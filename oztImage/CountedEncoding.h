// The counted encoding of counts and strings that the station's archive and
// the image library's archive share. A count below 0xFF is one byte; else
// 0xFF and a 16-bit count below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit count.
// The pair 0xFF, 0xFFFE marks a wide string: its character count follows.
// A string whose characters are all below 128 is written one byte per
// character, any other as little-endian UTF-16; the empty string is one 0.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

namespace oztImage {

// What ReadCount answers for the wide-string marker.
inline constexpr LONGLONG kWideStringMarker = -1;

void AppendCount(std::vector<BYTE>& out, DWORD count);
// The whole encoded string, ready to be written.
std::vector<BYTE> EncodeString(std::u16string_view text);

// Reads a count through read(buffer, n), which reads exactly n bytes or
// throws.
template <class ReadExact>
LONGLONG ReadCount(ReadExact&& read)
{
    BYTE small = 0;
    read(&small, 1);
    if (small < 0xFF)
        return small;
    BYTE medium[2] = {};
    read(medium, 2);
    const WORD word = static_cast<WORD>(medium[0] | (medium[1] << 8));
    if (word == 0xFFFE)
        return kWideStringMarker;
    if (word < 0xFFFF)
        return word;
    BYTE large[4] = {};
    read(large, 4);
    return static_cast<DWORD>(large[0] | (large[1] << 8) | (large[2] << 16) | (DWORD(large[3]) << 24));
}

// The characters of a wide string's payload (two bytes each; an odd last
// byte is ignored), up to the first zero character.
std::u16string DecodeWideString(std::span<const BYTE> bytes);
// The characters of a narrow string's payload, from the ANSI code page, up
// to the first zero byte.
std::u16string DecodeNarrowString(std::span<const BYTE> bytes);

} // namespace oztImage
