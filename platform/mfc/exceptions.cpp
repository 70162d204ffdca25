/*
 * Base exception behaviour, the mapping of framework exceptions to HRESULTs by their dynamic type,
 * and helpers that throw archive and OLE exceptions by value.
 */
#include "platform/mfc/exceptions.h"

#include "platform/win32/error_codes.h"
#include "platform/win32/hresult.h"

// The base class has no message of its own, so it only clears the outputs it is given; a zero size
// leaves the buffer untouched.
BOOL CException::GetErrorMessage(LPWSTR buffer, UINT size, UINT* helpContext) const
{
    if (buffer && size > 0)
        buffer[0] = u'\0';
    if (helpContext)
        *helpContext = 0;
    return FALSE;
}

HRESULT COleException::Process(const CException& exception)
{
    if (const auto* ole = dynamic_cast<const COleException*>(&exception))
        return ole->m_sc;
    if (dynamic_cast<const CMemoryException*>(&exception))
        return E_OUTOFMEMORY;
    if (const auto* archive = dynamic_cast<const CArchiveException*>(&exception)) {
        switch (archive->m_cause) {
        case CArchiveException::endOfFile: return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
        case CArchiveException::badIndex:
        case CArchiveException::badClass:
        case CArchiveException::badSchema: return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        // Causes such as readOnly, writeOnly or bufferFull land here as E_FAIL, not E_UNEXPECTED.
        default: return E_FAIL;
        }
    }
    return E_UNEXPECTED;
}

void AfxThrowArchiveException(int cause)
{
    throw CArchiveException(cause);
}

void AfxThrowOleException(HRESULT sc)
{
    throw COleException(sc);
}
