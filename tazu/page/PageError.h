// The error text of a page that could not be drawn. Every failure leaves a
// text that says what failed: a code without a system text is named by its
// number, and an exception by its own text.
#pragma once

#include "Almek/ErrorText.h"
#include "platform/win32/hresult.h"

// The system's text of hr (with the context on a line of its own when one
// is given); "Error 0x…" when the system has no text for it.
void SetPageError(CErrorText& text, HRESULT hr, LPCWSTR context = nullptr);

// The text of the exception being handled; call only inside a catch block.
void SetPageErrorFromException(CErrorText& text);
