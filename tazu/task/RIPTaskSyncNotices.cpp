/*
 * Turns the per-folder sync results of one hand-over into operator notices. Take folds the results
 * by folder spelling and keeps the worst end of each, ranked by Weight. For each folder it then
 * either withdraws an earlier notice through the end callback, when the folder synced, or tells a
 * notice through the tell callback, when the text is new. m_told, keyed like the notices, carries
 * what has been told from one call to the next, so a repeated cause stays silent and a changed one
 * is told again.
 */
#include "tazu/task/RIPTaskSyncNotices.h"

#include <string>

#include "platform/win32/file.h"
#include "platform/win32/messages.h"
#include "platform/win32/unicode.h"
#include "tazu/task/NoticeKey.h"

namespace {

using SyncEnd = win32::SyncResult::End;

// The worse of two ends of a folder's syncs.
int Weight(SyncEnd end)
{
    switch (end) {
    case SyncEnd::Synced: return 0;
    case SyncEnd::SyncsNothing: return 1;
    case SyncEnd::CannotOpen: return 2;
    case SyncEnd::Failed: return 3;
    }
    // An end outside the listed values weighs as much as Failed.
    return 3;
}

// One spelling of a folder for its key: no separator at the end.
std::string Plain(std::string folder)
{
    // Keeps a lone "/" instead of emptying it; "out//" and "out/" both become "out", so they share
    // one key.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

QString Reason(int error)
{
    // The errno value is turned into a Windows error code before the system's reason text for it
    // is fetched.
    return QString::fromStdU16String(SystemReasonText(win32::ErrorFromErrno(error)));
}

QString NoticeText(const QString& folder, const win32::SyncResult& result)
{
    const QString unsafe = QStringLiteral(" Batches go on printing there, but a batch handed over shortly before a "
                                          "power cut may be lost or printed again");
    switch (result.end) {
    case SyncEnd::CannotOpen:
        return QStringLiteral("The output folder \"%1\" cannot be synced to the disk: this user may write in it but "
                              "not open it.%2 until this user may read the folder.")
            .arg(folder, unsafe);
    case SyncEnd::SyncsNothing:
        return QStringLiteral("The output folder \"%1\" is on a file system that does not sync to its disk.%2; put "
                              "the folder on a disk that does to make them safe.")
            .arg(folder, unsafe);
    case SyncEnd::Failed:
        return QStringLiteral("The output folder \"%1\" could not be synced to the disk after a RIP job file took its "
                              "name there: %2 The batch counts as printed, but after a power cut now the print "
                              "server may not find it. Check the disk.")
            .arg(folder, Reason(result.error));
    // Synced gets no text; for that end Take withdraws the notice instead of calling this.
    case SyncEnd::Synced: break;
    }
    return {};
}

} // namespace

void CRIPTaskSyncNotices::Take(const win32::FolderSyncs& syncs, const Tell& tell, const End& end)
{
    std::map<std::string, win32::SyncResult> worst;
    for (const win32::FolderSync& sync : syncs) {
        // emplace keeps the first result of a folder, and a later one replaces it only when
        // strictly worse: CannotOpen (2) after SyncsNothing (1) wins, but a second SyncsNothing
        // does not.
        const auto [at, added] = worst.emplace(Plain(sync.folder), sync.result);
        if (!added && Weight(sync.result.end) > Weight(at->second.end))
            at->second = sync.result;
    }
    for (const auto& [folder, result] : worst) {
        const CString name(Utf8ToWide(folder).c_str());
        const QString key = NoticeKey("sync", name);
        const auto told = m_told.find(key);
        if (result.end == SyncEnd::Synced) {
            if (told != m_told.end()) {
                m_told.erase(told);
                end(key);
            }
            continue;
        }
        const QString text = NoticeText(name.ToQString(), result);
        // Same key and same text means it was already told. A Failed end whose reason text
        // changed, or a switch from CannotOpen to SyncsNothing, gives new text and is told again
        // under the same key.
        if (told != m_told.end() && told->second == text)
            continue;
        m_told[key] = text;
        tell(key, text);
    }
}
