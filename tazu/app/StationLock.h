// The one station process of a computer name on this computer, whichever
// user runs it and wherever its runtime folder is. A station gives back,
// when it starts, every file that carries its claim prefix (HotTask.h); two
// processes under one name would undo each other's claims. The lock is an
// advisory one on a file named after the name in the computer's folder of
// lock files (/run/lock, else /tmp, or the folder RASTELO_LOCK_DIR names),
// which every user can lock; it holds the holder's process id, and it goes
// with the process however that ends. Stations of one name on other
// computers meet at the hot folders' own locks (HotTask.h).
#pragma once

#include "Almek/FileLock.h"
#include "platform/mfc/cstring.h"

// Names the folder of the station locks in place of the computer's, as if
// the station ran on a computer of its own (tests of stations that share
// hot folders across computers).
inline constexpr const char* kStationLockFolderVariable = "RASTELO_LOCK_DIR";

class CStationLock {
public:
    // Takes the lock of this computer's name. False, with a text for the
    // operator, when another process holds it or it cannot be taken.
    bool Acquire(CString& why);
    // Removes the lock file and lets go of it.
    ~CStationLock();

private:
    CFileLock m_lock;
};
