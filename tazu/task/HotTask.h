// CHotTask: finds new jobs in the hot folders and takes them for this
// station.
//
// The owner starts one pass at a time (Start); each pass runs on a worker
// thread at below-normal priority. A pass scans every enabled folder for
// files named "@*.kpj", turns each new and complete file into pages, a
// source and a batch, keeps them pending in the order of the files'
// last-write times, and claims the oldest pending job by renaming its file
// with this station's claim prefix ("~#" + computer name + "#"). The rename
// never replaces a file, so when several stations watch one folder each job
// is taken by one of them; a station that loses the race drops its entry.
// At most one batch is claimed per pass; it goes into the found queue and
// found() is emitted. The owner takes it out with GetFoundBatch.
//
// A file is complete when nobody holds it open for writing and its size and
// last-write time are those it had in the previous pass: a file seen for
// the first time waits one pass, and a file that changes waits again. The
// claim checks once more that the file is still what was built; a changed
// file is built anew.
//
// Before a pass touches the claims of a folder it takes the folder's lock
// of this station's name ("~#" + name + ".lock" in the hot folder; a lock
// that network file systems carry to their server), so that a station of
// the same name elsewhere (another user, another computer wrongly given
// the name) is found out before either takes the other's claims: the one
// that finds the lock taken touches nothing there, emits refused() and
// claims nothing more. Stations run by different users share the lock
// file (it takes the hot folder's permissions and group; where this user
// may not give the group, that is told once), and one this user may not
// write is asked of its holder before anything else is concluded. A lock
// that cannot be had for any other reason (something else under its name,
// a folder this user cannot write, a full or read-only folder, a lock file
// this user cannot lock and whose holder cannot be found) is told once in
// notice(), with what stands in the way; new jobs are still claimed there
// (a claim never replaces a file, so two stations never take one job),
// and the lock is tried again at every pass. A folder switched off, or no
// longer in the list, is neither locked nor touched: at the next pass its
// lock is let go of and every notice about it withdrawn, unless another
// entry of the list that is switched on names the same folder.
//
// A claim of this station's name is given back only on proof that no live
// station of its name holds it. Every station holds a lock on each file it
// claims (ClaimLock.h), taken before the file takes its claimed name and
// let go of once it has left it, or kept with it for as long as it stays
// there unfinished; a claim whose lock can be had, found under the folder's
// lock (or where the file system carries no locks, which no station could
// have either), is one nobody works on. The first pass that has the folder
// so (at the station's start, or later: a share mounted after it, a lock
// had once its obstacle went) gives back, before it scans, every such file
// there that carries this station's claim prefix and is no live claim of
// this process (LiveClaims.h): only a station of this computer name made
// such a claim, and one that runs no more (killed, or the computer lost its
// power) will never print or give it back. A file whose batch was handed to
// the print server (PrintedRecord.h) is disposed of as printed instead.
// notice() says what was given back, once. A claim a live station holds is
// left to it and looked at again at every pass. Where it cannot be told
// (the folder's lock cannot be had, the claim's lock cannot be asked: no
// locks there, a file that cannot be opened), the claim waits, told once
// by its files' names with the cause and what to do, and goes back once it
// can be told. The holder of a folder's lock looks at every pass whether
// its lock file is still there: one removed or replaced by hand is taken
// again, or refused when another has taken it since.
//
// What this run's sources could not dispose of is theirs for sure: it is
// tried again at every pass whatever the lock, as printed when its batch
// was handed over (also when its record could not be written), and told
// once by the operator's file name, with the cause and what to do. A file
// that cannot be claimed for a reason that lasts (another user's file in a
// folder with the sticky bit, a mark that keeps it from being renamed, a
// folder this user may not write) is told once and tried again at every
// pass.
//
// A job whose claimed name another file holds (a claim that waits or is
// kept) waits too, told once with the name in the way.
//
// A file the scan cannot take is left where it is and told once in
// notice(): a file whose earlier print this station's record still holds
// and cannot forget, a name that is not valid UTF-8 (or holds a
// backslash), which no path of the station can name, a name too long to
// take the claim prefix, and a complete file that the job reader and the
// image runtime both refuse, with their reason (told again once it has
// changed, or gone and come back).
//
// Each notice of a cause that can end (a lock, a file, a record) carries
// its key, and noticeEnded() withdraws it once the cause has ended: the
// lock taken or the folder let go of, the file gone, renamed, changed
// or claimed, the record dropped.
//
// Threads: Start, Stop, IsRunning and GetFoundBatch on the owner's (GUI)
// thread; the signals are emitted on the worker thread and reach receivers
// on the GUI thread as queued events. The found queue is the only structure
// both threads touch while a pass runs.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QList>
#include <QObject>

#include "Almek/FileLock.h"
#include "Almek/FileObstacle.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/critical_section.h"
#include "platform/win32/find_file.h"
#include "platform/win32/scoped_handle.h"
#include "tazu/foundation/Hot.h"
#include "tazu/rip/Packs.h"

class CBatch;
class CImageSource;
class CPage;

class CHotTask : public QObject {
    Q_OBJECT

public:
    // The pages and the source built from one file.
    struct JOB {
        QList<std::shared_ptr<CPage>> pages;
        std::shared_ptr<CImageSource> source;
    };
    // A built or claimed batch: the batch, its pages in job order and its
    // source.
    struct BATCH {
        std::shared_ptr<CBatch> batch;
        QList<std::shared_ptr<CPage>> pages;
        std::shared_ptr<CImageSource> source;
    };

