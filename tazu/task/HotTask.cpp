/*
 * The owner-thread side of the hot-folder task: the constructor makes the stop and finished
 * events, Start copies the folder list and hands a new worker to the pass runner, and Stop sets
 * stop and waits on finished. IsRunning only polls finished. GetFoundBatch takes batches out under
 * m_foundLock, and AddPending orders built jobs by their files' last-write times.
 */
#include "tazu/task/HotTask.h"

#include <QCoreApplication>

#include "platform/win32/error_codes.h"
#include "platform/win32/event.h"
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
    // The folders' locks go with the files that hold them.
    for (auto& [id, taken] : m_taken)
        if (taken.lock)
            taken.lock->RemoveAndRelease();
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
    // Dropped here on the owner thread, before any worker exists to touch the map.
    if (reset)
        m_pending.clear();
    return ozt::StartPass(std::make_unique<CMyThread>(*this), m_stop.Get(), m_finished.Get());
}

void CHotTask::Stop()
{
    ozt::StopPass(m_stop.Get(), m_finished.Get());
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
    // A multimap puts an equal key after those already there, so two files of one write time keep
    // their scan order.
    m_pending.emplace(time, std::move(pending));
}

bool CHotTask::FILE_FACTS::Read(const CString& path, FILE_FACTS& facts)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return false;
    facts.lastWrite = data.ftLastWriteTime;
    // For example, high 1 and low 5 give 4294967301 bytes.
    facts.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}
