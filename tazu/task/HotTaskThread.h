// The worker of one hot-folder pass and what it knows of each folder. Only
// the task's own sources include this.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QStringList>

#include "Almek/ClaimLock.h"
#include "tazu/foundation/SourceDisposal.h"
#include "tazu/foundation/Thread.h"
#include "tazu/task/HotTask.h"

// What the scan knows of the files of one folder, by exact file name: each
// file seen in the last pass with its size and last-write time, and whether
// its job was built. A file is built only when a pass finds it as it was in
// the pass before.
class CHotTask::CState {
public:
    enum class Verdict {
        // Built already (pending, or claimed by this station).
        Known,
        // New or changed since the last pass: looked at again next pass.
        Wait,
        // Unchanged since the last pass: build its job now.
        Build,
    };
    // How long what was told of a file holds.
    enum class Told {
        // While a pass finds it as it was told of: a pass that builds it
        // again (it changed) tells of it again.
        WhileBuilt,
        // While the file is in the folder, whatever becomes of it.
        WhileThere,
    };

    // key: the folder, resolved.
    explicit CState(CString key) : m_key(std::move(key)) {}
    const CString& Key() const { return m_key; }

    // Clears the seen marks; reset also forgets which files were built, so
    // that every file unchanged since the last pass is built again.
    void BeginPass(bool reset);
    // Marks the file seen and says what to do with it.
    Verdict Look(const CString& name, const FILE_FACTS& facts);
    // The file's job was built from the file as facts describe it.
    void RecordFile(const CString& name, const FILE_FACTS& facts);
    // The file is gone or changed: it counts as new when it is seen again.
    void Forget(const CString& name);
    // Forgets every file this pass did not see. Returns the names of the
    // files told of that this pass did not tell of again (or, for what
    // holds while the file is there, did not find): gone, renamed, changed
    // or taken.
    std::vector<std::string> EndPass();
    // Whether the operator is yet to be told of the file that cannot be
    // taken (name as the folder holds it): true once while it holds.
    bool TellOnce(const std::string& name, Told holds = Told::WhileBuilt);
    // Forgets what was told of the file (claimed now); whether anything
    // was.
    bool Untell(const std::string& name) { return m_told.erase(name) > 0; }
    // The names of the files told of.
    std::vector<std::string> ToldNames() const;

private:
    struct ENTRY {
        bool seen = false;
        bool built = false;
        FILE_FACTS facts;
    };
    struct TOLD {
        bool seen = true;
        Told holds = Told::WhileBuilt;
    };
    CString m_key;
    std::map<CString, ENTRY> m_files;
    // The files told of, and whether this pass saw them.
    std::map<std::string, TOLD> m_told;
};

class CHotTask::CMyThread final : public ozt::thread {
public:
    // Deletes itself when its pass has ended.
    explicit CMyThread(CHotTask& task);

protected:
    // One pass; the task's finished event is set on every way out.
    int Process() override;

private:
    int RunPass();
    bool IsStopping() const;
    CState& GetFolderState(const CString& key);

    void ScanFolder(const CHotFolder& folder);
    // Visits folderPath and, when the folder includes its subfolders, every
    // subfolder below it that holds jobs, until a stop. walked: the folders
    // of this walk from the hot folder down to folderPath, resolved.
    void WalkFolder(const CHotFolder& folder, const CString& folderPath, std::vector<CString>& walked,
                    const std::function<void(const CString&)>& visit);
    void ScanFiles(const CHotFolder& folder, const CString& folderPath, const CPacks::CPack& pack);
    // The job of a file unchanged since the last pass; an empty one when it
    // is no job (yet). refusal: why the file will not print as it is, set
    // only when it was read whole and still is as facts describe it.
    JOB BuildJob(const CHotFolder& folder, const CString& folderPath, const CPacks::CPack& pack,
                 const CString& name, const FILE_FACTS& facts, CString& refusal);