    // owner: kept, not used. packs: the station's pack store, whose packs
    // the folders name for their bitmap pages; the task reads its own copy
    // (which shares the packs' data) on the worker thread.
    CHotTask(QObject* owner, const CPacks& packs);
    // Stops a running pass; claimed batches not taken out are released, so
    // their files go back to their folders. The hot folders' locks of this
    // station go too.
    ~CHotTask() override;
    CHotTask(const CHotTask&) = delete;
    CHotTask& operator=(const CHotTask&) = delete;

    // Starts one pass over a copy of folders. reset: forget what earlier
    // passes built (the pending batches are dropped, their files left as
    // they are) and build every file anew. False, changing nothing, while a
    // pass runs or when no thread can be made.
    bool Start(const QList<CHotFolder>& folders, bool reset);
    // Asks the pass to stop after the file it is at and waits for it,
    // delivering the calling thread's events meanwhile. A stopped pass
    // claims nothing and emits no finished().
    void Stop();
    bool IsRunning() const;
    // The oldest claimed batch, taken out of the found queue; an empty
    // entry when there is none.
    BATCH GetFoundBatch();

signals:
    // A pass began.
    void started();
    // A batch was claimed and queued.
    void found();
    // A pass ended without being stopped. The worker lets go of the task
    // just after sending it, so when it arrives IsRunning() may still be
    // true for a moment; a new pass is started by the owner's next cycle.
    void finished();
    // Something the operator must be told, once: claims given back at the
    // start, files that cannot be taken. key names what the notice is of
    // (a file, a folder's lock), so that a later notice of it replaces it
    // and noticeEnded withdraws it once it is no longer so; empty for an
    // event, which stays told.
    void notice(const QString& key, const QString& text);
    // What the notice of key told is no longer so.
    void noticeEnded(const QString& key);
    // Another station of this station's name holds a hot folder's lock:
    // this one must end. The pass that finds it stops there, before it
    // touches anything of that folder.
    void refused(const QString& text);

private:
    class CMyThread;
    // What the scan knows of the files of one folder.
    class CState;

    // What a listing tells of a file that says whether it changed.
    struct FILE_FACTS {
        FILETIME lastWrite{};
        ULONGLONG size = 0;
        // The file as it is now; false when it cannot be read (it is gone).
        static bool Read(const CString& path, FILE_FACTS& facts);
        friend bool operator==(const FILE_FACTS& a, const FILE_FACTS& b)
        {
            return CompareFileTime(&a.lastWrite, &b.lastWrite) == 0 && a.size == b.size;
        }
    };
    // A built batch waiting to be claimed, with what its file was when it
    // was built and where the scan keeps the file's name.
    struct PENDING {
        BATCH entry;
        FILE_FACTS facts;
        CString stateKey;
        CString name;
    };
    struct EarlierFileTime {
        bool operator()(const FILETIME& a, const FILETIME& b) const { return CompareFileTime(&a, &b) < 0; }
    };

    void AddPending(PENDING pending);

    QObject* m_owner;
    CPacks m_packs;
    QList<CHotFolder> m_folders;
    bool m_reset = false;
    // Manual-reset; set to ask the worker to stop.
    win32::ScopedHandle m_stop;
    // Manual-reset; signalled while no pass runs.
    win32::ScopedHandle m_finished;
    CRITICAL_SECTION m_foundLock;
    std::vector<BATCH> m_found;
    // Oldest first; entries of equal times in the order they were added.
    std::multimap<FILETIME, PENDING, EarlierFileTime> m_pending;
    // What the scan knows of each folder, by its resolved path. Touched by
    // the worker only, and by nobody while no pass runs.
    std::map<CString, std::shared_ptr<CState>> m_states;
    // "~#" + computer name + "#", made when first needed.
    CString m_claimPrefix;
    // The claimed paths whose printed record could not be dropped, told
    // of once while it stays. Touched by the worker only.
    std::set<CString> m_recordsKeptTold;
    // What was made in a hot folder without the folder's group (a lock
    // file, a subfolder for printed files), told of once. Touched by the
    // worker only.
    std::set<CString> m_unsharedTold;
    // The hot folders this task has taken, by the identity of the folder
    // (a share mounted over an empty folder is another folder): their
    // locks, and whether the claims an earlier run left there were given
    // back. Touched by the worker only.
    struct FOLDER_ID {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        friend auto operator<=>(const FOLDER_ID&, const FOLDER_ID&) = default;
    };
    struct TAKEN_FOLDER {
        // The folder as the list names it, ending in a separator.
        CString path;
        std::unique_ptr<CFileLock> lock;
        // Why the lock could not be had at the last try (a Win32 code; 0
        // while it is held).
        DWORD lockError = 0;
        // What stands in the way of the lock, and what to do.
        FileObstacle lockObstacle;
        bool recovered = false;
        // The operator was told that the lock cannot be had, and it was
        // not had since.
        bool unlockedTold = false;
        // Why claims of this station's name wait here, as last told (empty:
        // none waits).
        CString waitingTold;
        // The claimed files told of as keeping their claims.
        std::set<CString> kept;

        // Whether no live station of this name can hold a claim here.
        bool CanGiveBack() const;
    };
    std::map<FOLDER_ID, TAKEN_FOLDER> m_taken;
};

// The copies that "(n)" before the extension of a file name asks for: n when
// it is 1 to 9999, else 0 (also for a name without such a number).
int CopiesFromFileName(const CString& name);
