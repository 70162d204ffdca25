// The kernel's list of the locks held on this computer (/proc/locks), asked
// whether a live process holds a lock file this user may not even read,
// which its holder cannot be asked through.
#pragma once

#include <istream>

#include "Almek/MountList.h"

// Whether the list names a write lock of a whole file (as a lock file's
// holder takes it) on the file of that inode number in the file system of
// that device, held and not waited for. The list names a file by the
// device of its file system as the list of mounts gives it, not by the one
// stat gives (a btrfs subvolume has a device number of its own); the inode
// number alone says nothing, as every file system (and every btrfs
// subvolume) numbers its files afresh.
bool ListNamesWholeFileWriteLock(std::istream& list, FileSystemDevice device, unsigned long long inode);
