// UTF-16 text, the ANSI code page (windows-1252) and case-insensitive
// comparison as the original platform performs them.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/types.h"

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Utf8ToWide(std::string_view text);

// The ANSI code page of the narrow texts: windows-1252.
inline UINT GetACP()
{
    return 1252;
}

// windows-1252 to UTF-16. The five bytes that code page leaves undefined map
// to the C1 controls of the same value.
std::u16string AnsiToWide(std::string_view text);
// UTF-16 to windows-1252; a character the code page lacks becomes '?'.
std::string WideToAnsi(std::u16string_view text);

// The length of a zero-terminated wide text.
size_t WideLength(const WCHAR* text);

// Case-insensitive, locale-independent comparison by simple case folding;
// <0, 0 or >0.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// The text in upper or lower case (simple mapping).
std::u16string ToUpper(std::u16string_view text);
std::u16string ToLower(std::u16string_view text);
