// CMainDlg_RIPSlots: the twelve receivers of the hot-folder task's and the
// RIP task's signals, which the main dialog implements.
//
// The tasks emit on their worker threads; each connection is made in the
// context of the main dialog, which lives on the GUI thread, so every
// signal arrives there as a queued event and its receiver runs on the GUI
// thread. Batches and pages travel as copies of their shared pointers inside
// the queued events: one stays alive until every event carrying it has been
// delivered, whatever the monitor tree does meanwhile.
#pragma once

#include <memory>

class CBatch;
class CHotTask;
class CPage;
class CRIPTask;
class QObject;

class CMainDlg_RIPSlots {
public:
    // Registers "std::shared_ptr<CBatch>" and "std::shared_ptr<CPage>" as
    // meta types, so that the pointers can travel in queued events.
    CMainDlg_RIPSlots();
    virtual ~CMainDlg_RIPSlots();
    CMainDlg_RIPSlots(const CMainDlg_RIPSlots&) = delete;
    CMainDlg_RIPSlots& operator=(const CMainDlg_RIPSlots&) = delete;

protected:
    // Connects started, found and finished to OnHotStarted, OnHotFound and
    // OnHotFinished, run in the context of receiver.
    void ConnectHotTask(CHotTask& task, QObject& receiver);
    // Connects the RIP task's nine signals to the OnRIP receivers, in the
    // order batchStarted, batchFinished, batchError, batchStopped,
    // pageStarted, pageFinished, pageError, printerFinished, printerError.
    void ConnectRIPTask(CRIPTask& task, QObject& receiver);

private:
    virtual void OnHotStarted() = 0;
    virtual void OnHotFound() = 0;
    virtual void OnHotFinished() = 0;
    virtual void OnRIPBatchStarted(std::shared_ptr<CBatch> pBatch) = 0;
    virtual void OnRIPBatchFinished(std::shared_ptr<CBatch> pBatch) = 0;
    virtual void OnRIPBatchError(std::shared_ptr<CBatch> pBatch) = 0;
    virtual void OnRIPBatchStopped(std::shared_ptr<CBatch> pBatch) = 0;
    virtual void OnRIPPageStarted(std::shared_ptr<CPage> pPage) = 0;
    virtual void OnRIPPageFinished(std::shared_ptr<CPage> pPage) = 0;
    virtual void OnRIPPageError(std::shared_ptr<CPage> pPage) = 0;
    virtual void OnRIPFinished() = 0;
    virtual void OnRIPError() = 0;
};
