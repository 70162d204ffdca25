// Taking a hot folder for this station: its lock, and the claims an earlier
// run of the station left there given back. Only a station of this
// computer name makes such a claim, and no other process runs under the
// name (the station lock on this computer, the folder's lock across
// computers), so a file there that carries the claim prefix and is no live
// claim of this process is, under the folder's lock, one that nobody will
// ever print or give back otherwise. Without the lock it may be a live
// claim of a station of the same name elsewhere: it waits.
#include <sys/stat.h>

#include "Almek/ClaimLock.h"
#include "Almek/FileHelpers.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/find_file.h"
#include "platform/win32/folder_search.h"
#include "tazu/foundation/ClaimDisposal.h"
#include "tazu/foundation/LiveClaims.h"
#include "tazu/foundation/StationName.h"
#include "tazu/task/HotTaskThread.h"
#include "tazu/task/NoticeKey.h"

namespace {

// The names shown in the notice; the count says how many there were.
constexpr int kNamesShown = 10;

} // namespace

bool CHotTask::TAKEN_FOLDER::CanGiveBack() const
{
    // A file system without locks gives none to any station either; the
    // claims' own locks are asked all the same.
    return (lock && lock->IsHeld()) || lockError == ERROR_NOT_SUPPORTED;
}

std::optional<CHotTask::FOLDER_ID> CHotTask::CMyThread::IdentifyFolder(const CString& path)
{
    struct stat st {};
    if (::stat(win32::NativePath(path.str()).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FOLDER_ID{st.st_dev, st.st_ino};
}

CHotTask::CMyThread::Access CHotTask::CMyThread::TakeFolder(const CHotFolder& folder, QStringList& givenBack)
{
    if (folder.path.IsEmpty())
        return Access::Unreadable;
    // Let go of at the pass's start unless another entry names it.
    if (!folder.enabled)
        return Access::Disabled;
    const CString folderPath = AddPathSeparator(folder.path);
    const std::optional<FOLDER_ID> id = IdentifyFolder(folderPath);
    if (!id)
        return Access::Unreadable;
    // Without a claim prefix nothing is claimed here, nor given back.
    if (GetClaimPrefix().IsEmpty())
        return Access::Taken;
    // A folder the list names twice (another spelling, a link) is taken
    // once a pass, and known by the spelling that took it first, so that
    // what is told of it keeps one key.
    if (!m_takenThisPass.insert(*id).second)
        return Access::Taken;
    TAKEN_FOLDER& taken = m_task.m_taken[*id];
    if (taken.path.IsEmpty())
        taken.path = folderPath;
    // A lock file removed or replaced by hand holds this station's lock no
    // more: taken again, or refused when another has taken it since.
    if (!taken.lock || !taken.lock->IsHeld() || !taken.lock->NamesHeldFile()) {
        if (!LockFolder(taken)) {
            m_task.m_taken.erase(*id);
            return Access::Refused;
        }
    }
    if (!taken.recovered)
        Recover(folder, taken, givenBack);
    return Access::Taken;
}

void CHotTask::CMyThread::Recover(const CHotFolder& folder, TAKEN_FOLDER& taken, QStringList& givenBack)
{
    RECOVERY tally;
    std::vector<CString> walked{ResolvePath(taken.path)};
    WalkFolder(folder, taken.path, walked,
               [&](const CString& path) { GiveBackIn(folder, path, taken, tally, givenBack); });
    // A stop in the middle leaves the rest to the next pass.
    if (IsStopping())
        return;
    for (const CString& path : taken.kept)
        if (!tally.kept.contains(path))
            emit m_task.noticeEnded(NoticeKey("claim", path));
    TellWaitingClaims(taken, tally);
    // A file that keeps its claim, waits, or is worked on by a station of
    // this name elsewhere is looked at again at every pass, so that it goes
    // once whatever kept it is mended.
    taken.recovered = tally.kept.empty() && tally.waiting.empty() && tally.heldElsewhere == 0;
    taken.kept = std::move(tally.kept);
}

void CHotTask::CMyThread::TellGivenBack(const QStringList& givenBack)
{
    if (givenBack.isEmpty())
        return;
    QStringList shown = givenBack.mid(0, kNamesShown);
    if (givenBack.size() > kNamesShown)
        shown.append(QStringLiteral("..."));
    emit m_task.notice(QString(),
                       QStringLiteral("%1 job file(s) this station had claimed when it was last stopped went back "
                                      "to their hot folders to be printed: %2")
                           .arg(givenBack.size())
                           .arg(shown.join(QStringLiteral(", "))));
}

void CHotTask::CMyThread::GiveBackIn(const CHotFolder& folder, const CString& folderPath, const TAKEN_FOLDER& taken,
                                     RECOVERY& tally, QStringList& givenBack)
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
        // What this run left behind is its own, and held; anything else is
        // held while the file is disposed of, once no station holds it.
        CClaimLock hold;
        if (FindClaimLeftBehind(disposal.currentPath) == LeftBehind::No &&
            !HoldUnheldClaim(disposal.currentPath, taken, tally, hold))
            continue;
        disposal.action = folder.afterPrinting;
        disposal.prefix = folder.prefix;
        disposal.subfolder = NormalizeSubfolder(folder.subfolder);
        // Handed to the print server before the station went: disposed of
        // as printed, as the folder says now.
        bool printed = false;
        const SourceDisposal::Result result = DisposeOfClaimedFile(disposal, &printed);
        if (result.outcome == SourceDisposal::Outcome::GivenBack)
            givenBack.append(GetPathFileName(result.path).ToQString());
        else if (result.outcome == SourceDisposal::Outcome::Failed ||
                 result.outcome == SourceDisposal::Outcome::Refused)
            TellClaimKept(disposal, printed, result.reason, taken.kept, tally.kept);
    }
}

