// Bytes in the station's archive encoding, written value by value:
// little-endian numbers, counts in the counted encoding and counted
// strings. The writers in tools/ build their records on it and may put any
// bytes where a field belongs.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace tools {

class ByteEncoder {
public:
    void Raw(std::span<const BYTE> bytes);
    void Byte(BYTE value);
    void Word(WORD value);
    void Dword(DWORD value);
    void Long(LONG value);
    void Float(float value);
    void Double(double value);
    // Below 0xFF one byte; else 0xFF and a word below 0xFFFE; else 0xFF,
    // 0xFFFF and a dword.
    void Count(DWORD count);
    // ASCII texts as bytes; any other as the wide form (0xFF, 0xFFFE, the
    // count of UTF-16 units, then the units).
    void String(const std::u16string& text);

    const std::vector<BYTE>& Data() const { return data_; }

private:
    std::vector<BYTE> data_;
};

} // namespace tools
