// The lock a station holds on each hot-folder file it has claimed: any
// number of stations may hold it, and one that asks whether a claim is
// held finds every holder, gets it only where none is, and is then found
// itself. What cannot be asked says why.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Almek/ClaimLock.h"
#include "platform/win32/error_codes.h"
#include "support/named_pipe.h"
#include "support/temp_dir.h"

namespace {

CString PathOf(const TempDir& dir, const std::string& name)
{
    return CString((dir / name).string().c_str());
}

TEST(ClaimLock, OnlyAClaimNobodyHoldsIsTakenByOneThatAsks)
{
    TempDir dir;
    std::ofstream(dir / "~#A#@job.kpj") << "job";
    const CString claim = PathOf(dir, "~#A#@job.kpj");

    CClaimLock station;
    ASSERT_EQ(station.Hold(claim), ERROR_SUCCESS);
    CClaimLock second;
    EXPECT_EQ(second.Hold(claim), ERROR_SUCCESS) << "holders never keep each other out";
    second.Release();

    CClaimLock asking;
    EXPECT_EQ(asking.HoldIfUnheld(claim), ERROR_LOCK_VIOLATION);
    EXPECT_FALSE(asking.IsHeld());
    station.Release();
    ASSERT_EQ(asking.HoldIfUnheld(claim), ERROR_SUCCESS);
    EXPECT_TRUE(asking.Names(claim));
    CClaimLock another;
    EXPECT_EQ(another.HoldIfUnheld(claim), ERROR_LOCK_VIOLATION) << "one that asks holds it from then on";

    // The lock follows the file, not its name.
    CClaimLock moved = std::move(asking);
    std::filesystem::rename(dir / "~#A#@job.kpj", dir / "@job.kpj");
    EXPECT_FALSE(moved.Names(claim));
    EXPECT_EQ(another.HoldIfUnheld(PathOf(dir, "@job.kpj")), ERROR_LOCK_VIOLATION);
}

TEST(ClaimLock, WhatCannotBeAskedSaysWhy)
{
    TempDir dir;
    MakeNamedPipe(dir / "pipe");
    std::filesystem::create_directory(dir / "folder");
    std::ofstream(dir / "file") << "job";
    std::filesystem::create_symlink(dir / "file", dir / "link");
    const struct {
        const char* name;
        DWORD error;
    } cases[] = {
        {"missing", ERROR_FILE_NOT_FOUND},
        {"pipe", ERROR_ACCESS_DENIED},
        {"folder", ERROR_ACCESS_DENIED},
        // Never followed: a link under a claim's name is no claim.
        {"link", ERROR_GEN_FAILURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CClaimLock lock;
        EXPECT_EQ(lock.HoldIfUnheld(PathOf(dir, c.name)), c.error);
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_EQ(lock.Hold(PathOf(dir, c.name)), c.error);
    }
}

} // namespace
