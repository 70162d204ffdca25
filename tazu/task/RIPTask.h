// CRIPTask: prints one batch at a time.
//
// The owner (the main dialog) hands an idle task a batch and its pages
// (Start). A worker thread at below-normal priority then writes the
// batch's RIP job file into the RIP output folder, opens an output object
// for the batch (image files or the printer, by the output settings
// received last from the print server, which stay fixed for the run),
// writes the job-level spool data and RIPs the pages one after another
// into the job file and through the output. A batch that ends well leaves
// the job file, under its final name, with its spool or image files for
// the print server; any other end leaves nothing of the batch in the RIP
// folder. There is no retry.
//
// Progress reaches the owner only through the signals below, emitted on
// the worker thread (connect them queued). A run ends with exactly one of
// batchFinished, batchError or batchStopped, then with printerFinished or
// printerError; both of the last two come after the task went idle, so a
// receiver that asks IsRunning sees it idle. The stop is sampled once, at
// the end of the page loop: a batch whose job file was kept is always
// reported finished, never stopped.
//
// A batch handed over has its source marked printed and is recorded at
// once, on the worker, before batchFinished is sent (PrintedRecord.h). When
// the record folder cannot take the record (read-only, full, no home), the
// batch still counts as printed, and notice() says so once, with the
// folder, the reason and what it means for a kill; it says so again only
// after a record was written in between. noticeEnded withdraws it once a
// record is written, or once CheckRecordFolder finds that one can be.
//
// A batch whose output folders cannot be synced (a file system that syncs
// nothing, a folder this user may write in but not open) is printed all
// the same, and so is one whose RIP folder failed to sync after its job
// file took its name: that file is the print server's then. notice() says
// so once per folder, with what it means for a power cut, and noticeEnded
// withdraws it once a later sync of the folder works
// (RIPTaskSyncNotices.h).
//
// Threads: the public functions run on the owner's (GUI) thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include <QList>
#include <QObject>

#include "platform/mfc/cstring.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/types.h"
#include "tazu/task/RIPTaskSyncNotices.h"

class CBatch;
class CPage;
class CPrintTo;

class CRIPTask : public QObject {
    Q_OBJECT

public:
    // Makes the output object of a run; null when there is none to make.
    using OutputFactory = std::function<std::unique_ptr<CPrintTo>()>;

    // owner: kept, not used. outputFactory: the output object of each run
    // (CPrintTo::Create, by the active settings' output type, when empty).
    explicit CRIPTask(QObject* owner, OutputFactory outputFactory = {});
    // Stops a run and waits for it.
    ~CRIPTask() override;
    CRIPTask(const CRIPTask&) = delete;
    CRIPTask& operator=(const CRIPTask&) = delete;

    // Starts a run of the batch over pages, in order. Only while idle;
    // when no output object or no thread can be made nothing starts, no
    // signal follows and the batch and pages are let go.
    void Start(std::shared_ptr<CBatch> batch, const QList<std::shared_ptr<CPage>>& pages);
    // Asks the run to stop after the page it is at and waits for it,
    // delivering the calling thread's events meanwhile.
    void Stop();
    bool IsRunning() const;
    // Set by Start.
    bool IsBatchMode() const;
    // Why the last failed run failed; waits for a run to end first.
    const CString& GetErrorText();
    // While the operator is told that records cannot be written, sees
    // whether one can be now, and withdraws the notice when it can, without
    // waiting for the next batch's record. Does nothing while no such
    // notice is in force; the owner calls it from its regular cycle.
    void CheckRecordFolder();

signals:
    void batchStarted(std::shared_ptr<CBatch> pBatch);
    void batchFinished(std::shared_ptr<CBatch> pBatch);
    void batchError(std::shared_ptr<CBatch> pBatch);
    void batchStopped(std::shared_ptr<CBatch> pBatch);
    void pageStarted(std::shared_ptr<CPage> pPage);
    void pageFinished(std::shared_ptr<CPage> pPage);
    void pageError(std::shared_ptr<CPage> pPage);
    void printerFinished();
    void printerError();
    // Something the operator must be told, once, under a key that names
    // its cause (as the hot-folder task's notices).
    void notice(const QString& key, const QString& text);
    // What the notice of key told is no longer so.
    void noticeEnded(const QString& key);

private:
    class CMyThread;

    bool StartWorker();
    // On the worker.
    std::shared_ptr<CBatch> GetBatch() const;
    std::shared_ptr<CPage> NextPage();

    QObject* m_owner;
    OutputFactory m_outputFactory;
    std::shared_ptr<CBatch> m_batch;
    QList<std::shared_ptr<CPage>> m_pages;
    // Of the current or last run; replaced at each start.
    std::unique_ptr<CPrintTo> m_output;
    CString m_lastError;
    BYTE m_batchMode = 0;
    // The RIP folder and resolution of the run, taken when it starts.
    CString m_ripFolder;
    int m_dpi = 0;
    // The operator was told that records cannot be written, and none was
    // written since, nor found writable. The worker and CheckRecordFolder
    // change it and send what it changed, both under the lock, so that
    // the notice and its end reach the owner in the order they were told.
    std::mutex m_records;
    bool m_recordsFailTold = false;
    // What was told of the syncs of output folders. Touched by the worker
    // only.
    CRIPTaskSyncNotices m_syncNotices;
    // Manual-reset; set to ask the worker to stop.
    win32::ScopedHandle m_stop;
    // Manual-reset; signalled while no run is under way.
    win32::ScopedHandle m_idle;
    // Held by the worker from setting the idle event to the end of its last
    // signal, and by the destructor after the stop, so that the task is not
    // destroyed under that signal.
    std::mutex m_lastSignal;
};
