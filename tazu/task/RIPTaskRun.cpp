// A RIP run: the job file, the output object's batch, the pages, the end.
#include <exception>

#include <QtGlobal>

#include "Almek/CurrentException.h"
#include "Almek/ExceptionText.h"
#include "platform/com/apartment.h"
#include "platform/win32/event.h"
#include "platform/win32/wait.h"
#include "tazu/foundation/Batch.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/page/Page.h"
#include "tazu/printto/PrintTo.h"
#include "tazu/rip/ImageFile.h"
#include "tazu/ripfile/RIPJobNames.h"
#include "tazu/task/RIPTaskThread.h"

CRIPTask::CMyThread::CMyThread(CRIPTask& task) : ozt::thread(true), m_task(task), m_batch(task.GetBatch()) {}

int CRIPTask::CMyThread::Process()
{
    const HRESULT initialised = CoInitialize(nullptr);
    if (FAILED(initialised)) {
        // Nothing of a batch can be written without COM. The run ends as a
        // failed one, so the task goes idle and says why instead of
        // running for ever.
        m_errorText.SetFromCode(static_cast<DWORD>(initialised), FormatSourceLine(__FILE__, __LINE__));
        FailToBegin();
        return -1;
    }
    try {
        RunBatch();
    } catch (...) {
        // Out of memory, or a failure nothing below turned into a result:
        // the run ends as a failed one, so the task does not wait for ever.
        // Once the task went idle it may be gone: nothing of it is touched.
        if (!m_wentIdle) {
            CString text;
            CCurrentException::GetText(text);
            m_errorText.SetFromText(text, FormatSourceLine(__FILE__, __LINE__));
            m_jobFile.reset();
            AbandonOutput();
            EndRun(false, IsStopRequested());
        }
    }
    CoUninitialize();
    return 0;
}

void CRIPTask::CMyThread::RunBatch()
{
    const DWORD pageCount = static_cast<DWORD>(m_task.m_pages.size());
    if (!CreateRIPJobFile(pageCount)) {
        FailToBegin();
        return;
    }
    emit m_task.batchStarted(m_batch);

    CPrintTo& output = *m_task.m_output;
    bool ok = output.BeginBatch(m_batch, {}, -1, -1);
    bool stopped = false;
    bool kept = false;
    if (ok) {
        bool r = WriteJobSpool(output);
        while (r) {
            std::shared_ptr<CPage> page = m_task.NextPage();
            if (!page || IsStopRequested())
                break;
            r = RIPPage(page, output);
            if (!r)
                NoteFailedPage(*page);
        }
        // The one sample of the stop: what it says decides both whether the
        // file is kept and how the run is reported.
        stopped = IsStopRequested();
        const bool ended = output.EndBatch(r && !stopped);
        ok = ended && r;
        kept = FinishRIPJobFile(ok && !stopped);
        if (kept) {
            RecordSourcePrinted();
            TellFolderSyncs(output.GetFolderSyncs());
        }
        // Documents put out under the output's own names do not go with the
        // job file's spool files.
        if (ended && !kept)
            output.RemoveBatchOutput();
    } else {
        // The output let go of the batch; EndRun takes over its text.
        stopped = IsStopRequested();
        FinishRIPJobFile(false);
    }
    m_task.m_pages.clear();
    EndRun(ok && kept, stopped);
}

void CRIPTask::CMyThread::AbandonOutput()
{
    if (!m_task.m_output)
        return;
    try {
        m_task.m_output->EndBatch(false);
    } catch (...) {
        // Its files are left; the batch is released below all the same.
    }
    m_task.m_output.reset();
}

void CRIPTask::CMyThread::FailToBegin()
{
    // The batch is released like that of any failed run, so its source can
    // be given back.
    emit m_task.batchError(m_batch);
    m_errorText.SetFromText(GetUnexpectedErrorText(), FormatSourceLine(__FILE__, __LINE__));
    m_task.m_lastError = NamedErrorText();
    m_task.m_pages.clear();
    m_task.m_batch.reset();
    m_batch.reset();
    GoIdle(true);
}

