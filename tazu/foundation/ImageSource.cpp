#include "tazu/foundation/ImageSource.h"

#include <QtGlobal>

#include "platform/storage/storage.h"
#include "tazu/foundation/ClaimDisposal.h"
#include "tazu/foundation/LiveClaims.h"

CImageSource::CImageSource(const WCHAR* path) : foundPath_(path ? path : u""), currentPath_(foundPath_) {}

CImageSource::~CImageSource()
{
    // The file must be closed before it can be moved.
    CloseStorage();
    const bool claimed = currentPath_ != foundPath_;
    bool leftBehind = claimed;
    try {
        const SourceDisposal::Result result = DisposeOfClaimedFile(GetDisposal());
        // A printed file its folder leaves where it is keeps its claim too.
        leftBehind = claimed && !result.Gone();
        if (result.outcome == SourceDisposal::Outcome::Refused || result.outcome == SourceDisposal::Outcome::Failed)
            qWarning("%s: %s", foundPath_.ToUtf8().c_str(), result.reason.ToUtf8().c_str());
    } catch (...) {
        // Out of memory while naming files: the file stays where it is.
    }
    // The hot-folder task tells of it and tries it again, as printed when
    // it was: this run never gives back what it handed over. Noted while
    // the claim is still live, so that no pass takes it for another's, and
    // announced once it is not, so that the pass that looks again finds it.
    if (leftBehind)
        NoteClaimLeftBehind(currentPath_, processed_, std::move(claimLock_));
    if (claimed)
        RemoveLiveClaim(currentPath_);
    if (leftBehind)
        AnnounceClaimsLeftBehind();
    // A file that left its claimed name is let go of last.
    claimLock_.Release();
}

void CImageSource::SetCurrentPath(const CString& path)
{
    if (currentPath_ != foundPath_)
        RemoveLiveClaim(currentPath_);
    currentPath_ = path;
    if (currentPath_ != foundPath_)
        AddLiveClaim(currentPath_);
}

SourceDisposal CImageSource::GetDisposal() const
{
    SourceDisposal disposal;
    disposal.foundPath = foundPath_;
    disposal.currentPath = currentPath_;
    disposal.processed = processed_;
    disposal.action = action_;
    disposal.prefix = prefix_;
    disposal.subfolder = subfolder_;
    return disposal;
}

HRESULT CImageSource::GetStorage(IStorage** storage)
{
    if (!storage)
        return E_POINTER;
    std::lock_guard lock(storageMutex_);
    if (storage_) {
        *storage = storage_;
        return S_FALSE;
    }
    *storage = nullptr;
    IStorage* opened = nullptr;
    const HRESULT hr = StgOpenStorage(currentPath_, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &opened);
    if (FAILED(hr))
        return hr;
    storage_ = opened;
    *storage = storage_;
    return S_OK;
}

void CImageSource::CloseStorage()
{
    std::lock_guard lock(storageMutex_);
    if (storage_) {
        storage_->Release();
        storage_ = nullptr;
    }
}

void CImageSource::SetIcmTable(std::unique_ptr<IcmTable> table)
{
    if (table.get() == icmTable_.get())
        table.release(); // already ours
    else
        icmTable_ = std::move(table);
}

const WCHAR* CImageSource::GetIcmTagName() const { return icmTable_ ? u"_Almek_IcmTransform" : nullptr; }

const IcmEntry* CImageSource::FindIcmEntry(int key) const
{
    if (!icmTable_)
        return nullptr;
    const auto found = icmTable_->lower_bound(key);
    return found != icmTable_->end() && found->first == key ? &found->second : nullptr;
}

void CImageSource::SetActionDelete()
{
    action_ = AfterPrinting::Delete;
}

void CImageSource::SetActionPrefix(const WCHAR* prefix)
{
    action_ = AfterPrinting::Prefix;
    prefix_ = prefix ? prefix : u"";
}

void CImageSource::SetActionMove(const WCHAR* subfolder)
{
    action_ = AfterPrinting::Move;
    subfolder_ = NormalizeSubfolder(subfolder ? subfolder : u"");
}
