// CErrorText keeps the first error of an operation as a text: every setter
// does nothing once the text is not empty. With a context (usually
// FormatSourceLine(u"" __FILE__, __LINE__)) the text is the message, a line
// feed and the context.
#pragma once

#include "platform/mfc/cstring.h"

class CErrorText : public CString {
public:
    // The system's text of a Win32 code or an HRESULT (empty when it has
    // none), without its line end.
    void SetFromCode(DWORD code, LPCWSTR context = nullptr);
    void SetFromLastError(LPCWSTR context = nullptr);
    // A text of the program's string table.
    void SetFromResource(UINT id, LPCWSTR context = nullptr);
    // A text given as a string-table id made into a pointer (the way
    // resource ids travel as names) or as a text.
    void SetFromResource(LPCWSTR idOrText, LPCWSTR context = nullptr);
    void SetFromText(LPCWSTR text, LPCWSTR context = nullptr);

private:
    void Set(const CString& message, LPCWSTR context);
};

// "name(line)" of the file-name part of a source path.
CString FormatSourceLine(LPCWSTR path, int line);
CString FormatSourceLine(const char* path, int line);
