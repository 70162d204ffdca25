// The start of a station: the claims an earlier run of it left behind go
// back to their folders. Only a station of this computer name makes such a
// claim, and no other process runs under the name (StationLock), so a file
// that carries the claim prefix now is one that nobody will ever print or
// give back otherwise.
#include "Almek/FileHelpers.h"
#include "platform/win32/find_file.h"
#include "platform/win32/folder_search.h"
#include "tazu/foundation/PrintedMark.h"
#include "tazu/foundation/SourceDisposal.h"
#include "tazu/task/HotTaskThread.h"

namespace {

// The names shown in the notice; the count says how many there were.
constexpr int kNamesShown = 10;

} // namespace

void CHotTask::CMyThread::GiveBackOwnClaims()
{
    if (GetClaimPrefix().IsEmpty()) {
        m_task.m_recovered = true;
        return;
    }
    QStringList givenBack;
    for (const CHotFolder& folder : m_task.m_folders) {
        // A folder scanned no more still gets its files back.
        if (folder.path.IsEmpty())
            continue;
        const CString folderPath = AddPathSeparator(folder.path);
        std::vector<CString> walked{ResolvePath(folderPath)};
        WalkFolder(folder, folderPath, walked, [&](const CString& path) { GiveBackIn(folder, path, givenBack); });
        if (IsStopping())
            return;
    }
    m_task.m_recovered = true;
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
        // Handed to the print server before the station went: disposed of
        // as printed, as the folder says now.
        disposal.processed = IsMarkedPrinted(disposal.currentPath);
        disposal.action = folder.afterPrinting;
        disposal.prefix = folder.prefix;
        disposal.subfolder = NormalizeSubfolder(folder.subfolder);
        const SourceDisposal::Result result = disposal.Run();
        if (result.outcome == SourceDisposal::Outcome::GivenBack)
            givenBack.append(GetPathFileName(result.path).ToQString());
        else if (result.outcome == SourceDisposal::Outcome::Failed)
            emit m_task.notice(QStringLiteral("The file \"%1\" in %2 keeps this station's claim: %3")
                                   .arg(name.ToQString(), folderPath.ToQString(), result.reason.ToQString()));
    }
}
