// Advisory locks that tell a living holder from a dead one. An exclusive
// lock (flock) belongs to one open of a file and goes with the last
// descriptor of that open, also when its process is killed or the computer
// loses power; so a lock that can be had says that no living process holds
// the file, whatever is left of it on disk.
//
// Advisory: only those who ask for the lock are kept out.
#pragma once

#include "platform/mfc/cstring.h"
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

    // Opens path for reading (creating it, empty, when create is set; never
    // through a symbolic link) and takes the lock without waiting.
    // ERROR_SUCCESS when held and path still names the file;
    // ERROR_LOCK_VIOLATION when another open holds it (or held it long
    // enough to remove it); else the error of the open.
    DWORD Acquire(const CString& path, bool create);
    bool IsHeld() const { return m_fd >= 0; }
    // Lets go of the lock and the file.
    void Release();

private:
    int m_fd = -1;
};
