// The job-level spool data and the pages of a RIP run.
#include <string>

#include "Almek/CurrentException.h"
#include "Almek/ExceptionText.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/file.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/page/Page.h"
#include "tazu/printto/PrintTo.h"
#include "tazu/rip/ImageFile.h"
#include "tazu/task/RIPTaskThread.h"

// Pages carry no spool data when the output wants none; otherwise the output prints to a temporary
// base name, and the spool it leaves at that name plus ".spl" is copied into the job file.
bool CRIPTask::CMyThread::WriteJobSpool(CPrintTo& output)
{
    if (!output.WantsSpoolData())
        return m_jobFile->WriteNoJobSpool();
    WCHAR folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    // A length of MAX_PATH or more means the buffer was too short, and GetLastError may not say
    // so.
    if (length == 0 || length >= MAX_PATH) {
        m_errorText.SetFromLastError(FormatSourceLine(__FILE__, __LINE__));
        return false;
    }
    std::u16string temporary;
    if (GetTempFileNameW(folder, u"~", 0, temporary) == 0) {
        m_errorText.SetFromLastError(FormatSourceLine(__FILE__, __LINE__));
        return false;
    }
    const CString base(temporary.c_str());
    const CString spool = base + u".spl";
    bool result = output.PrintToFile(nullptr, base);
    if (result)
        result = m_jobFile->CopyFileToJobFile(spool, 0);
    // Both temporary files go whatever happened, so a failed copy or print leaves nothing behind.
    DeleteFileW(spool);
    DeleteFileW(base);
    return result;
}

// Sends pageStarted once, even when loading the bitmap throws, then exactly one of pageFinished or
// pageError; the job file's page is ended only on success.
bool CRIPTask::CMyThread::RIPPage(const std::shared_ptr<CPage>& page, CPrintTo& output)
{
    const std::shared_ptr<CImageFile> imageFile = page->GetImageFile();
    bool ok = false;
    bool started = false;
    try {
        ComPtr<IBitmap> bitmap;
        if (imageFile) {
            bitmap = imageFile->GetBitmap();
            // Shrinks the bitmap to the preview's size: the record carries
            // that small picture, and the page is printed from its own load.
            imageFile->SetPreview(bitmap.Get());
        }
        emit m_task.pageStarted(page);
        started = true;
        ok = WritePageRecord(*page, output, bitmap.Get());
    } catch (const std::exception& e) {
        m_errorText.SetFromText(u"in RIPPage(), " + GetExceptionText(e));
    } catch (const CException& e) {
        m_errorText.SetFromText(GetExceptionText(&e));
    } catch (...) {
        CString text;
        CCurrentException::GetText(text);
        m_errorText.SetFromText(text);
    }
    if (!started)
        emit m_task.pageStarted(page);
    if (ok) {
        m_jobFile->EndPage();
        emit m_task.pageFinished(page);
    } else {
        // A page never fails without saying why.
        m_errorText.SetFromText(output.GetErrorText());
        m_errorText.SetFromText(page->GetErrorText());
        m_errorText.SetFromText(GetUnexpectedErrorText(), FormatSourceLine(__FILE__, __LINE__));
        emit m_task.pageError(page);
    }
    // Reached after an exception too, so the preview never outlives the page's run.
    if (imageFile)
        imageFile->SetPreview(nullptr);
    return ok;
}

// Writes the page's head and preview picture, prints the page under the job file's next page name,
// and ends with its part list.
bool CRIPTask::CMyThread::WritePageRecord(CPage& page, CPrintTo& output, IBitmap* bitmap)
{
    const OutputSettings settings = GetOutputSettings();
    // The run's dpi, taken at Start, is used on both axes.
    const CPage::SIZEF size = page.GetPrintSize(m_task.m_dpi, m_task.m_dpi);
    RIPPageRecordHead head;
    // The head's version follows repeatedPartsOnce, and that version is passed on to encode the
    // parts.
    head.version = settings.repeatedPartsOnce ? kRIPPageRecordRepeatsOnce : kRIPPageRecord;
    head.description = page.GetDescription();
    head.copies = page.GetCopies();
    head.width = size.cx;
    head.height = size.cy;
    head.position = page.GetPosition();
    if (!m_jobFile->BeginPage(head) || !m_jobFile->WriteImageBlob(bitmap, true))
        return false;
    const CString name = m_jobFile->GetNextPageName();
    if (!output.PrintToFile(&page, name))
        return false;
    // With splitIntoParts off, a page of any part mode is written whole.
    const int partMode = settings.splitIntoParts ? page.GetPartMode() : CPage::PART_WHOLE;
    if (partMode == CPage::PART_WHOLE)
        return m_jobFile->WritePartList(EncodeRIPWholePage());
    const std::vector<CutMarks::Segment> parts = CPrintTo::PartsOf(page, partMode, size.cx, size.cy);
    return m_jobFile->WritePartList(EncodeRIPPageParts(head.version, page.GetCutMarks().GetOrientation(), parts));
}
