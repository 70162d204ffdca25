/*
 * Appends values to a growing byte vector. Fixed-size numbers are copied in memory order, which
 * the static_assert pins to little-endian. Counts take a one-, three- or seven-byte form, and
 * strings are a count followed by either one byte per character or, after a 0xFF 0xFFFE prefix,
 * one word per UTF-16 unit.
 */
#include "tools/common/ByteEncoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tools {
namespace {

template <class T>
void Append(std::vector<BYTE>& data, T value)
{
    // Building for a big-endian target fails at compile time instead of quietly writing the bytes
    // of every field in the other order.
    static_assert(std::endian::native == std::endian::little, "fields are written in memory order");
    BYTE bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    data.insert(data.end(), bytes, bytes + sizeof(T));
}

} // namespace

void ByteEncoder::Raw(std::span<const BYTE> bytes) { data_.insert(data_.end(), bytes.begin(), bytes.end()); }

void ByteEncoder::Byte(BYTE value) { data_.push_back(value); }

void ByteEncoder::Word(WORD value) { Append(data_, value); }

void ByteEncoder::Dword(DWORD value) { Append(data_, value); }

void ByteEncoder::Long(LONG value) { Append(data_, value); }

void ByteEncoder::Float(float value) { Append(data_, value); }

void ByteEncoder::Double(double value) { Append(data_, value); }

void ByteEncoder::Count(DWORD count)
{
    // 254 is the single byte FE, 255 becomes FF FF 00, and 0xFFFE becomes FF FF FF FE FF 00 00,
    // since 0xFFFE no longer fits below the word limit.
    if (count < 0xFF) {
        Byte(static_cast<BYTE>(count));
    } else if (count < 0xFFFE) {
        Byte(0xFF);
        Word(static_cast<WORD>(count));
    } else {
        Byte(0xFF);
        Word(0xFFFF);
        Dword(count);
    }
}

void ByteEncoder::String(const std::u16string& text)
{
    // An empty text counts as ASCII and is the single byte 00, while "é" takes the wide form FF FE
    // FF 01 E9 00.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
    if (ascii) {
        Count(static_cast<DWORD>(text.size()));
        for (char16_t c : text)
            Byte(static_cast<BYTE>(c));
        return;
    }
    Byte(0xFF);
    Word(0xFFFE);
    Count(static_cast<DWORD>(text.size()));
    for (char16_t c : text)
        Word(static_cast<WORD>(c));
}

} // namespace tools
