// CImageSource: the station's hold on one file found in a hot folder, while
// its pages wait, are RIPed and printed. It carries what the job reader
// learnt about the job, opens the file's storage for the job's page images,
// and decides the file's fate when the last holder lets go (ClaimDisposal.h).
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "Almek/ClaimLock.h"
#include "platform/com/variant.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"
#include "tazu/foundation/IcmTable.h"
#include "tazu/foundation/RIPSpoolSource.h"
#include "tazu/foundation/SourceDisposal.h"

struct IStorage;

class CImageSource final : public CRIPSpoolSource {
public:
    // Found path and current path are both path.
    explicit CImageSource(const WCHAR* path);
    // Closes the storage, then disposes of the file.
    ~CImageSource();
    CImageSource(const CImageSource&) = delete;
    CImageSource& operator=(const CImageSource&) = delete;

    // A source has no spool bytes.
    int GetFirstBlock(void*, int) override { return 0; }
    int GetSecondBlock(void*, int) override { return 0; }

    // Set by the job reader; a bitmap file leaves them empty.
    std::array<BYTE, 16> jobId{};
    DWORD jobValue = 0;
    CString user;
    CString detail;
    CString computer;
    DATE sent = 0;
    CString title;
    CString name;

    const CString& GetFoundPath() const { return foundPath_; }
    const CString& GetCurrentPath() const { return currentPath_; }
    // The claim moves the file; set on the worker thread before the batch
    // is handed on. A path other than the found one is a live claim of
    // this process (LiveClaims.h) until the source has disposed of it.
    void SetCurrentPath(const CString& path);
    // The claim's lock on the file (ClaimLock.h), held until the file has
    // left its claimed name, or, when it cannot, for as long as this run
    // keeps it left behind.
    void HoldClaim(CClaimLock hold) { claimLock_ = std::move(hold); }

    // The file as structured storage, opened once for reading (deny write):
    // S_OK when it was opened now, S_FALSE when it was open already, else the
    // failure of the open. The source keeps the only reference.
    HRESULT GetStorage(IStorage** storage);

    // Takes ownership of the job's colour table.
    void SetIcmTable(std::unique_ptr<IcmTable> table);
    // "_Almek_IcmTransform" when the job has a colour table, else null.
    const WCHAR* GetIcmTagName() const;
    // The entry of exactly that key, or null.
    const IcmEntry* FindIcmEntry(int key) const;

    void SetActionDelete();
    void SetActionPrefix(const WCHAR* prefix);
    // The subfolder is kept without trailing separators.
    void SetActionMove(const WCHAR* subfolder);
    LONG GetAction() const { return action_; }
    const CString& GetPrefix() const { return prefix_; }
    const CString& GetSubfolder() const { return subfolder_; }

    // The batch of this file was handed to the print server: set by the RIP
    // thread at the hand-over, and by the window when it hears of it.
    void SetProcessed() { processed_ = true; }
    bool IsProcessed() const { return processed_; }

    // What the destructor will do with the file.
    SourceDisposal GetDisposal() const;

private:
    void CloseStorage();

    CString foundPath_;
    CString currentPath_;
    CClaimLock claimLock_;
    std::unique_ptr<IcmTable> icmTable_;
    std::atomic<bool> processed_{false};
    // Opened by whichever thread first reads the job's page images.
    std::mutex storageMutex_;
    IStorage* storage_ = nullptr;
    LONG action_ = AfterPrinting::None;
    CString prefix_;
    CString subfolder_;
};