bool CHotTask::CMyThread::HoldUnheldClaim(const CString& claimedPath, const TAKEN_FOLDER& taken, RECOVERY& tally,
                                          CClaimLock& hold)
{
    // Without the folder's lock a station of this name elsewhere may be at
    // work here unseen.
    if (!taken.CanGiveBack()) {
        const CString lockName = GetPathFileName(FolderLockPath(taken.path));
        tally.Wait(claimedPath, {u"without its lock \"" + lockName + u"\" there (" + taken.lockObstacle.what + u")",
                                 taken.lockObstacle.remedy});
        return false;
    }
    const DWORD error = hold.HoldIfUnheld(claimedPath);
    if (error == ERROR_SUCCESS)
        return true;
    if (error == ERROR_LOCK_VIOLATION)
        ++tally.heldElsewhere;
    else if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        tally.Wait(claimedPath, DescribeFileObstacle(claimedPath, error));
    return false;
}

void CHotTask::CMyThread::RECOVERY::Wait(const CString& claimedPath, const FileObstacle& obstacle)
{
    if (waiting.empty())
        cause = obstacle;
    waiting.push_back(GetPathFileName(claimedPath));
}

void CHotTask::CMyThread::TellClaimKept(const SourceDisposal& disposal, bool printed, const CString& why,
                                        const std::set<CString>& told, std::set<CString>& kept)
{
    kept.insert(disposal.currentPath);
    if (told.contains(disposal.currentPath))
        return;
    // What became of the job first: a printed job must not be sent again.
    const QString text =
        printed ? QStringLiteral("The job \"%1\" in %2 was printed; its file could not be put away as the folder "
                                 "asks and stays there as \"%3\": %4 Do not send the job again. The station tries "
                                 "again at every pass.")
                : QStringLiteral("The job \"%1\" in %2 is not printed and waits; its file could not be put back to "
                                 "be printed and stays there as \"%3\": %4 The station tries again at every pass.");
    emit m_task.notice(NoticeKey("claim", disposal.currentPath),
                       text.arg(GetPathFileName(disposal.foundPath).ToQString(),
                                AddPathSeparator(GetPathFolder(disposal.currentPath)).ToQString(),
                                GetPathFileName(disposal.currentPath).ToQString(), why.ToQString()));
}

void CHotTask::CMyThread::TellWaitingClaims(TAKEN_FOLDER& taken, const RECOVERY& tally)
{
    const QString key = NoticeKey("waiting", taken.path);
    if (tally.waiting.empty()) {
        if (!taken.waitingTold.IsEmpty())
            emit m_task.noticeEnded(key);
        taken.waitingTold.Empty();
        return;
    }
    // Told again only when the cause changes: where a station of the same
    // name does run, its claims come and go at every job.
    const CString cause = tally.cause.what;
    if (cause == taken.waitingTold)
        return;
    taken.waitingTold = cause;
    QStringList names;
    for (size_t i = 0; i < tally.waiting.size() && i < static_cast<size_t>(kNamesShown); ++i)
        names.append(QStringLiteral("\"%1\"").arg(tally.waiting[i].ToQString()));
    if (tally.waiting.size() > static_cast<size_t>(kNamesShown))
        names.append(QStringLiteral("..."));
    const CString& prefix = GetClaimPrefix();
    const QString station = DescribeStationName().ToQString();
    emit m_task.notice(
        key, QStringLiteral("%1 job(s) in %2 are not printed and wait: their files (%3) were taken by a station "
                            "named %4, and this station cannot tell whether one of that name elsewhere still works "
                            "on them: %5. %6 Where no station named %4 runs elsewhere, remove \"%7\" from their "
                            "names to have them printed now.")
                 .arg(tally.waiting.size())
                 .arg(taken.path.ToQString(), names.join(QStringLiteral(", ")), station, cause.ToQString(),
                      tally.cause.RemedySentence(u"; they are printed once this station can tell").ToQString(),
                      prefix.ToQString()));
}
