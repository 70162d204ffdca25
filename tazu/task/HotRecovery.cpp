// Taking a hot folder for this station: its lock, and the claims an earlier
// run of the station left there given back. Only a station of this
// computer name makes such a claim, and no other process runs under the
// name (the station lock on this computer, the folder's lock across
// computers), so a file there that carries the claim prefix and is no live
// claim of this process is one that nobody will ever print or give back
// otherwise.
#include <sys/stat.h>

#include "Almek/FileHelpers.h"
#include "Almek/FileObstacle.h"
#include "Almek/LockHolderNote.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/find_file.h"
#include "platform/win32/folder_search.h"
#include "tazu/foundation/ClaimDisposal.h"
#include "tazu/foundation/LiveClaims.h"
#include "tazu/foundation/StationName.h"
#include "tazu/task/HotTaskThread.h"

namespace {

// The names shown in the notice; the count says how many there were.
constexpr int kNamesShown = 10;

CString FolderLockHeldText(const CString& folderPath, const CString& lockName, const LockHolder& holder)
{
    CString heldBy = u"by a station on this computer or on another computer given the same name";
    CString endIt = u"End the other station";
    if (!holder.process.IsEmpty()) {
        CString process = u"process " + holder.process;
        if (!holder.computer.IsEmpty())
            process += u" on the computer \"" + holder.computer + u"\"";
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
           (obstacle.remedy.IsEmpty() ? CString(u"The station tries again at every pass.")
                                      : obstacle.RemedySentence(u"; the station tries again at every pass"));
}

} // namespace

CHotTask::CMyThread::Access CHotTask::CMyThread::TakeFolder(const CHotFolder& folder, QStringList& givenBack)
{
    if (folder.path.IsEmpty())
        return Access::Unreadable;
    const CString folderPath = AddPathSeparator(folder.path);
    struct stat st {};
    if (::stat(win32::NativePath(folderPath.str()).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Access::Unreadable;
    // Without a claim prefix nothing is claimed here, nor given back.
    const CString& prefix = GetClaimPrefix();
    if (prefix.IsEmpty())
        return Access::Taken;

    const FOLDER_ID id{st.st_dev, st.st_ino};
    TAKEN_FOLDER& taken = m_task.m_taken[id];
    if (!taken.lock || !taken.lock->IsHeld()) {
        if (!LockFolder(taken, folderPath)) {
            m_task.m_taken.erase(id);
            return Access::Refused;
        }
    }
    if (!taken.recovered) {
        // A folder scanned no more still gets its files back.
        std::vector<CString> walked{ResolvePath(folderPath)};
        WalkFolder(folder, folderPath, walked, [&](const CString& path) { GiveBackIn(folder, path, givenBack); });
        // A stop in the middle leaves the rest to the next pass.
        taken.recovered = !IsStopping();
    }
    return Access::Taken;
}

bool CHotTask::CMyThread::LockFolder(TAKEN_FOLDER& taken, const CString& folderPath)
{
    if (!taken.lock)
        taken.lock = std::make_unique<CFileLock>();
    const CString& prefix = GetClaimPrefix();
    const CString lockName = prefix.Left(prefix.GetLength() - 1) + u".lock";
    const CString lockPath = folderPath + lockName;
    const DWORD error = taken.lock->AcquireAcrossComputers(lockPath);
    if (error == ERROR_SUCCESS) {
        taken.lock->WriteNote(MakeLockHolderNote(true));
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
        emit m_task.notice(FolderUnlockedText(folderPath, lockName, DescribeFileObstacle(lockPath, error)).ToQString());
    }
    return true;
}

void CHotTask::CMyThread::TellGivenBack(const QStringList& givenBack)
{
    if (givenBack.isEmpty())
        return;
    QStringList shown = givenBack.mid(0, kNamesShown);
    if (givenBack.size() > kNamesShown)
        shown.append(QStringLiteral("..."));
    emit m_task.notice(QStringLiteral("%1 job file(s) this station had claimed when it was last stopped went back "
                                      "to their hot folders to be printed: %2")
                           .arg(givenBack.size())
                           .arg(shown.join(QStringLiteral(", "))));
}

void CHotTask::CMyThread::GiveBackIn(const CHotFolder& folder, const CString& folderPath, QStringList& givenBack)
{
    const CString& prefix = GetClaimPrefix();
    win32::FolderSearch search(folderPath + prefix + u"*");
    WIN32_FIND_DATAW data{};
    while (!IsStopping() && search.Next(data)) {
        const CString name(data.cFileName);
        // The search ignores case; a claim is compared exactly.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.Left(prefix.GetLength()) != prefix ||
            name.GetLength() == prefix.GetLength())
            continue;
        SourceDisposal disposal;
        disposal.foundPath = folderPath + name.Mid(prefix.GetLength());
        disposal.currentPath = folderPath + name;
        // This run's own: its source disposes of it.
        if (IsLiveClaim(disposal.currentPath))
            continue;
        disposal.action = folder.afterPrinting;
        disposal.prefix = folder.prefix;
        disposal.subfolder = NormalizeSubfolder(folder.subfolder);
        // Handed to the print server before the station went: disposed of
        // as printed, as the folder says now.
        const SourceDisposal::Result result = DisposeOfClaimedFile(disposal);
        if (result.outcome == SourceDisposal::Outcome::GivenBack)
            givenBack.append(GetPathFileName(result.path).ToQString());
        else if (result.outcome == SourceDisposal::Outcome::Failed ||
                 result.outcome == SourceDisposal::Outcome::Refused)
            emit m_task.notice(QStringLiteral("The file \"%1\" in %2 keeps this station's claim: %3")
                                   .arg(name.ToQString(), folderPath.ToQString(), result.reason.ToQString()));
    }
}
