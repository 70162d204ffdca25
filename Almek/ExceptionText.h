// Texts of caught exceptions.
#pragma once

#include <exception>

#include "platform/mfc/cstring.h"

class CException;

// The system's text for STG_E_UNKNOWN ("An unexpected error occurred"
// when the system has none), without a line end.
CString GetUnexpectedErrorText();

// what() read in the ANSI code page, or the unexpected-error text when
// what() is empty.
CString GetExceptionText(const std::exception& e);

// A framework exception's error message (read into 512 characters); when it
// has none, the system's text of the HRESULT it stands for
// (COleException::Process), else the unexpected-error text. A null
// exception gives the unexpected-error text.
CString GetExceptionText(const CException* e);
