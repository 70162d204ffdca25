#include "Almek/ExceptionText.h"

#include <string>

#include "platform/win32/hresult.h"
#include "platform/win32/messages.h"

CString GetUnexpectedErrorText()
{
    // The buffer the text is read into holds 512 characters.
    constexpr size_t kMaxLength = 511;
    std::u16string text;
    if (!FormatSystemMessageW(static_cast<DWORD>(STG_E_UNKNOWN), text))
        text.clear();
    if (text.size() > kMaxLength)
        text.resize(kMaxLength);
    StripTrailingNewlines(text);
    return text.empty() ? CString(u"An unexpected error occurred") : CString(std::move(text));
}

CString GetExceptionText(const std::exception& e)
{
    const char* what = e.what();
    if (!what || !*what)
        return GetUnexpectedErrorText();
    return CString(what);
}
