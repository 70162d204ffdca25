// A hot-folder pass: the scan of every folder for new and complete job files.
#include "Almek/FileHelpers.h"
#include "platform/com/apartment.h"
#include "platform/win32/event.h"
#include "platform/win32/folder_search.h"
#include "platform/win32/wait.h"
#include "tazu/foundation/Batch.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/foundation/LiveClaims.h"
#include "tazu/foundation/SourceDisposal.h"
#include "tazu/page/Page.h"
#include "tazu/task/HotTaskThread.h"

namespace {

bool StartsWithPrefix(const CString& name, const CString& prefix)
{
    return name.GetLength() >= prefix.GetLength() && name.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

// Files of a folder that are no job of this scan.
bool IsSkipped(const CHotFolder& folder, const CString& name, DWORD attributes)
{
    if (name == u"." || name == u"..")
        return true;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        return true;
    // Printed already and renamed with the folder's prefix.
    if (folder.afterPrinting == AfterPrinting::Prefix && !folder.prefix.IsEmpty() && StartsWithPrefix(name, folder.prefix))
        return true;
    // Claimed by a station.
    return name.Left(2) == u"~#";
}

// Whether path is where the move action puts the printed files of one of
// the folders scanned on the way to it: those are not jobs any more.
bool IsMoveFolder(const CHotFolder& folder, const CString& path, const std::vector<CString>& scanned)
{
    for (const CString& fileFolder : scanned) {
        const CString target = GetMoveFolder(fileFolder, folder.subfolder);
        if (!target.IsEmpty() && target.CompareNoCase(path) == 0)
            return true;
    }
    return false;
}

ULONGLONG SizeOf(const WIN32_FIND_DATAW& data)
{
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

} // namespace

CHotTask::CMyThread::CMyThread(CHotTask& task) : ozt::thread(true), m_task(task) {}

int CHotTask::CMyThread::Process()
{
    int exitCode = -1;
    try {
        exitCode = RunPass();
    } catch (...) {
        // Nothing may keep the finished event from being set.
    }
    // The task may be destroyed as soon as this is set: nothing of it is
    // touched afterwards.
    SetEvent(m_task.m_finished.Get());
    return exitCode;
}

int CHotTask::CMyThread::RunPass()
{
    if (FAILED(CoInitialize(nullptr))) {
        // Nothing can be built without COM. The pass ends at once; finished()
        // lets the owner go on with its cycle and try again later.
        emit m_task.finished();
        return -1;
    }
    emit m_task.started();
    try {
        LeaveUnwatchedFolders();
        ForgetClaimsLeftBehindGone();
        EndUnsharedOfGroupGiven();
        // What a source could not dispose of is looked for again.
        if (TakeClaimsLeftBehind())
            for (auto& [id, taken] : m_task.m_taken)
                taken.recovered = false;
        bool refused = false;
        QStringList givenBack;
        for (const CHotFolder& folder : m_task.m_folders) {
            if (IsStopping())
                break;
            const Access access = TakeFolder(folder, givenBack);
            if (access == Access::Refused) {
                refused = true;
                break;
            }
            if (access == Access::Taken)
                ScanFolder(folder);
        }
        TellGivenBack(givenBack);
        TellDisposalNotices();
        EndRecordsKeptOfGoneFiles();
        // What was built before the refusal stays pending: it is claimed by
        // nobody, as this station is to end.
        if (!refused && !IsStopping())
            ClaimOldest();
    } catch (...) {
        // Out of memory, or a failure the readers did not turn into an empty
        // result: the pass ends with what it has; files not looked at are
        // looked at in the next pass.
    }
    const bool stopped = IsStopping();
    CoUninitialize();
    if (!stopped)
        emit m_task.finished();
    return 0;
}

bool CHotTask::CMyThread::IsStopping() const
{
    return WaitForSingleObject(m_task.m_stop.Get(), 0) == WAIT_OBJECT_0;
}

CHotTask::CState& CHotTask::CMyThread::GetFolderState(const CString& key)
{
    std::shared_ptr<CState>& state = m_task.m_states[key];
    if (!state)
        state = std::make_shared<CState>(key);
    return *state;
}

void CHotTask::CMyThread::ScanFolder(const CHotFolder& folder)
{
    if (folder.path.IsEmpty() || !folder.enabled)
        return;
    const CString folderPath = AddPathSeparator(folder.path);
    CPacks::CPack pack;
    const CPacks::KEY key{-1, folder.packId.Text()};
    if (m_task.m_packs.Contains(key))
        pack = m_task.m_packs.GetPack(key);
    std::vector<CString> walked{ResolvePath(folderPath)};
    WalkFolder(folder, folderPath, walked, [&](const CString& path) { ScanFiles(folder, path, pack); });
}

void CHotTask::CMyThread::WalkFolder(const CHotFolder& folder, const CString& folderPath, std::vector<CString>& walked,
                                     const std::function<void(const CString&)>& visit)
{
    visit(folderPath);
    if (!folder.includeSubfolders)
        return;
    win32::FolderSearch search(folderPath + u"*.*");
    WIN32_FIND_DATAW data{};
    while (!IsStopping() && search.Next(data)) {
        const CString name(data.cFileName);
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == u"." || name == u"..")
            continue;
        // A link is not followed: it may lead back up and make the walk
        // endless.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            continue;
        const CString path = ResolvePath(folderPath + name);
        if (folder.afterPrinting == AfterPrinting::Move && IsMoveFolder(folder, path, walked))
            continue;
        walked.push_back(path);
        WalkFolder(folder, AddPathSeparator(folderPath + name), walked, visit);
        walked.pop_back();
    }
}

void CHotTask::CMyThread::ScanFiles(const CHotFolder& folder, const CString& folderPath, const CPacks::CPack& pack)
{
    const CString key = ResolvePath(folderPath);
    CState& state = GetFolderState(key);
    state.BeginPass(m_task.m_reset);
    TellUnreadableNames(state, folderPath);
    {
        win32::FolderSearch search(folderPath + u"@*.kpj");
        WIN32_FIND_DATAW data{};
        while (!IsStopping() && search.Next(data)) {
            const CString name(data.cFileName);
            if (IsSkipped(folder, name, data.dwFileAttributes) || !CanClaim(state, folderPath, name))
                continue;
            const FILE_FACTS facts{data.ftLastWriteTime, SizeOf(data)};
            if (state.Look(name, facts) != CState::Verdict::Build)
                continue;
            CString refusal;
            JOB job = BuildJob(folder, folderPath, pack, name, facts, refusal);
            // Not (yet) a job: looked at again in the next pass.
            if (job.pages.isEmpty()) {
                if (!refusal.IsEmpty())
                    TellRefused(state, folderPath, name, refusal);
                continue;
            }
            CString batchName = folder.description;
            if (!job.source->name.IsEmpty()) {
                if (!batchName.IsEmpty())
                    batchName += u" - ";
                batchName += job.source->name;
            }
            auto batch = std::make_shared<CBatch>(job.source, batchName.GetString());
            for (const std::shared_ptr<CPage>& page : job.pages)
                page->SetBatch(batch);
            m_task.AddPending({{batch, job.pages, job.source}, facts, key, name});
            state.RecordFile(name, facts);
        }
    }
    // Also after a stop: files not reached count as new in the next pass.
    EndUntakable(state);
}
