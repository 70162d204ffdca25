// The claim: the oldest pending job is taken for this station by renaming
// its file with the station's claim prefix.
#include "Almek/FileHelpers.h"
#include "platform/win32/file.h"
#include "platform/win32/system_info.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/foundation/PrintedMark.h"
#include "tazu/task/HotTaskThread.h"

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
    if (!MoveFileW(foundPath, claimedPath))
        return false;
    source.SetCurrentPath(claimedPath);
    // A mark the file carries from an earlier print (it was renamed back
    // by hand to be printed again) would make a crash dispose of it unprinted.
    ClearPrintedMark(claimedPath);
    // Written to between the look above and the rename: the claim is given
    // back when the entry is dropped.
    return FILE_FACTS::Read(claimedPath, now) && now == pending.facts;
}

const CString& CHotTask::CMyThread::GetClaimPrefix()
{
    CString& prefix = m_task.m_claimPrefix;
    if (prefix.IsEmpty()) {
        WCHAR name[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        // A name that would lead the claimed file into another folder is no
        // name either.
        if (GetComputerNameW(name, &size) && size > 0 && CString(name).FindOneOf(u"\\/") < 0)
            prefix = CString(u"~#") + name + u"#";
    }
    return prefix;
}
