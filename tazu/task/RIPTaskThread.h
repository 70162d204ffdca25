// The worker of one RIP run. Only the task's own sources include this.
#pragma once

#include <memory>
#include <optional>

#include "Almek/ErrorText.h"
#include "tazu/foundation/Thread.h"
#include "tazu/ripfile/RIPJobFile.h"
#include "tazu/task/RIPTask.h"

class CRIPTask::CMyThread final : public ozt::thread {
public:
    // Deletes itself when its run has ended.
    explicit CMyThread(CRIPTask& task);

protected:
    // One run; the task's idle event is set on every way out.
    int Process() override;

private:
    // The run once COM is initialised.
    void RunBatch();
    // Ends a run that could not begin (COM, the job file): the batch is
    // reported failed with the worker's text and released.
    void FailToBegin();
    // After a failure that left the run's state unknown: the output's batch
    // ended as failed and the output let go.
    void AbandonOutput();
    // Reports the end of a run that began, releases the batch and goes idle.
    void EndRun(bool result, bool stopped);
    // Sets the idle event and then sends the run's last signal.
    void GoIdle(bool failed);
    bool IsStopRequested() const;
    // Keeps the file of the page when it is a bitmap page.
    void NoteFailedPage(const CPage& page);
    // The run's error text as the owner shows it: the job and a file to
    // look at (the failed bitmap page's own, else the job's) before the
    // reason, since the batch has left the monitor by the time it is read.
    CString NamedErrorText() const;

    // The job file of the batch with a page table of pageCount zeros.
    bool CreateRIPJobFile(DWORD pageCount);
    // The job-level spool data of the output.
    bool WriteJobSpool(CPrintTo& output);
    // One page record, and the page put out.
    bool RIPPage(const std::shared_ptr<CPage>& page, CPrintTo& output);
    bool WritePageRecord(CPage& page, CPrintTo& output, IBitmap* bitmap);
    // Fills the page table and hands the file over, or removes the file and
    // the batch's spool files.
    bool FinishRIPJobFile(bool ok);
    // Records that the batch's source was handed to the print server
    // (PrintedRecord.h).
    void RecordSourcePrinted();
    // Tells what could not be synced of the batch handed over, and
    // withdraws what was told of folders that synced now.
    void TellFolderSyncs(const win32::FolderSyncs& ofOutput);

    CRIPTask& m_task;
    std::shared_ptr<CBatch> m_batch;
    CErrorText m_errorText;
    std::optional<CRIPJobFile> m_jobFile;
    // How the job file's folder synced, once the file took its name.
    win32::FolderSyncs m_jobFileSyncs;
    // The file of the bitmap page whose RIP failed, when one did. Only its
    // name is kept: the page holds its source, which goes back to the hot
    // folder when the run lets go of it.
    CString m_failedFile;
    // The idle event was set: the task may be gone.
    bool m_wentIdle = false;
};
