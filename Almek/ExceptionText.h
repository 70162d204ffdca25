// Texts of caught exceptions.
#pragma once

#include <exception>

#include "platform/mfc/cstring.h"

// The system's text for STG_E_UNKNOWN ("An unexpected error occurred"
// when the system has none), without a line end.
CString GetUnexpectedErrorText();

// what() read in the ANSI code page, or the unexpected-error text when
// what() is empty.
CString GetExceptionText(const std::exception& e);
