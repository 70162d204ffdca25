/*
 * Connects each task signal to its pure virtual receiver through a lambda that calls the receiver
 * on this object, so the main dialog's override runs. The constructor registers the shared pointer
 * types before any connection exists, and the two Connect methods are called once per task.
 */
#include "tazu/shell/MainDlgRIPSlots.h"

#include <QMetaType>
#include <QObject>

#include "tazu/foundation/Batch.h"
#include "tazu/page/Page.h"
#include "tazu/task/HotTask.h"
#include "tazu/task/RIPTask.h"

CMainDlg_RIPSlots::CMainDlg_RIPSlots()
{
    qRegisterMetaType<std::shared_ptr<CBatch>>("std::shared_ptr<CBatch>");
    qRegisterMetaType<std::shared_ptr<CPage>>("std::shared_ptr<CPage>");
}

CMainDlg_RIPSlots::~CMainDlg_RIPSlots() = default;

void CMainDlg_RIPSlots::ConnectHotTask(CHotTask& task, QObject& receiver)
{
    // The receiver is the lambda's context object, so Qt drops the connection when either the task
    // or the receiver is destroyed; the lambda never runs after that.
    QObject::connect(&task, &CHotTask::started, &receiver, [this] { OnHotStarted(); });
    QObject::connect(&task, &CHotTask::found, &receiver, [this] { OnHotFound(); });
    QObject::connect(&task, &CHotTask::finished, &receiver, [this] { OnHotFinished(); });
}

void CMainDlg_RIPSlots::ConnectRIPTask(CRIPTask& task, QObject& receiver)
{
    using Batch = std::shared_ptr<CBatch>;
    using Page = std::shared_ptr<CPage>;
    // The lambda gets its own copy of the pointer and moves it on, so handing it to the receiver
    // adds no further reference.
    QObject::connect(&task, &CRIPTask::batchStarted, &receiver, [this](Batch b) { OnRIPBatchStarted(std::move(b)); });
    QObject::connect(&task, &CRIPTask::batchFinished, &receiver, [this](Batch b) { OnRIPBatchFinished(std::move(b)); });
    QObject::connect(&task, &CRIPTask::batchError, &receiver, [this](Batch b) { OnRIPBatchError(std::move(b)); });
    QObject::connect(&task, &CRIPTask::batchStopped, &receiver, [this](Batch b) { OnRIPBatchStopped(std::move(b)); });
    QObject::connect(&task, &CRIPTask::pageStarted, &receiver, [this](Page p) { OnRIPPageStarted(std::move(p)); });
    QObject::connect(&task, &CRIPTask::pageFinished, &receiver, [this](Page p) { OnRIPPageFinished(std::move(p)); });
    QObject::connect(&task, &CRIPTask::pageError, &receiver, [this](Page p) { OnRIPPageError(std::move(p)); });
    QObject::connect(&task, &CRIPTask::printerFinished, &receiver, [this] { OnRIPFinished(); });
    QObject::connect(&task, &CRIPTask::printerError, &receiver, [this] { OnRIPError(); });
}
