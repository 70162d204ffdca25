// Taking a hot folder for this station: its lock, and the claims an earlier
// run of the station left there given back. Only a station of this
// computer name makes such a claim, and no other process runs under the
// name (the station lock on this computer, the folder's lock across
// computers), so a file there that carries the claim prefix and is no live
// claim of this process is, under the folder's lock, one that nobody will
// ever print or give back otherwise. Without the lock it may be a live
// claim of a station of the same name elsewhere: it waits.
#include <sys/stat.h>

#include "Almek/FileHelpers.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/find_file.h"
#include "platform/win32/folder_search.h"
#include "tazu/foundation/ClaimDisposal.h"
#include "tazu/foundation/LiveClaims.h"
#include "tazu/task/HotTaskThread.h"
#include "tazu/task/NoticeKey.h"

namespace {

// The names shown in the notice; the count says how many there were.
constexpr int kNamesShown = 10;

} // namespace

bool CHotTask::TAKEN_FOLDER::CanGiveBack() const
{
    // A file system without locks gives none to any station either.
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
    TAKEN_FOLDER& taken = m_task.m_taken[*id];
    taken.path = folderPath;
    if (!taken.lock || !taken.lock->IsHeld()) {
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
    std::set<CString> kept;
    int waiting = 0;
    std::vector<CString> walked{ResolvePath(taken.path)};
    WalkFolder(folder, taken.path, walked,
               [&](const CString& path) { GiveBackIn(folder, path, taken, kept, waiting, givenBack); });
    // A stop in the middle leaves the rest to the next pass.
    if (IsStopping())
        return;
    for (const CString& path : taken.kept)
        if (!kept.contains(path))
            emit m_task.noticeEnded(NoticeKey("claim", path));
    TellWaitingClaims(taken, waiting);
    // A file that keeps its claim, or waits for the lock, is tried again at
    // every pass, so that it goes once whatever kept it is mended.
    taken.recovered = kept.empty() && waiting == 0;
    taken.kept = std::move(kept);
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
                                     std::set<CString>& kept, int& waiting, QStringList& givenBack)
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
        // What this run left behind is its own; anything else may be a
        // live claim of a station of this name elsewhere until the lock
        // says that none runs.
        if (!taken.CanGiveBack() && FindClaimLeftBehind(disposal.currentPath) == LeftBehind::No) {
            ++waiting;
            continue;
        }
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
            TellClaimKept(disposal, result.reason, taken.kept, kept);
    }
}

void CHotTask::CMyThread::TellClaimKept(const SourceDisposal& disposal, const CString& why,
                                        const std::set<CString>& told, std::set<CString>& kept)
{
    kept.insert(disposal.currentPath);
    if (told.contains(disposal.currentPath))
        return;
    emit m_task.notice(NoticeKey("claim", disposal.currentPath),
                       QStringLiteral("The file \"%1\" in %2 keeps this station's claim under the name \"%3\": %4 "
                                      "The station tries again at every pass.")
                           .arg(GetPathFileName(disposal.foundPath).ToQString(),
                                AddPathSeparator(GetPathFolder(disposal.currentPath)).ToQString(),
                                GetPathFileName(disposal.currentPath).ToQString(), why.ToQString()));
}

void CHotTask::CMyThread::TellWaitingClaims(TAKEN_FOLDER& taken, int waiting)
{
    // Told once while any waits, with their number then: where a station
    // of the same name does run, its claims come and go at every job.
    if ((waiting > 0) == (taken.waitingTold > 0))
        return;
    const QString key = NoticeKey("waiting", taken.path);
    taken.waitingTold = waiting;
    if (waiting == 0) {
        emit m_task.noticeEnded(key);
        return;
    }
    const CString lockName = GetPathFileName(FolderLockPath(taken.path));
    emit m_task.notice(
        key, QStringLiteral("%1 job file(s) claimed under this station's name wait in %2, neither printed nor given "
                            "back: without its lock \"%3\" there (%4) this station cannot tell whether a station of "
                            "its name elsewhere still holds them. %5")
                 .arg(waiting)
                 .arg(taken.path.ToQString(), lockName.ToQString(), taken.lockObstacle.what.ToQString(),
                      taken.lockObstacle.RemedySentence(u"; they go back to be printed once the lock is had")
                          .ToQString()));
}
