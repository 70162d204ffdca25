// Advisory locks that tell a living holder from a dead one. An exclusive
// lock belongs to one open of a file and goes with the last descriptor of
// that open, also when its process is killed or the computer loses power;
// so a lock that can be had says that no living process holds the file,
// whatever is left of it on disk.
//
// Advisory: only those who ask for the lock are kept out.
#pragma once

#include <string>
#include <string_view>

#include "platform/mfc/cstring.h"
#include "platform/win32/folder_sharing.h"
#include "platform/win32/types.h"

// Takes the lock on the file opened with CreateFileW at path, without
// waiting; it is held until the handle is closed. ERROR_SUCCESS when held;
// ERROR_LOCK_VIOLATION when another open of the file holds it, or held it
// long enough to remove the file from path after it was opened; else why
// the file cannot be locked (a file system without locks).
DWORD TryLockFile(HANDLE file, const CString& path);

// A file held under the lock for as long as the object lives.
class CFileLock {
public:
    CFileLock() = default;
    ~CFileLock() { Release(); }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // Opens path for reading (creating it, empty and private to the user,
    // when create is set; never through a symbolic link) and takes the lock
    // without waiting. ERROR_SUCCESS when held and path still names the
    // file; ERROR_LOCK_VIOLATION when another open holds it (or held it long
    // enough to remove it); else the error of the open.
    DWORD Acquire(const CString& path, bool create);
    // The same for a lock file that every user of the computer must be able
    // to lock, in a folder every user may write to (one with the sticky
    // bit, such as /run/lock): a file made here can be read by all, and one
    // another user made is opened without asking to create it, which such
    // a folder refuses.
    DWORD AcquireAmongUsers(const CString& path);
    // The same with a lock that a network file system carries to its
    // server, so that it keeps out processes of other computers too (a
    // byte-range lock of the whole file; the file is made when missing,
    // with the folder's permissions and group, and opened for writing,
    // which such a lock needs; one this user made before is given them
    // again, as an earlier version made it with its own umask). ERROR_LOCK_VIOLATION also when this user
    // may not write the file and another is seen to hold its lock (the
    // error of the open when that cannot be seen, as for a file this user
    // may not even read on a file system whose device is not found);
    // ERROR_NOT_SUPPORTED when the file system carries no locks.
    DWORD AcquireAcrossComputers(const CString& path);

    bool IsHeld() const { return m_fd >= 0; }
    // Whether the path it was taken at still names the held file: one
    // removed or replaced by hand keeps nobody else out.
    bool NamesHeldFile() const;
    // What of the folder's group the held file could not be given.
    const win32::SharingShortfall& Shortfall() const { return m_shortfall; }
    // Replaces what the held file holds (a note for whoever wonders who
    // holds it); false when the file could only be opened for reading.
    bool WriteNote(std::string_view text);
    // Lets go of the lock and the file.
    void Release();
    // Removes the file, while path still names it, then lets go of the
    // lock. Whoever opened the file before it went and locks it afterwards
    // finds path naming another file or none and takes that lock as lost.
    void RemoveAndRelease();

private:
    DWORD Keep(int fd, const std::string& path, DWORD locked);

    int m_fd = -1;
    std::string m_path;
    win32::SharingShortfall m_shortfall;
};
