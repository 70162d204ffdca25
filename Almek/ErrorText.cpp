/*
 * CErrorText keeps only the first error text of an operation. Every public setter returns at once
 * when the text is already set, and each builds its message before passing it to Set, which
 * appends the optional context after a line feed. FormatSourceLine builds the "name(line)" context
 * from a source path.
 */
#include "Almek/ErrorText.h"

#include <cstdint>
#include <string>

#include "Almek/FileHelpers.h"
#include "platform/win32/last_error.h"
#include "platform/win32/messages.h"
#include "platform/win32/unicode.h"

namespace {

CString LoadResourceText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

void CErrorText::Set(const CString& message, LPCWSTR context)
{
    // The first text kept wins; later calls change nothing.
    if (!IsEmpty())
        return;
    // A null or empty context leaves the message alone. "Access denied" with "Foo.cpp(12)" becomes
    // "Access denied\nFoo.cpp(12)".
    if (context && *context) {
        CString text;
        text.Format(u"%s\n%s", message.GetString(), context);
        CString::operator=(text);
    } else {
        CString::operator=(message);
    }
}

void CErrorText::SetFromCode(DWORD code, LPCWSTR context)
{
    // Returning early skips the system lookup entirely.
    if (!IsEmpty())
        return;
    // The system's texts end in a line end, which would split the kept
    // text from its context by an empty line.
    std::u16string message;
    // An unknown code gives an empty message; with a context, the kept text is then a line feed
    // and the context, which is no longer empty.
    if (!FormatSystemMessageW(code, message))
        message.clear();
    StripTrailingNewlines(message);
    Set(CString(std::move(message)), context);
}

void CErrorText::SetFromLastError(LPCWSTR context) { SetFromCode(GetLastError(), context); }

void CErrorText::SetFromResource(UINT id, LPCWSTR context)
{
    if (IsEmpty())
        Set(LoadResourceText(id), context);
}

void CErrorText::SetFromResource(LPCWSTR idOrText, LPCWSTR context)
{
    if (!IsEmpty())
        return;
    // Pointer values up to 0xFFFF are taken as string-table ids: 101 loads string 101, and
    // anything larger is read as text.
    const auto value = reinterpret_cast<std::uintptr_t>(idOrText);
    if (value <= 0xFFFF)
        Set(LoadResourceText(static_cast<UINT>(value)), context);
    else
        Set(CString(idOrText), context);
}

void CErrorText::SetFromText(LPCWSTR text, LPCWSTR context) { Set(CString(text), context); }

CString FormatSourceLine(LPCWSTR path, int line)
{
    CString text;
    // Only the file-name part is kept: "C:\src\Foo.cpp" with 42 gives "Foo.cpp(42)".
    text.Format(u"%s(%d)", GetPathFileName(CString(path)).GetString(), line);
    return text;
}

CString FormatSourceLine(const char* path, int line)
{
    // The UTF-8 path is widened first; a null path is passed on as null.
    return FormatSourceLine(path ? Utf8ToWide(path).c_str() : nullptr, line);
}
