#include "Almek/ExceptionText.h"

#include <string>

#include "platform/mfc/exceptions.h"
#include "platform/win32/hresult.h"
#include "platform/win32/messages.h"

namespace {

// The buffers texts are read into hold 512 characters.
constexpr size_t kMaxLength = 511;

// The system's text of code, cut to the buffer, without a line end; empty
// when the system has none.
std::u16string SystemText(HRESULT code)
{
    std::u16string text;
    if (!FormatSystemMessageW(static_cast<DWORD>(code), text))
        text.clear();
    if (text.size() > kMaxLength)
        text.resize(kMaxLength);
    StripTrailingNewlines(text);
    return text;
}

} // namespace

CString GetUnexpectedErrorText()
{
    std::u16string text = SystemText(STG_E_UNKNOWN);
    return text.empty() ? CString(u"An unexpected error occurred") : CString(std::move(text));
}

CString GetExceptionText(const std::exception& e)
{
    const char* what = e.what();
    if (!what || !*what)
        return GetUnexpectedErrorText();
    return CString(what);
}

CString GetExceptionText(const CException* e)
{
    if (!e)
        return GetUnexpectedErrorText();
    WCHAR buffer[kMaxLength + 1] = {};
    if (e->GetErrorMessage(buffer, kMaxLength + 1) && buffer[0])
        return CString(buffer);
    std::u16string text = SystemText(COleException::Process(*e));
    return text.empty() ? GetUnexpectedErrorText() : CString(std::move(text));
}
