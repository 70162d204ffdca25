// CBatch: what the monitor shows and the RIP task prints for one claimed
// file: a snapshot of its source's texts, a display name and a state.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/com/variant.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"
#include "tazu/foundation/RIPSpoolSource.h"

class CImageSource;

class CBatch final : public CRIPSpoolSource {
public:
    enum State : LONG {
        STATE_NEW = 0, // also a stopped batch
        STATE_RIPING = 2,
        STATE_PRINTED = 3,
        STATE_ERROR = 4,
    };

    // Copies the source's job fields and spool blocks; the name is the given
    // text, or the source's name when name is null.
    CBatch(std::shared_ptr<CImageSource> source, const WCHAR* name);
    ~CBatch();
    CBatch(const CBatch&) = delete;
    CBatch& operator=(const CBatch&) = delete;

    int GetFirstBlock(void* buffer, int size) override;
    int GetSecondBlock(void* buffer, int size) override;

    const std::shared_ptr<CImageSource>& GetSource() const { return source_; }
    const std::array<BYTE, 16>& GetJobId() const { return jobId_; }
    DWORD GetJobValue() const { return jobValue_; }
    const CString& GetUser() const { return user_; }
    const CString& GetComputer() const { return computer_; }
    DATE GetSent() const { return sent_; }
    const CString& GetName() const { return name_; }
    const CString& GetDetail() const { return detail_; }
    const CString& GetTitle() const { return title_; }

    // Written and read on the GUI thread only.
    LONG GetState() const { return state_; }
    void SetState(LONG state) { state_ = state; }

private:
    std::shared_ptr<CImageSource> source_;
    std::array<BYTE, 16> jobId_{};
    DWORD jobValue_ = 0;
    CString user_;
    CString computer_;
    DATE sent_ = 0;
    CString name_;
    CString detail_;
    CString title_;
    LONG state_ = STATE_NEW;
    std::vector<BYTE> firstBlock_;
    std::vector<BYTE> secondBlock_;
};
