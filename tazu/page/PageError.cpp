/*
 * Fills a page's error text from a result code or from the exception being handled. A hex text is
 * used when the code yields no message.
 */
#include "tazu/page/PageError.h"

#include "Almek/CurrentException.h"

void SetPageError(CErrorText& text, HRESULT hr, LPCWSTR context)
{
    text.SetFromCode(static_cast<DWORD>(hr), context);
    if (text.IsEmpty()) {
        CString named;
        named.Format(u"Error 0x%08X", static_cast<unsigned>(hr));
        text.SetFromText(named, context);
    }
}

void SetPageErrorFromException(CErrorText& text)
{
    CString message;
    const HRESULT hr = CCurrentException::GetText(message);
    if (!message.IsEmpty())
        text.SetFromText(message);
    else
        SetPageError(text, FAILED(hr) ? hr : E_FAIL);
}
