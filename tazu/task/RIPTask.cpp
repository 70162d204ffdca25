#include "tazu/task/RIPTask.h"

#include "platform/win32/event.h"
#include "platform/win32/wait.h"
#include "tazu/foundation/Batch.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/page/Page.h"
#include "tazu/printserver/RIPSettings.h"
#include "tazu/printto/PrintTo.h"
#include "tazu/ripfile/RIPJobNames.h"
#include "tazu/task/RIPTaskThread.h"

CRIPTask::CRIPTask(QObject* owner, OutputFactory outputFactory)
    : QObject(nullptr),
      m_owner(owner),
      m_outputFactory(outputFactory ? std::move(outputFactory) : OutputFactory(&CPrintTo::Create)),
      m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_idle(CreateEventW(nullptr, TRUE, TRUE, nullptr))
{
}

CRIPTask::~CRIPTask()
{
    Stop();
    // The worker may still be sending its last signal.
    std::lock_guard<std::mutex> lastSignal(m_lastSignal);
    m_output.reset();
}

void CRIPTask::Start(std::shared_ptr<CBatch> batch, const QList<std::shared_ptr<CPage>>& pages)
{
    // The batch, the pages and the output belong to the worker while a run
    // is under way.
    if (IsRunning())
        return;
    m_batch = std::move(batch);
    m_pages = pages;
    m_batchMode = 1;
    if (!StartWorker()) {
        // Nothing runs, so nothing holds the batch: its source can be given
        // back at once.
        m_batch.reset();
        m_pages.clear();
    }
}

bool CRIPTask::StartWorker()
{
    SetOutputSettings(GetReceivedOutputSettings());
    m_output.reset();
    m_output = m_outputFactory();
    if (!m_output)
        return false;
    m_ripFolder = GetRIPFolder(RipPath);
    m_dpi = RipDpi;
    return ozt::StartPass(std::make_unique<CMyThread>(*this), m_stop.Get(), m_idle.Get());
}

void CRIPTask::Stop()
{
    ozt::StopPass(m_stop.Get(), m_idle.Get());
}

bool CRIPTask::IsRunning() const
{
    return WaitForSingleObject(m_idle.Get(), 0) != WAIT_OBJECT_0;
}

bool CRIPTask::IsBatchMode() const
{
    return m_batchMode != 0;
}

const CString& CRIPTask::GetErrorText()
{
    WaitForSingleObject(m_idle.Get(), INFINITE);
    return m_lastError;
}

std::shared_ptr<CBatch> CRIPTask::GetBatch() const
{
    return m_batch;
}

std::shared_ptr<CPage> CRIPTask::NextPage()
{
    if (m_pages.isEmpty())
        return {};
    return m_pages.takeFirst();
}
