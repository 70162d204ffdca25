// The claim: the oldest pending job is taken for this station by renaming
// its file with the station's claim prefix.
#include "Almek/ClaimLock.h"
#include "Almek/FileHelpers.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/last_error.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/foundation/PrintedRecord.h"
#include "tazu/foundation/StationName.h"
#include "tazu/foundation/TestKillPoint.h"
#include "tazu/task/HotTaskThread.h"
#include "tazu/task/NoticeKey.h"

void CHotTask::CMyThread::ClaimOldest()
{
    // Without a name a claim would not tell the stations apart.
    if (GetClaimPrefix().IsEmpty())
        return;
    while (!m_task.m_pending.empty()) {
        const auto first = m_task.m_pending.begin();
        PENDING pending = std::move(first->second);
        m_task.m_pending.erase(first);
        if (ClaimFile(pending)) {
            {
                win32::CriticalSectionLock lock(m_task.m_foundLock);
                m_task.m_found.push_back(std::move(pending.entry));
            }
            emit m_task.found();
            return;
        }
        // Dropped here: another station took the file, it went away, or it
        // changed since it was built and is built anew in a later pass. A
        // file renamed already goes back under its name with its source.
    }
}

bool CHotTask::CMyThread::ClaimFile(PENDING& pending)
{
    CImageSource& source = *pending.entry.source;
    const CString foundPath = source.GetFoundPath();
    // Whatever becomes of it, the name is no longer a job waiting in the
    // folder: when it is seen again it is new.
    GetFolderState(pending.stateKey).Forget(pending.name);

    FILE_FACTS now;
    if (!FILE_FACTS::Read(foundPath, now) || !(now == pending.facts))
        return false;
    const CString claimedPath =
        AddPathSeparator(GetPathFolder(foundPath)) + GetClaimPrefix() + GetPathFileName(foundPath);
    // A claim never replaces a file: one that keeps the name since it was
    // printed (its disposal was refused) keeps its record too. The job
    // waits, told, until that name is free.
    if (GetFileAttributesW(claimedPath) != INVALID_FILE_ATTRIBUTES) {
        TellClaimNameTaken(GetFolderState(pending.stateKey), foundPath, claimedPath);
        return false;
    }
    // A record of an earlier print under this name (such a file, renamed
    // back by hand to be printed again) would make a kill right after the
    // claim dispose of it unprinted. A record that cannot be dropped keeps
    // the file from being claimed.
    CString why;
    if (!DropPrintedRecord(claimedPath, &why)) {
        TellRecordKept(claimedPath, why);
        return false;
    }
    if (m_task.m_recordsKeptTold.erase(claimedPath))
        emit m_task.noticeEnded(NoticeKey("record", claimedPath));
    // Held before the file takes its claimed name, so that from then on
    // any station of this name sees that a live one works on it. Where the
    // file system carries no locks the claim goes on without it: a station
    // that finds it later cannot tell, and leaves it.
    CClaimLock hold;
    const DWORD held = hold.Hold(foundPath);
    if (held == ERROR_LOCK_VIOLATION || held == ERROR_FILE_NOT_FOUND || held == ERROR_PATH_NOT_FOUND)
        return false;
    if (!MoveFileW(foundPath, claimedPath)) {
        // Lost to another station, or gone: nothing to tell. Anything else
        // lasts, and the file would wait unprinted without a word.
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_ALREADY_EXISTS &&
            error != ERROR_FILE_EXISTS)
            TellUnclaimable(GetFolderState(pending.stateKey), foundPath, error);
        return false;
    }
    // The file renamed is the one locked, unless another replaced it
    // between the two.
    const bool lockedRenamed = held != ERROR_SUCCESS || hold.Names(claimedPath);
    source.SetCurrentPath(claimedPath);
    source.HoldClaim(std::move(hold));
    TestKillPoint(KillStep::Claimed);
    // What was told of the file while it could not be claimed is so no
    // more, also when it comes back to be claimed again.
    CState& state = GetFolderState(pending.stateKey);
    if (state.Untell(pending.name.ToUtf8()))
        emit m_task.noticeEnded(UntakableKey(state, pending.name.ToUtf8()));
    // Written to between the look above and the rename, or replaced since
    // the lock was taken: the claim is given back when the entry is
    // dropped.
    return lockedRenamed && FILE_FACTS::Read(claimedPath, now) && now == pending.facts;
}

void CHotTask::CMyThread::TellRecordKept(const CString& claimedPath, const CString& why)
{
    if (!m_task.m_recordsKeptTold.insert(claimedPath).second)
        return;
    const CString name = GetPathFileName(claimedPath).Mid(GetClaimPrefix().GetLength());
    emit m_task.notice(NoticeKey("record", claimedPath),
                       QStringLiteral("The file \"%1\" in %2 is not taken: this station's record that it printed a "
                                      "file of that name before cannot be removed from \"%3\": %4. The file waits "
                                      "until the record can be removed.")
                           .arg(name.ToQString(), GetPathFolder(claimedPath).ToQString(),
                                GetPrintedRecordFolder().ToQString(), why.ToQString()));
}

void CHotTask::CMyThread::EndRecordsKeptOfGoneFiles()
{
    const int prefixLength = GetClaimPrefix().GetLength();
    std::erase_if(m_task.m_recordsKeptTold, [&](const CString& claimedPath) {
        const CString foundPath =
            AddPathSeparator(GetPathFolder(claimedPath)) + GetPathFileName(claimedPath).Mid(prefixLength);
        if (GetFileAttributesW(foundPath) != INVALID_FILE_ATTRIBUTES)
            return false;
        emit m_task.noticeEnded(NoticeKey("record", claimedPath));
        return true;
    });
}

const CString& CHotTask::CMyThread::GetClaimPrefix()
{
    CString& prefix = m_task.m_claimPrefix;
    if (prefix.IsEmpty()) {
        const CString name = GetStationName();
        // A name that would lead the claimed file into another folder is no
        // name either.
        if (!name.IsEmpty() && name.FindOneOf(u"\\/") < 0)
            prefix = u"~#" + name + u"#";
    }
    return prefix;
}
