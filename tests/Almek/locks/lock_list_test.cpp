// The computer's list of locks, asked of a lock file this user may not
// read: a lock file's holder is found whatever device number the list and
// stat give the file, and only a held write lock of the whole file counts.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Almek/LockList.h"

namespace {

TEST(LockList, FindsAHeldWriteLockOfTheWholeFileByItsInode)
{
    const struct {
        const char* what;
        const char* list;
        bool held;
    } cases[] = {
        {"a range lock of the whole file", "1: OFDLCK  ADVISORY  WRITE -1 fe:01:1234 0 EOF\n", true},
        {"a whole-file lock", "7: FLOCK  ADVISORY  WRITE 4242 fe:01:1234 0 EOF\n", true},
        // btrfs names the file by the device of its file system, stat by
        // that of its subvolume.
        {"listed under another device", "1: OFDLCK  ADVISORY  WRITE -1 00:28:1234 0 EOF\n", true},
        {"among other locks",
         "1: POSIX  ADVISORY  READ 17 fe:01:99 0 EOF\n2: OFDLCK  ADVISORY  WRITE -1 00:2a:1234 0 EOF\n", true},
        {"another file", "1: OFDLCK  ADVISORY  WRITE -1 00:28:12345 0 EOF\n", false},
        {"another file whose number ends alike", "1: OFDLCK  ADVISORY  WRITE -1 00:28:91234 0 EOF\n", false},
        {"a read lock", "1: OFDLCK  ADVISORY  READ -1 00:28:1234 0 EOF\n", false},
        {"a lock of a part of the file", "1: OFDLCK  ADVISORY  WRITE -1 00:28:1234 0 99\n", false},
        {"a waiter, which holds nothing yet", "1: -> OFDLCK  ADVISORY  WRITE -1 00:28:1234 0 EOF\n", false},
        {"a line cut short", "1: OFDLCK  ADVISORY  WRITE -1 00:28:1234\n", false},
        {"an empty list", "", false},
    };
    for (const auto& c : cases) {
        std::istringstream list(c.list);
        EXPECT_EQ(ListNamesWholeFileWriteLock(list, 1234), c.held) << c.what;
    }
}

} // namespace
