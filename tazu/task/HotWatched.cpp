// The hot folders the list watches: a folder no entry switched on names any
// more (switched off, or gone from the list) is let go of at the next pass,
// with its lock and every notice about it, and its jobs not yet claimed are
// dropped; a folder named twice stays taken while one entry that is
// switched on names it.
#include <algorithm>

#include "Almek/FileHelpers.h"
#include "tazu/foundation/LiveClaims.h"
#include "tazu/task/HotTaskThread.h"
#include "tazu/task/NoticeKey.h"

namespace {

// Whether path (resolved) is folder (resolved) or, with its subfolders,
// below it.
bool IsWithin(const CString& path, const CString& folder, bool subfolders)
{
    if (path == folder)
        return true;
    const CString below = AddPathSeparator(folder);
    return subfolders && path.GetLength() > below.GetLength() && path.Left(below.GetLength()) == below;
}

} // namespace

void CHotTask::CMyThread::LeaveUnwatchedFolders()
{
    // The folders of the entries switched on: by identity where they can
    // be read; by path where they cannot (a share not mounted now); and
    // with whether their subfolders are scanned.
    std::set<FOLDER_ID> ids;
    std::set<CString> unreadable;
    std::vector<std::pair<CString, bool>> scanned;
    for (const CHotFolder& folder : m_task.m_folders) {
        if (!folder.enabled || folder.path.IsEmpty())
            continue;
        const CString resolved = ResolvePath(folder.path);
        scanned.emplace_back(resolved, folder.includeSubfolders != 0);
        if (const std::optional<FOLDER_ID> id = IdentifyFolder(resolved))
            ids.insert(*id);
        else
            unreadable.insert(resolved);
    }
    const auto watched = [&](const CString& path) {
        return std::any_of(scanned.begin(), scanned.end(),
                           [&](const auto& folder) { return IsWithin(path, folder.first, folder.second); });
    };

    for (auto at = m_task.m_taken.begin(); at != m_task.m_taken.end();) {
        if (ids.contains(at->first) || unreadable.contains(ResolvePath(at->second.path)))
            ++at;
        else
            at = LeaveFolder(at);
    }
    for (auto at = m_task.m_states.begin(); at != m_task.m_states.end();) {
        if (watched(at->first)) {
            ++at;
            continue;
        }
        for (const std::string& name : at->second->ToldNames())
            emit m_task.noticeEnded(UntakableKey(*at->second, name));
        at = m_task.m_states.erase(at);
    }
    std::erase_if(m_task.m_recordsKeptTold, [&](const CString& claimedPath) {
        if (watched(ResolvePath(GetPathFolder(claimedPath))))
            return false;
        emit m_task.noticeEnded(NoticeKey("record", claimedPath));
        return true;
    });
    std::erase_if(m_task.m_pending, [&](const auto& item) { return !watched(item.second.stateKey); });
}

std::map<CHotTask::FOLDER_ID, CHotTask::TAKEN_FOLDER>::iterator
CHotTask::CMyThread::LeaveFolder(std::map<FOLDER_ID, TAKEN_FOLDER>::iterator at)
{
    TAKEN_FOLDER& taken = at->second;
    if (taken.lock)
        taken.lock->RemoveAndRelease();
    if (taken.unlockedTold)
        emit m_task.noticeEnded(NoticeKey("lock", FolderLockPath(taken.path)));
    if (!taken.waitingTold.IsEmpty())
        emit m_task.noticeEnded(NoticeKey("waiting", taken.path));
    for (const CString& path : taken.kept)
        emit m_task.noticeEnded(NoticeKey("claim", path));
    const CString folder = ResolvePath(taken.path);
    // What this run left behind there is no longer looked after.
    ForgetClaimsLeftBehindIn([&](const CString& fileFolder) { return IsWithin(fileFolder, folder, true); });
    std::erase_if(m_task.m_unsharedTold, [&](const CString& path) {
        if (!IsWithin(ResolvePath(path), folder, true))
            return false;
        emit m_task.noticeEnded(NoticeKey("unshared", path));
        return true;
    });
    return m_task.m_taken.erase(at);
}
