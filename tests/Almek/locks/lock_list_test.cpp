// The computer's list of locks, asked of a lock file this user may not
// read: a lock file's holder is found by the file's number in the file
// system the mount list names, and only a held write lock of the whole
// file counts.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Almek/LockList.h"

namespace {

TEST(LockList, FindsAHeldWriteLockOfTheWholeFileByItsDeviceAndInode)
{
    constexpr FileSystemDevice ext4{254, 1};
    // The device the mount list gives a btrfs file system; stat gives a
    // file in one of its subvolumes another (0:52, the subvolume's own).
    constexpr FileSystemDevice btrfs{0, 45};
    // An NVMe partition, whose major has three hex digits in the list.
    constexpr FileSystemDevice nvme{259, 3};
    const struct {
        const char* what;
        const char* list;
        FileSystemDevice device;
        bool held;
    } cases[] = {
        {"a range lock of the whole file", "1: OFDLCK  ADVISORY  WRITE -1 fe:01:1234 0 EOF\n", ext4, true},
        {"a whole-file lock", "7: FLOCK  ADVISORY  WRITE 4242 fe:01:1234 0 EOF\n", ext4, true},
        {"in a btrfs subvolume, under the file system's device", "1: OFDLCK  ADVISORY  WRITE -1 00:2d:1234 0 EOF\n",
         btrfs, true},
        {"a major and minor in hex, of more than two digits", "1: FLOCK  ADVISORY  WRITE 9 103:03:1234 0 EOF\n",
         nvme, true},
        {"a minor beyond two hex digits", "1: FLOCK  ADVISORY  WRITE 9 00:12c:1234 0 EOF\n", {0, 300}, true},
        {"among other locks",
         "1: POSIX  ADVISORY  READ 17 fe:01:99 0 EOF\n2: OFDLCK  ADVISORY  WRITE -1 fe:01:1234 0 EOF\n", ext4, true},
        // Every file system numbers its files afresh.
        {"the same number on another file system", "1: FLOCK  ADVISORY  WRITE 4242 00:2d:1234 0 EOF\n", ext4, false},
        {"the same number under the subvolume's own device", "1: FLOCK  ADVISORY  WRITE 4242 00:34:1234 0 EOF\n",
         btrfs, false},
        {"another minor of the same major", "1: FLOCK  ADVISORY  WRITE 4242 fe:02:1234 0 EOF\n", ext4, false},
        {"the device's numbers in decimal", "1: FLOCK  ADVISORY  WRITE 9 259:03:1234 0 EOF\n", nvme, false},
        {"another file", "1: OFDLCK  ADVISORY  WRITE -1 fe:01:12345 0 EOF\n", ext4, false},
        {"another file whose number ends alike", "1: OFDLCK  ADVISORY  WRITE -1 fe:01:91234 0 EOF\n", ext4, false},
        {"a read lock", "1: OFDLCK  ADVISORY  READ -1 fe:01:1234 0 EOF\n", ext4, false},
        {"a lock of a part of the file", "1: OFDLCK  ADVISORY  WRITE -1 fe:01:1234 0 99\n", ext4, false},
        {"a waiter, which holds nothing yet", "1: -> OFDLCK  ADVISORY  WRITE -1 fe:01:1234 0 EOF\n", ext4, false},
        {"a line cut short", "1: OFDLCK  ADVISORY  WRITE -1 fe:01:1234\n", ext4, false},
        {"a file named by no device", "1: FLOCK  ADVISORY  WRITE 9 <none>:0 0 EOF\n", ext4, false},
        {"a device of no numbers", "1: FLOCK  ADVISORY  WRITE 9 :01:1234 0 EOF\n", {0, 1}, false},
        {"an empty list", "", ext4, false},
    };
    for (const auto& c : cases) {
        std::istringstream list(c.list);
        EXPECT_EQ(ListNamesWholeFileWriteLock(list, c.device, 1234), c.held) << c.what;
    }
}

} // namespace
