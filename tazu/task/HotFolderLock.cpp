// A hot folder's lock of this station's name: taken before a pass touches
// the folder's claims, so that a station of the same name elsewhere
// (another user, another computer wrongly given the name) is found out
// before either takes the other's claims; refused when another holds it;
// told, once and until it is had, when it cannot be had. What the lock
// file, or a subfolder for printed files, could not be given of the
// folder's group is told once.
#include <filesystem>

#include <sys/stat.h>

#include "Almek/FileHelpers.h"
#include "Almek/FileObstacle.h"
#include "Almek/LockHolderNote.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/system_info.h"
#include "tazu/foundation/DisposalNotices.h"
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

CString FolderUnlockedText(const CString& folderPath, const CString& lockName, DWORD error,
                           const FileObstacle& obstacle)
{
    // Where the file system gives no locks, no lock can tell either whether
    // a station of the name still works on a job it took there.
    const CString risk =
        error == ERROR_NOT_SUPPORTED
            ? CString(u"and jobs a station of this name took there and left unfinished wait there, not printed, as "
                      u"no lock can tell whether it still works on them")
            : CString(u"so jobs a station of this name took there and left unfinished wait there, not printed, "
                      u"until the lock is had");
    return u"The hot folder " + folderPath + u" is used without this station's lock \"" + lockName +
           u"\" there: " + obstacle.what + u". A station named " + DescribeStationName() +
           u" on another computer sharing the folder would not be noticed there, " + risk + u". " +
           obstacle.RemedySentence(u"; the station tries again at every pass");
}

} // namespace

CString CHotTask::CMyThread::FolderLockPath(const CString& folderPath)
{
    const CString& prefix = GetClaimPrefix();
    return folderPath + prefix.Left(prefix.GetLength() - 1) + u".lock";
}

bool CHotTask::CMyThread::LockFolder(TAKEN_FOLDER& taken)
{
    if (!taken.lock)
        taken.lock = std::make_unique<CFileLock>();
    const CString lockPath = FolderLockPath(taken.path);
    const CString lockName = GetPathFileName(lockPath);
    const DWORD error = taken.lock->AcquireAcrossComputers(lockPath);
    taken.lockError = error;
    if (error == ERROR_SUCCESS) {
        taken.lock->WriteNote(MakeLockHolderNote(true));
        if (taken.unlockedTold)
            emit m_task.noticeEnded(NoticeKey("lock", lockPath));
        taken.unlockedTold = false;
        TellUnsharedLock(taken);
        return true;
    }
    if (error == ERROR_LOCK_VIOLATION) {
        emit m_task.refused(FolderLockHeldText(taken.path, lockName, ReadLockHolder(lockPath)).ToQString());
        return false;
    }
    // Printed there all the same, as the lock only guards against a
    // mistake; but the operator must know that it does not.
    taken.lockObstacle = DescribeFileObstacle(lockPath, error);
    if (!taken.unlockedTold) {
        taken.unlockedTold = true;
        emit m_task.notice(NoticeKey("lock", lockPath),
                           FolderUnlockedText(taken.path, lockName, error, taken.lockObstacle).ToQString());
    }
    return true;
}

void CHotTask::CMyThread::TellUnsharedLock(const TAKEN_FOLDER& taken)
{
    const win32::SharingShortfall& shortfall = taken.lock->Shortfall();
    const CString lockPath = FolderLockPath(taken.path);
    if (!shortfall.groupNotGiven || !m_task.m_unsharedTold.insert(lockPath).second)
        return;
    const CString group(win32::GroupNameOf(shortfall.folderGroup).c_str());
    emit m_task.notice(NoticeKey("unshared", lockPath), UnsharedGroupText(lockPath, group).ToQString());
}

void CHotTask::CMyThread::TellDisposalNotices()
{
    for (const auto& [path, text] : TakeDisposalNotices())
        if (m_task.m_unsharedTold.insert(path).second)
            emit m_task.notice(NoticeKey("unshared", path), text.ToQString());
}

void CHotTask::CMyThread::EndUnsharedOfGroupGiven()
{
    std::erase_if(m_task.m_unsharedTold, [&](const CString& path) {
        struct stat made {};
        struct stat folder {};
        const std::string native = win32::NativePath(path.str());
        const bool gone = ::lstat(native.c_str(), &made) != 0;
        const bool given = !gone && ::stat(std::filesystem::path(native).parent_path().c_str(), &folder) == 0 &&
                           made.st_gid == folder.st_gid;
        if (!gone && !given)
            return false;
        emit m_task.noticeEnded(NoticeKey("unshared", path));
        return true;
    });
}
