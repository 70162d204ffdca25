/*
 * Sends each document to a file of its own. BeginDocument draws file names until StartDocW creates
 * one, up to kNameDraws tries, and records each part's file for the current page. CopyOutput uses
 * those records to duplicate a part's file instead of printing the part again. StartDocument tells
 * a taken name apart from other failures, and EndDocument adds each finished file to the batch
 * output.
 */
#include "tazu/printto/PrintToPrinterIndividual.h"

#include "platform/gdi/printing.h"
#include "platform/win32/copy_file.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/hresult.h"
#include "platform/win32/last_error.h"
#include "tazu/page/Page.h"

namespace {

// Names drawn for one document before giving up: each collision means
// another station took the name in the same instant.
constexpr int kNameDraws = 100;

} // namespace

CPrintToPrinterIndividual::CPrintToPrinterIndividual() = default;

bool CPrintToPrinterIndividual::StartDocument(const CString& documentName, const CString& outputName)
{
    // The output name sends the spooled data to that file, with the RAW data type.
    const DOCINFOW info{20, documentName, outputName, u"RAW", 0};
    if (StartDocW(Context()->GetDC(), &info) > 0)
        return true;
    // A name someone else holds: the caller draws another.
    if (GetLastError() == ERROR_FILE_EXISTS)
        return false;
    return Fail(__FILE__, __LINE__);
}

bool CPrintToPrinterIndividual::CloseDocument(bool ok)
{
    if (!ok) {
        // A failed abort is recorded, but false is returned either way.
        if (AbortDoc(Context()->GetDC()) < 0)
            Fail(__FILE__, __LINE__);
        return false;
    }
    if (EndDoc(Context()->GetDC()) <= 0)
        return Fail(__FILE__, __LINE__);
    return true;
}

bool CPrintToPrinterIndividual::BeginDocument(CPage& page, int partIndex)
{
    // Index -1 (a whole page) or 0 (the first part) starts a new page, so the part files of the
    // last page are forgotten.
    if (partIndex <= 0) {
        m_page = &page;
        m_partFiles.clear();
    }
    const CString documentName = GetDocumentName(page, partIndex);
    for (int draw = 0; draw < kNameDraws; ++draw) {
        m_outputName = MakeOutputFileName(page, page.GetCopies(), partIndex);
        if (StartDocument(documentName, m_outputName)) {
            if (partIndex >= 0)
                m_partFiles[partIndex] = m_outputName;
            return true;
        }
        // Any other failure has already been recorded by StartDocument.
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
        DrawNamePrefix();
    }
    // After every draw collided, the last error is still ERROR_FILE_EXISTS, and that is what gets
    // recorded.
    return Fail(__FILE__, __LINE__);
}

bool CPrintToPrinterIndividual::EndDocument(bool ok, int)
{
    // An aborted or failed document is not added to the batch output.
    if (!CloseDocument(ok))
        return false;
    AddBatchOutput(m_outputName);
    return true;
}

bool CPrintToPrinterIndividual::CopyOutput(int from, int to)
{
    const auto source = m_partFiles.find(from);
    // Without a file for part from on this page, false makes the caller print the part instead.
    if (!m_page || source == m_partFiles.end())
        return false;
    for (int draw = 0; draw < kNameDraws; ++draw) {
        const CString target = MakeOutputFileName(*m_page, m_page->GetCopies(), to);
        // With TRUE the copy fails on an existing file, so no file already there is overwritten.
        if (CopyFileW(source->second, target, TRUE)) {
            m_partFiles[to] = target;
            AddBatchOutput(target);
            return true;
        }
        // A failed copy is not the batch's error: the part is printed
        // instead.
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
        DrawNamePrefix();
    }
    return false;
}
