// Taking a hot folder for this station: its lock, and the claims an earlier
// run of the station left there given back. Only a station of this
// computer name makes such a claim, and no other process runs under the
// name (the station lock on this computer, the folder's lock across
// computers), so a file there that carries the claim prefix and is no live
// claim of this process is one that nobody will ever print or give back
// otherwise.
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

CHotTask::CMyThread::Access CHotTask::CMyThread::TakeFolder(const CHotFolder& folder, QStringList& givenBack)
{
    if (folder.path.IsEmpty())
        return Access::Unreadable;
    const CString folderPath = AddPathSeparator(folder.path);
    struct stat st {};
    if (::stat(win32::NativePath(folderPath.str()).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Access::Unreadable;
    const FOLDER_ID id{st.st_dev, st.st_ino};
    // A folder switched off is left alone: neither locked nor told of.
    if (!folder.enabled) {
        LeaveFolder(id, folderPath);
        return Access::Disabled;
    }
    // Without a claim prefix nothing is claimed here, nor given back.
    if (GetClaimPrefix().IsEmpty())
        return Access::Taken;
    TAKEN_FOLDER& taken = m_task.m_taken[id];
    if (!taken.lock || !taken.lock->IsHeld()) {
        if (!LockFolder(taken, folderPath)) {
            m_task.m_taken.erase(id);
            return Access::Refused;
        }
    }
    if (!taken.recovered)
        Recover(folder, folderPath, taken, givenBack);
    return Access::Taken;
}

void CHotTask::CMyThread::Recover(const CHotFolder& folder, const CString& folderPath, TAKEN_FOLDER& taken,
                                  QStringList& givenBack)
{
    // A folder scanned no more still gets its files back.
    std::set<CString> kept;
    std::vector<CString> walked{ResolvePath(folderPath)};
    WalkFolder(folder, folderPath, walked,
               [&](const CString& path) { GiveBackIn(folder, path, taken.kept, kept, givenBack); });
    // A stop in the middle leaves the rest to the next pass.
    if (IsStopping())
        return;
    for (const CString& path : taken.kept)
        if (!kept.contains(path))
            emit m_task.noticeEnded(NoticeKey("claim", path));
    // A file that keeps its claim is tried again at every pass, so that it
    // goes once whatever kept it is mended.
    taken.recovered = kept.empty();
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

void CHotTask::CMyThread::GiveBackIn(const CHotFolder& folder, const CString& folderPath,
                                     const std::set<CString>& told, std::set<CString>& kept, QStringList& givenBack)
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
            TellClaimKept(disposal.currentPath, result.reason, told, kept);
    }
}

void CHotTask::CMyThread::TellClaimKept(const CString& claimedPath, const CString& why, const std::set<CString>& told,
                                        std::set<CString>& kept)
{
    kept.insert(claimedPath);
    if (told.contains(claimedPath))
        return;
    emit m_task.notice(NoticeKey("claim", claimedPath),
                       QStringLiteral("The file \"%1\" in %2 keeps this station's claim: %3")
                           .arg(GetPathFileName(claimedPath).ToQString(),
                                AddPathSeparator(GetPathFolder(claimedPath)).ToQString(), why.ToQString()));
}