void CRIPTask::CMyThread::EndRun(bool result, bool stopped)
{
    const bool failed = !result && !stopped;
    if (stopped)
        emit m_task.batchStopped(m_batch);
    else if (result)
        emit m_task.batchFinished(m_batch);
    else
        emit m_task.batchError(m_batch);
    if (failed) {
        if (m_task.m_output)
            m_errorText.SetFromText(m_task.m_output->GetErrorText());
        // A failure says why, whatever failed to say it.
        m_errorText.SetFromText(GetUnexpectedErrorText());
        m_task.m_lastError = NamedErrorText();
    }
    m_task.m_batch.reset();
    m_batch.reset();
    GoIdle(failed);
}

void CRIPTask::CMyThread::GoIdle(bool failed)
{
    std::lock_guard<std::mutex> lastSignal(m_task.m_lastSignal);
    m_wentIdle = true;
    SetEvent(m_task.m_idle.Get());
    if (failed)
        emit m_task.printerError();
    else
        emit m_task.printerFinished();
}

void CRIPTask::CMyThread::NoteFailedPage(const CPage& page)
{
    const std::shared_ptr<CImageFile> image = page.GetImageFile();
    if (image && !image->IsScript()) {
        if (const std::shared_ptr<CImageSource> source = image->GetSource())
            m_failedFile = source->GetFoundPath();
    }
}

CString CRIPTask::CMyThread::NamedErrorText() const
{
    CString name;
    CString file = m_failedFile;
    if (m_batch) {
        name = m_batch->GetName().IsEmpty() ? m_batch->GetTitle() : m_batch->GetName();
        const std::shared_ptr<CImageSource>& source = m_batch->GetSource();
        if (file.IsEmpty() && source)
            file = source->GetFoundPath();
    }
    CString text;
    text.Format(u"Job \"%s\"", name.GetString());
    if (!file.IsEmpty())
        text += CString(u", file \"") + file + u"\"";
    return text + u": " + m_errorText;
}

bool CRIPTask::CMyThread::IsStopRequested() const
{
    return WaitForSingleObject(m_task.m_stop.Get(), 0) == WAIT_OBJECT_0;
}

bool CRIPTask::CMyThread::CreateRIPJobFile(DWORD pageCount)
{
    const OutputSettings settings = GetOutputSettings();
    RIPJobHeader header;
    header.version = settings.outputType == OutputSettingsRecord::ImageFiles ? kRIPJobImageFiles : kRIPJobPrinter;
    header.targetPrinter = settings.targetPrinterName;
    header.pageCount = pageCount;
    if (m_batch) {
        header.jobId = m_batch->GetJobId();
        header.jobValue = m_batch->GetJobValue();
        header.user = m_batch->GetUser();
        header.computer = m_batch->GetComputer();
        header.sent = m_batch->GetSent();
        header.detail = m_batch->GetDetail();
        header.title = m_batch->GetTitle();
    }
    m_jobFile.emplace(m_errorText);
    if (m_jobFile->Create(m_task.m_ripFolder, SanitizeJobName(header.title), header))
        return true;
    m_jobFile.reset();
    return false;
}

bool CRIPTask::CMyThread::FinishRIPJobFile(bool ok)
{
    const bool kept = m_jobFile && m_jobFile->Finish(ok);
    m_jobFileSyncs = kept ? m_jobFile->GetFolderSyncs() : win32::FolderSyncs{};
    m_jobFile.reset();
    return kept;
}

void CRIPTask::CMyThread::TellFolderSyncs(const win32::FolderSyncs& ofOutput)
{
    win32::FolderSyncs syncs = ofOutput;
    syncs.insert(syncs.end(), m_jobFileSyncs.begin(), m_jobFileSyncs.end());
    m_task.m_syncNotices.Take(
        syncs, [this](const QString& key, const QString& text) { emit m_task.notice(key, text); },
        [this](const QString& key) { emit m_task.noticeEnded(key); });
}
