// The station's records of files handed to the print server: found again
// by the claimed file's path however its folder is written, kept in a
// folder private to the user, and gone once dropped.
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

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
