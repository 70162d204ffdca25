#include "tazu/task/HotTask.h"

#include <QCoreApplication>

#include "platform/win32/error_codes.h"
#include "platform/win32/event.h"
#include "platform/win32/thread.h"
#include "platform/win32/wait.h"
#include "tazu/foundation/Batch.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/page/Page.h"
#include "tazu/task/HotTaskThread.h"

CHotTask::CHotTask(QObject* owner, const CPacks& packs)
    : QObject(nullptr),
      m_owner(owner),
      m_packs(packs),
      m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_finished(CreateEventW(nullptr, TRUE, TRUE, nullptr))
{
}

CHotTask::~CHotTask()
{
    Stop();
}

bool CHotTask::Start(const QList<CHotFolder>& folders, bool reset)
{
    // The pending map and the folder list belong to the worker while a pass
    // runs.
    if (IsRunning())
        return false;
    m_folders.clear();
    for (const CHotFolder& folder : folders)
        m_folders.append(folder);
    m_reset = reset;
    if (reset)
        m_pending.clear();
    ResetEvent(m_stop.Get());
    ResetEvent(m_finished.Get());
    auto worker = std::make_unique<CMyThread>(*this);
    // Given before the start: once started, the worker may end and delete
    // itself at any moment.
    worker->SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL);
    if (!worker->Start(INFINITE, true)) {
        SetEvent(m_finished.Get());
        return false;
    }
    worker.release(); // it deletes itself when its pass has ended
    return true;
}

void CHotTask::Stop()
{
    SetEvent(m_stop.Get());
    while (win32::WaitDispatchingEvents(m_finished.Get(), INFINITE) == WAIT_TIMEOUT) {
    }
    // Signals the pass emitted before it ended are delivered before this
    // returns.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool CHotTask::IsRunning() const
{
    return WaitForSingleObject(m_finished.Get(), 0) != WAIT_OBJECT_0;
}

CHotTask::BATCH CHotTask::GetFoundBatch()
{
    win32::CriticalSectionLock lock(m_foundLock);
    if (m_found.empty())
        return {};
    BATCH first = std::move(m_found.front());
    m_found.erase(m_found.begin());
    return first;
}

void CHotTask::AddPending(PENDING pending)
{
    const FILETIME time = pending.facts.lastWrite;
    m_pending.emplace(time, std::move(pending));
}

bool CHotTask::FILE_FACTS::Read(const CString& path, FILE_FACTS& facts)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return false;
    facts.lastWrite = data.ftLastWriteTime;
    facts.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}
