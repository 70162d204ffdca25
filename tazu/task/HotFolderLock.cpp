// A hot folder's lock of this station's name: taken before a pass touches
// the folder's claims, so that a station of the same name elsewhere
// (another user, another computer wrongly given the name) is found out
// before either takes the other's claims; refused when another holds it;
// told, once and until it is had, when it cannot be had.
#include "Almek/FileHelpers.h"
#include "Almek/FileObstacle.h"
#include "Almek/LockHolderNote.h"
#include "platform/win32/error_codes.h"
#include "tazu/foundation/StationName.h"
#include "tazu/task/HotTaskThread.h"
#include "tazu/task/NoticeKey.h"

namespace {

CString FolderLockHeldText(const CString& folderPath, const CString& lockName, const LockHolder& holder)
{
    const CString process = DescribeLockHolder(holder);
    CString heldBy = u"by a station on this computer or on another computer given the same name";
    CString endIt = u"End the other station";
    if (!process.IsEmpty()) {
        heldBy = u"by " + process;
        endIt += u" (" + process + u")";
    }
    return u"Another station named " + DescribeStationName() + u" watches the hot folder " + folderPath +
           u": its lock \"" + lockName + u"\" there is held " + heldBy +
           u". Two stations of one name would give back each other's jobs; this one ends. " + endIt + u", or " +
           kRenameStationAdvice + u".";
}

CString FolderUnlockedText(const CString& folderPath, const CString& lockName, const FileObstacle& obstacle)
{
    return u"The hot folder " + folderPath + u" is used without this station's lock \"" + lockName +
           u"\" there: " + obstacle.what + u". A station named " + DescribeStationName() +
           u" on another computer sharing the folder would not be noticed there, and the two would give back "
           u"each other's jobs. " +
           obstacle.RemedySentence(u"; the station tries again at every pass");
}

} // namespace

CString CHotTask::CMyThread::FolderLockPath(const CString& folderPath)
{
    const CString& prefix = GetClaimPrefix();
    return folderPath + prefix.Left(prefix.GetLength() - 1) + u".lock";
}

bool CHotTask::CMyThread::LockFolder(TAKEN_FOLDER& taken, const CString& folderPath)
{
    if (!taken.lock)
        taken.lock = std::make_unique<CFileLock>();
    const CString lockPath = FolderLockPath(folderPath);
    const CString lockName = GetPathFileName(lockPath);
    const DWORD error = taken.lock->AcquireAcrossComputers(lockPath);
    if (error == ERROR_SUCCESS) {
        taken.lock->WriteNote(MakeLockHolderNote(true));
        if (taken.unlockedTold)
            emit m_task.noticeEnded(NoticeKey("lock", lockPath));
        taken.unlockedTold = false;
        return true;
    }
    if (error == ERROR_LOCK_VIOLATION) {
        emit m_task.refused(FolderLockHeldText(folderPath, lockName, ReadLockHolder(lockPath)).ToQString());
        return false;
    }
    // Printed there all the same, as the lock only guards against a
    // mistake; but the operator must know that it does not.
    if (!taken.unlockedTold) {
        taken.unlockedTold = true;
        emit m_task.notice(NoticeKey("lock", lockPath),
                           FolderUnlockedText(folderPath, lockName, DescribeFileObstacle(lockPath, error)).ToQString());
    }
    return true;
}

void CHotTask::CMyThread::LeaveFolder(const FOLDER_ID& id, const CString& folderPath)
{
    const auto at = m_task.m_taken.find(id);
    if (at == m_task.m_taken.end())
        return;
    if (at->second.lock)
        at->second.lock->RemoveAndRelease();
    if (at->second.unlockedTold)
        emit m_task.noticeEnded(NoticeKey("lock", FolderLockPath(folderPath)));
    for (const CString& path : at->second.kept)
        emit m_task.noticeEnded(NoticeKey("claim", path));
    m_task.m_taken.erase(at);
}
