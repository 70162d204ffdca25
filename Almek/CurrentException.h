// CCurrentException: turns the exception being handled in a catch-all
// handler into a text and an HRESULT, or into the thread's COM error
// information. Call it only inside a catch block:
//
//   catch (...) { return CCurrentException::Report(); }
//
// By type, in this order:
//   CException        the framework's: its text (GetExceptionText), the
//                     HRESULT COleException::Process gives for it
//   CMyException      its text (or the unexpected-error text), its HRESULT
//   _com_error        its description (GetComErrorText), its HRESULT; Report
//                     sets its own error information (or clears it)
//   std::exception    its text, E_FAIL; Report answers E_OUTOFMEMORY without
//                     error information for std::bad_alloc
//   anything else     the unexpected-error text, E_FAIL, no error information
// Report sets error information with the text for the first two.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win32/hresult.h"

class QString;

class CCurrentException {
public:
    static HRESULT GetText(CString& text);
    static HRESULT GetQText(QString& text);
    // Sets the thread's error information as above and returns the
    // HRESULT; when the error information cannot be made, the thread's
    // error information is cleared and the failing step's HRESULT returned.
    static HRESULT Report();
};
