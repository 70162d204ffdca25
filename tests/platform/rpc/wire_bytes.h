// Byte strings written as hexadecimal text, for comparing wire forms.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "platform/win32/types.h"

// "05 00 0b" -> {5, 0, 11}; spaces and '|' separate nothing.
inline std::vector<BYTE> Hex(const std::string& text)
{
    std::vector<BYTE> bytes;
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    // Pairs the kept digits; a lone last digit is dropped, so "abc" gives {0xab}.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string HexText(const std::vector<BYTE>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    // Lowercase pairs joined by one space, so Hex followed by HexText gives any expected string
    // uniform spacing.
    for (BYTE b : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}
