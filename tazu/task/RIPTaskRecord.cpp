// The record of a batch handed over to the print server.
#include <mutex>

#include <QMetaObject>

#include "tazu/foundation/Batch.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/foundation/PrintedRecord.h"
#include "tazu/foundation/TestKillPoint.h"
#include "tazu/task/NoticeKey.h"
#include "tazu/task/RIPTaskThread.h"

namespace {

QString RecordFailureNotice(const CString& why)
{
    const CString folder = GetPrintedRecordFolder();
    const QString where = folder.IsEmpty() ? QString() : QStringLiteral(" in \"%1\"").arg(folder.ToQString());
    return QStringLiteral("This station cannot keep its records of the jobs it hands to the print server%1: %2. It "
                          "goes on printing, but a job is printed again if the station is killed or loses its "
                          "power before the job's file has left its hot folder.")
        .arg(where, why.ToQString());
}

} // namespace

void CRIPTask::CMyThread::RecordSourcePrinted()
{
    // At once, on this thread: the file is the print server's from the
    // moment it has its name, and a station that dies before the batch's
    // source is disposed of must not give the job back to be printed again.
    // A kill before the record is written prints the job twice; that
    // instant is the only one left between the hand-over and its record.
    TestKillPoint(KillStep::HandedOver);
    const std::shared_ptr<CImageSource> source = m_batch ? m_batch->GetSource() : nullptr;
    if (!source)
        return;
    // Printed from now on, also for a source let go of before the window
    // hears of the batch's end: its file is disposed of as printed.
    source->SetProcessed();
    CString why;
    const bool recorded = RecordPrinted(source->GetCurrentPath(), &why);
    {
        std::lock_guard<std::mutex> told(m_task.m_records);
        if (recorded) {
            if (m_task.m_recordsFailTold)
                emit m_task.noticeEnded(NoticeKey("records"));
            m_task.m_recordsFailTold = false;
        } else if (!m_task.m_recordsFailTold) {
            m_task.m_recordsFailTold = true;
            emit m_task.notice(NoticeKey("records"), RecordFailureNotice(why));
        }
    }
    TestKillPoint(KillStep::Recorded);
}

void CRIPTask::CheckRecordFolder()
{
    std::lock_guard<std::mutex> told(m_records);
    if (!m_recordsFailTold || !CanRecordPrinted())
        return;
    m_recordsFailTold = false;
    // Queued, as the worker's notice is: one it sent just before may not
    // have reached the owner yet, and must not come after its end.
    QMetaObject::invokeMethod(
        this, [this] { emit noticeEnded(NoticeKey("records")); }, Qt::QueuedConnection);
}
