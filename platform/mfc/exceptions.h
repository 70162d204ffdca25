// The framework's exceptions: a common base with a message, the archive
// exception with its cause, the OLE exception with its status code, and the
// conversion of any of them into an HRESULT at a COM boundary.
#pragma once

#include "platform/win32/types.h"

class CException {
public:
    virtual ~CException() = default;
    // Copies the message into the buffer, cut to its size; false when there
    // is none (the buffer then holds the empty text).
    virtual BOOL GetErrorMessage(LPWSTR buffer, UINT size, UINT* helpContext = nullptr) const;

protected:
    CException() = default;
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;
};

class CMemoryException : public CException {
};

class CArchiveException : public CException {
public:
    enum {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        bufferFull,
    };

    explicit CArchiveException(int cause = none) : m_cause(cause) {}

    int m_cause;
};

class COleException : public CException {
public:
    explicit COleException(HRESULT sc) : m_sc(sc) {}

    // The HRESULT a COM method answers for a framework exception: an OLE
    // exception's own code, E_OUTOFMEMORY for memory, for an archive
    // exception ERROR_HANDLE_EOF at its end of file and ERROR_INVALID_DATA
    // for a record of the wrong schema, class or index (as HRESULTs), and
    // E_UNEXPECTED for anything else.
    static HRESULT Process(const CException& exception);

    HRESULT m_sc;
};

// Raises the framework's exceptions.
[[noreturn]] void AfxThrowArchiveException(int cause);
[[noreturn]] void AfxThrowOleException(HRESULT sc);
