// The one station process of a computer name on this computer. A station
// gives back, when it starts, every file that carries its claim prefix
// (HotTask.h); two processes under one name would undo each other's
// claims. The lock is an advisory one on a file named after the computer
// name in the station's runtime folder (where the print server's pipe is,
// private to the user), and it goes with the process however that ends.
#pragma once

#include "Almek/FileLock.h"
#include "platform/mfc/cstring.h"

class CStationLock {
public:
    // Takes the lock of this computer's name. False, with a text for the
    // operator, when another process holds it or it cannot be taken.
    bool Acquire(CString& why);

private:
    CFileLock m_lock;
};
