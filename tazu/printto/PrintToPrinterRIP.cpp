#include "tazu/printto/PrintToPrinterRIP.h"

#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/last_error.h"

CPrintToPrinterRIP::CPrintToPrinterRIP() = default;

CPrintToPrinterRIP::~CPrintToPrinterRIP() = default;

bool CPrintToPrinterRIP::WantsSpoolData() const { return true; }

bool CPrintToPrinterRIP::SetDocumentBase(CPage*, const CString& base)
{
    m_base = base;
    return true;
}

bool CPrintToPrinterRIP::PrintPages(CPage* page)
{
    if (page)
        return CPrintToPrinterIndividual::PrintPages(page);
    // The job-level document: no page, only what the driver writes for a
    // job. A file of that name is someone else's and stays.
    const CString name = m_base + u".spl";
    if (!StartDocument(GetBatchTitle(), name)) {
        if (GetLastError() == ERROR_FILE_EXISTS)
            return Fail(__FILE__, __LINE__);
        return false;
    }
    m_spoolFiles.push_back(name);
    return CloseDocument(true);
}

bool CPrintToPrinterRIP::Finish(bool ok)
{
    if (!ok)
        for (const CString& file : m_spoolFiles)
            DeleteFileW(file);
    m_spoolFiles.clear();
    return true;
}
