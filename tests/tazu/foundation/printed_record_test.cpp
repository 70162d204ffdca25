// The station's records of files handed to the print server: found again
// by the claimed file's path however its folder is written, kept in a
// folder private to the user, and gone once dropped.
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/other_user.h"
#include "support/registry_sandbox.h"
#include "support/temp_dir.h"
#include "tazu/foundation/PrintedRecord.h"

namespace {

TEST(PrintedRecord, FoundByTheClaimedPathAndGoneOnceDropped)
{
    TempDir state;
    ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());
    const CString claimed(u"/hot/folder/~#STATION#@job.kpj");

    EXPECT_FALSE(IsRecordedPrinted(claimed));
    EXPECT_TRUE(DropPrintedRecord(claimed)) << "nothing to drop is no failure";
    ASSERT_TRUE(RecordPrinted(claimed));
    EXPECT_TRUE(IsRecordedPrinted(claimed));
    EXPECT_TRUE(IsRecordedPrinted(CString(u"/hot//folder/./~#STATION#@job.kpj")));
    EXPECT_FALSE(IsRecordedPrinted(CString(u"/hot/folder/~#STATION#@job2.kpj")));
    EXPECT_FALSE(IsRecordedPrinted(CString(u"/hot/other/~#STATION#@job.kpj")));

    const std::filesystem::path folder = state / "rastelo/printed";
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file left";

    EXPECT_TRUE(DropPrintedRecord(CString(u"/hot/folder/../folder/~#STATION#@job.kpj")));
    EXPECT_FALSE(IsRecordedPrinted(claimed));
}

// A record holds its path alone: a file of that name holding anything else
// (another path, a cut one) is no record of this path.
TEST(PrintedRecord, AFileThatDoesNotNameThePathIsNoRecordOfIt)
{
    TempDir state;
    ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());
    const CString claimed(u"/hot/~#STATION#@job.kpj");
    ASSERT_TRUE(RecordPrinted(claimed));
    const std::filesystem::path record = std::filesystem::directory_iterator(state / "rastelo/printed")->path();
    for (const char* content : {"/hot/~#STATION#@other.kpj\n", "/hot/~#STATION#@job.kpj", "/hot/~#STATION#@job.kpj\nx"}) {
        SCOPED_TRACE(content);
        std::ofstream(record, std::ios::trunc) << content;
        EXPECT_FALSE(IsRecordedPrinted(claimed));
    }
}

} // namespace

// A folder that cannot take a record says why, naming what stands in the
// way; a record that is not there counts as dropped whatever the state of
// its folder, while one that is there and cannot go does not.
TEST(PrintedRecord, AnUnusableFolderSaysWhyAndHoldsNoRecordToDrop)
{
    const CString claimed(u"/hot/~#STATION#@job.kpj");
    const struct {
        const char* what;
        // Spoils the state folder.
        std::function<void(const std::filesystem::path&)> spoil;
        const char* why;
    } cases[] = {
        {"a file where the folder belongs", [](const std::filesystem::path& state) { std::ofstream(state / "rastelo"); },
         "is not there, or is no folder"},
        {"a file where the records' folder belongs",
         [](const std::filesystem::path& state) {
             std::filesystem::create_directories(state / "rastelo");
             std::ofstream(state / "rastelo/printed");
         },
         "is not there, or is no folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir state;
        ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());
        c.spoil(state.path());
        CString why;
        EXPECT_FALSE(RecordPrinted(claimed, &why));
        EXPECT_NE(why.ToUtf8().find(c.why), std::string::npos) << why.ToUtf8();
        EXPECT_FALSE(IsRecordedPrinted(claimed));
        EXPECT_TRUE(DropPrintedRecord(claimed)) << "no record is there to keep the file from being claimed";
    }

    TempDir state;
    ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());
    ASSERT_TRUE(RecordPrinted(claimed));
    const std::filesystem::path record = std::filesystem::directory_iterator(state / "rastelo/printed")->path();
    // Something that unlink cannot remove, under the record's name.
    std::filesystem::remove(record);
    std::filesystem::create_directory(record);
    CString why;
    EXPECT_FALSE(DropPrintedRecord(claimed, &why));
    EXPECT_NE(why.ToUtf8().find("a directory stands under that name"), std::string::npos) << why.ToUtf8();
}

// The look that tells whether a record could be written now makes the
// folder a record needs and leaves nothing in it; where no record can be
// written it says why, as the record would.
TEST(PrintedRecord, ALookSaysWhetherARecordCouldBeWrittenAndLeavesNothing)
{
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoil;
        // Empty when a record could be written.
        const char* why;
    } cases[] = {
        {"no folder yet", [](const std::filesystem::path&) {}, nullptr},
        {"a file where the records' folder belongs",
         [](const std::filesystem::path& state) {
             std::filesystem::create_directories(state / "rastelo");
             std::ofstream(state / "rastelo/printed");
         },
         "is not there, or is no folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir state;
        ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());
        c.spoil(state.path());
        CString why;
        EXPECT_EQ(CanRecordPrinted(&why), c.why == nullptr);
        if (c.why) {
            EXPECT_NE(why.ToUtf8().find(c.why), std::string::npos) << why.ToUtf8();
            continue;
        }
        const std::filesystem::path folder = state / "rastelo/printed";
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
}

// A records' folder its user may not write in; as root, whom no mode keeps
// out, the look is taken by another user.
TEST(PrintedRecord, ALookSeesAReadOnlyFolderAndItsEnd)
{
    TempDir state;
    ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());
    const std::filesystem::path folder = state / "rastelo/printed";
    std::filesystem::create_directories(folder);
    if (CanRunAsOtherUsers()) {
        for (const std::filesystem::path& made : {state.path(), state / "rastelo", folder})
            ASSERT_EQ(::chown(made.c_str(), kFirstOtherUser, kFirstOtherUser), 0);
    }
    const auto look = [] {
        const auto body = [] { return CanRecordPrinted() ? 1 : 0; };
        return CanRunAsOtherUsers() ? RunAsUser(kFirstOtherUser, body) : body();
    };
    std::filesystem::permissions(folder, std::filesystem::perms(0500));
    EXPECT_EQ(look(), 0);
    std::filesystem::permissions(folder, std::filesystem::perms(0700));
    EXPECT_EQ(look(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}
