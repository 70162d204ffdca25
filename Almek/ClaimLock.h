// A station's hold on a hot-folder file it has claimed: a read lock of the
// whole file owned by one open of it, so that any station that finds a
// claim of its name can ask whether a live process still works on the
// file. The lock goes with the last descriptor of that open, also when its
// process is killed or the computer loses its power; network file systems
// carry it to their server, so a station on another computer sees it too.
//
// A read lock asks only that the file can be read, which a station that
// prints it can; it keeps no one from reading the file, and two holders
// never keep each other out. Whoever asks whether a claim is held looks for
// any lock on it.
#pragma once

#include <string>

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

class CClaimLock {
public:
    CClaimLock() = default;
    ~CClaimLock() { Release(); }
    CClaimLock(CClaimLock&& other) noexcept;
    CClaimLock& operator=(CClaimLock&& other) noexcept;
    CClaimLock(const CClaimLock&) = delete;
    CClaimLock& operator=(const CClaimLock&) = delete;

    // Opens the regular file at path for reading (never through a link) and
    // takes the read lock without waiting. ERROR_SUCCESS when held and path
    // still names the file; ERROR_LOCK_VIOLATION when another holds a write
    // lock on it (a station giving it back at this instant); else why it
    // cannot be held: the open's error, or ERROR_NOT_SUPPORTED where the
    // file system carries no locks (or its lock service does not answer).
    DWORD Hold(const CString& path);
    // Takes the lock on the claim at path only where no other process holds
    // any lock on it: ERROR_SUCCESS when no live station works on the file
    // (it is held now, by this object); ERROR_LOCK_VIOLATION when one does;
    // else why that cannot be told (the errors of Hold).
    DWORD HoldIfUnheld(const CString& path);

    bool IsHeld() const { return m_fd >= 0; }
    // Whether path names the held file.
    bool Names(const CString& path) const;
    void Release();

private:
    DWORD Open(const CString& path);
    // Takes the lock on the file open, while path still names it.
    DWORD LockNamed(const CString& path);

    int m_fd = -1;
};
