// The system message table: our own wording for every Win32 code and HRESULT
// that the platform raises. As on the original platform, each text ends in
// CR LF; callers that embed a text strip them.
#pragma once

#include <string>

#include "platform/win32/types.h"

inline constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

// The system text of a Win32 code or an HRESULT (an HRESULT of the Win32
// facility has the text of its code). False, with the last error set to
// ERROR_MR_MID_NOT_FOUND, when the table has none.
bool FormatSystemMessageW(DWORD code, std::u16string& text);
// The same text in the ANSI code page.
bool FormatSystemMessageA(DWORD code, std::string& text);

// The text of code to embed in another: without its line end, or "error N"
// (a Win32 code) or "error 0xXXXXXXXX" (an HRESULT) when the table has none.
std::u16string SystemReasonText(DWORD code);

// Removes every trailing carriage return and line feed.
void StripTrailingNewlines(std::string& text);
void StripTrailingNewlines(std::u16string& text);
