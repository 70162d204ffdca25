// The one station of a name on a computer: what its refusal tells the
// operator, for each thing that can stand in the lock's way. Each text
// names what stands there and what the operator can do about it.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Almek/FileLock.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/system_info.h"
#include "support/named_pipe.h"
#include "support/registry_sandbox.h"
#include "support/temp_dir.h"
#include "tazu/app/StationLock.h"

namespace {

namespace fs = std::filesystem;

TEST(StationLock, ARefusalNamesWhatStandsInTheWayAndWhatToDo)
{
    // For each thing planted at the lock's path, a fresh CStationLock must refuse, its text must
    // hold every listed phrase, and the planted thing must still be there afterwards.
    TempDir locks;
    // The lock folder and the computer name come from these variables, so the lock for "LOCKTEST"
    // lands at path inside the temporary folder.
    ScopedEnvironment folder(kStationLockFolderVariable, locks.path().string());
    ScopedEnvironment name(kComputerNameVariable, "LOCKTEST");
    const fs::path path = locks / "rastelo-station-LOCKTEST.lock";
    // Stands for another station in the last case by holding the same lock file.
    CFileLock holder;
    const struct {
        const char* what;
        std::function<void()> plant;
        std::vector<std::string> told;
    } cases[] = {
        {"a symbolic link", [&] { fs::create_symlink("/dev/null", path); },
         {"it cannot lock " + path.string() + ": a symbolic link stands under that name instead of a file.",
          "Remove it, then start the station again."}},
        {"a pipe", [&] { MakeNamedPipe(path); },
         {"a pipe stands under that name instead of a file.", "Remove it, then start the station again."}},
        {"a directory", [&] { fs::create_directory(path); },
         {"a directory stands under that name instead of a file.", "Remove it, then start the station again."}},
        {"another station",
         [&] {
             ASSERT_EQ(holder.AcquireAmongUsers(CString(path.string().c_str())), ERROR_SUCCESS);
             // The note's process number is what the refusal is expected to quote, twice.
             holder.WriteNote("4242\n");
         },
         {"Another station runs on this computer under the name \"LOCKTEST\" (process 4242).",
          "End the other station (process 4242) first, or give this station another name",
          "RASTELO_COMPUTER_NAME"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        CString why;
        {
            // Scoped so the refused lock is gone before the checks and the cleanup.
            CStationLock lock;
            EXPECT_FALSE(lock.Acquire(why));
        }
        for (const std::string& part : c.told)
            EXPECT_NE(why.ToUtf8().find(part), std::string::npos) << "missing \"" << part << "\" in: " << why.ToUtf8();
        // symlink_status looks at the link itself, not at the /dev/null it points to.
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << "what stood there stays";
        holder.Release();
        // Clears the name, whichever kind stood there, so the next case starts from nothing.
        fs::remove(path);
    }
}

} // namespace