    // What a pass may do in a hot folder.
    enum class Access {
        // Taken: its claims may be touched.
        Taken,
        // Not readable now (not there, or not mounted yet): tried again in
        // the next pass.
        Unreadable,
        // Another station of this name holds its lock.
        Refused,
        // Switched off: left alone.
        Disabled,
    };
    // The identity of the folder at path; none when it is no folder that
    // can be reached now.
    static std::optional<FOLDER_ID> IdentifyFolder(const CString& path);
    // Takes the folder for this station before its claims are touched: its
    // lock, then, once per folder, the claims an earlier run left there
    // given back (added to givenBack).
    Access TakeFolder(const CHotFolder& folder, QStringList& givenBack);
    // Takes the folder's lock of this station's name, or tells once why it
    // cannot be had (the folder is used without it then, and the lock is
    // tried again at the next pass). False when another holds it: refused.
    bool LockFolder(TAKEN_FOLDER& taken);
    // Tells once that the folder's lock file was made without the folder's
    // group.
    void TellUnsharedLock(const TAKEN_FOLDER& taken);
    // Lets go of the folders, and of what was told of them, that no entry
    // of the list switched on names any more.
    void LeaveUnwatchedFolders();
    // Lets go of the folder at, its lock and what was told of it; where
    // the next taken folder is.
    std::map<FOLDER_ID, TAKEN_FOLDER>::iterator LeaveFolder(std::map<FOLDER_ID, TAKEN_FOLDER>::iterator at);
    // Where the folder's lock of this station's name lies.
    CString FolderLockPath(const CString& folderPath);
    // Tells what the pass gave back, once.
    void TellGivenBack(const QStringList& givenBack);
    // What one walk over a folder's claims found that stays.
    struct RECOVERY {
        // The claimed files that keep their claims (disposal failed).
        std::set<CString> kept;
        // The names of the claims that wait, as it cannot be told whether a
        // station of this name elsewhere works on them, and why the first
        // of them waits.
        std::vector<CString> waiting;
        FileObstacle cause;
        // The claims a live station of this name elsewhere holds.
        int heldElsewhere = 0;

        void Wait(const CString& claimedPath, const FileObstacle& obstacle);
    };
    // Gives back, once per folder until none keeps, waits for or holds its
    // claim, what an earlier run left claimed in the folder and below it,
    // and disposes of what this run left behind.
    void Recover(const CHotFolder& folder, TAKEN_FOLDER& taken, QStringList& givenBack);
    // Disposes of the claims left in one folder; tally: what stays.
    void GiveBackIn(const CHotFolder& folder, const CString& folderPath, const TAKEN_FOLDER& taken,
                    RECOVERY& tally, QStringList& givenBack);
    // Takes hold of the claim at claimedPath where it is sure that no live
    // station holds it; else counts it in tally as waiting or held
    // elsewhere, and false.
    bool HoldUnheldClaim(const CString& claimedPath, const TAKEN_FOLDER& taken, RECOVERY& tally, CClaimLock& hold);
    // Tells once that the file keeps its claim, whether its job was
    // printed, and why.
    void TellClaimKept(const SourceDisposal& disposal, bool printed, const CString& why,
                       const std::set<CString>& told, std::set<CString>& kept);
    // Tells once of the claims that wait, when some begin to or their cause
    // changes; withdraws that once none waits.
    void TellWaitingClaims(TAKEN_FOLDER& taken, const RECOVERY& tally);
    // Tells once of what a disposal made without its folder's group.
    void TellDisposalNotices();
    // Withdraws what was told of files and folders made without their
    // folder's group that have it now (given by hand), or are gone.
    void EndUnsharedOfGroupGiven();
    // The key of the notice of a file the scan cannot take.
    static QString UntakableKey(const CState& state, const std::string& name);
    // Ends the pass of the folder's state, withdrawing the notices of the
    // files that are no longer as they were told of.
    void EndUntakable(CState& state);
    // Tells of the files of the folder the scan cannot take by their names.
    void TellUnreadableNames(CState& state, const CString& folderPath);
    // Whether the file can take the claim prefix; told once when not.
    bool CanClaim(CState& state, const CString& folderPath, const CString& name);
    // Tells once of the file that will not print as it is, and why.
    void TellRefused(CState& state, const CString& folderPath, const CString& name, const CString& refusal);
    // Tells once, while it stays there, of the file at foundPath that
    // could not be claimed for error.
    void TellUnclaimable(CState& state, const CString& foundPath, DWORD error);

    // Tells once, while it stays there, of the job at foundPath that waits
    // because another file holds its claimed name.
    void TellClaimNameTaken(CState& state, const CString& foundPath, const CString& claimedPath);

    void ClaimOldest();
    bool ClaimFile(PENDING& pending);
    // Tells once that the file claimed at claimedPath is not taken while
    // this station's record of an earlier print under that name stays.
    void TellRecordKept(const CString& claimedPath, const CString& why);
    // Withdraws what was told of records kept for files that have gone
    // from their hot folders since.
    void EndRecordsKeptOfGoneFiles();
    // Empty while the computer has no name a claim can carry.
    const CString& GetClaimPrefix();

    CHotTask& m_task;
    // The folders taken in this pass, each once whatever the list's entries
    // that name it.
    std::set<FOLDER_ID> m_takenThisPass;
};
