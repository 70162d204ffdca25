/*
 * Writes counts and strings in the counted encoding and decodes string payloads; encoding chooses
 * between one-byte narrow text and UTF-16 wide text behind the 0xFF 0xFE 0xFF marker, and decoding
 * stops at the first zero character.
 */
#include "oztImage/CountedEncoding.h"

#include <algorithm>
#include <stdexcept>

#include "platform/win32/unicode.h"

namespace oztImage {

void AppendCount(std::vector<BYTE>& out, DWORD count)
{
    // Counts below 0xFF fit the single byte; 0xFF itself is the escape, so 255 goes to the
    // three-byte form FF FF 00.
    if (count < 0xFF) {
        out.push_back(static_cast<BYTE>(count));
        return;
    }
    out.push_back(0xFF);
    // 0xFFFE and 0xFFFF are taken by the wide marker and the 32-bit escape, so a count of 0xFFFE
    // takes seven bytes.
    if (count < 0xFFFE) {
        out.push_back(static_cast<BYTE>(count));
        out.push_back(static_cast<BYTE>(count >> 8));
        return;
    }
    out.insert(out.end(), {0xFF, 0xFF, static_cast<BYTE>(count), static_cast<BYTE>(count >> 8),
                           static_cast<BYTE>(count >> 16), static_cast<BYTE>(count >> 24)});
}

std::vector<BYTE> EncodeString(std::u16string_view text)
{
    if (text.size() > 0xFFFFFFFFu)
        throw std::length_error("a string longer than its count can say");
    const auto length = static_cast<DWORD>(text.size());
    std::vector<BYTE> out;
    if (length == 0) {
        out.push_back(0);
        return out;
    }
    // One character at 128 or above sends the whole string to the wide form.
    const bool narrow = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 128; });
    if (narrow) {
        out.reserve(5 + text.size());
        AppendCount(out, length);
        out.insert(out.end(), text.begin(), text.end());
        return out;
    }
    out.reserve(8 + 2 * text.size());
    // The marker reads as the count escape 0xFF followed by the word 0xFFFE, which ReadCount
    // reports as kWideStringMarker.
    out.insert(out.end(), {0xFF, 0xFE, 0xFF});
    AppendCount(out, length);
    for (char16_t c : text) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    return out;
}

std::u16string DecodeWideString(std::span<const BYTE> bytes)
{
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    // A text ends at its first zero in either form: the narrow form, which a
    // text of characters below 128 is written in, cannot carry one, so a
    // string read must read the same after it is written again.
    text.resize(std::min(text.size(), text.find(u'\0')));
    return text;
}

std::u16string DecodeNarrowString(std::span<const BYTE> bytes)
{
    const auto* chars = reinterpret_cast<const char*>(bytes.data());
    const size_t length = std::find(chars, chars + bytes.size(), '\0') - chars;
    return AnsiToWide(std::string_view(chars, length));
}

} // namespace oztImage
