// The kernel's list of the locks held on this computer (/proc/locks), asked
// whether a live process holds a lock file this user may not even read,
// which its holder cannot be asked through.
#pragma once

#include <istream>

// Whether the list names a write lock of a whole file (as a lock file's
// holder takes it) on the file of that inode number, held and not waited
// for. The device is not compared: the list names a file by the device of
// its file system, which is not always the one stat gives (a btrfs
// subvolume has a device number of its own). A lock on another file of
// the same number elsewhere makes a false "held", which errs on the safe
// side: nothing is taken that another may hold.
bool ListNamesWholeFileWriteLock(std::istream& list, unsigned long long inode);
