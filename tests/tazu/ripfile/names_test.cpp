/*
 * Checks how a job title becomes file names in the RIP folder, and which spool files belong to one
 * batch. SanitizeJobName cleans the title, GetRIPFolder ends the folder with a separator, and
 * MakeRIPJobNames derives the finished name, the partial "~" name and the page base from one
 * number. IsBatchSpoolFileName accepts only the page base followed by digits, an optional "^" and
 * digits, and ".spl", case sensitive; DeleteBatchSpoolFiles removes only names it accepts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"
#include "tazu/ripfile/BatchSpoolFiles.h"
#include "tazu/ripfile/RIPJobNames.h"

namespace {

// Each bad character, the full stop included, becomes one underscore, so ten bad characters give
// ten underscores; spaces and "#" are kept, and an empty title stays empty.
TEST(RIPJobNames, JobNamesLoseEveryCharacterAFileNameCannotCarryAndTheFullStop)
{
    const struct {
        const char16_t* title;
        const char16_t* name;
    } cases[] = {
        {u"a/b.c", u"a_b_c"},
        {u"\"\\/:|><?*.", u"__________"},
        {u"Smith wedding #2", u"Smith wedding #2"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.title).ToUtf8());
        EXPECT_EQ(SanitizeJobName(c.title), CString(c.name));
    }
}

TEST(RIPJobNames, TheFolderGetsASeparatorUnlessItIsEmpty)
{
    // An empty folder stays empty, so the names built from it stay relative.
    EXPECT_EQ(GetRIPFolder(u""), CString(u""));
    EXPECT_EQ(GetRIPFolder(u"/rip"), CString(u"/rip/"));
    // A folder that already ends in a slash or a backslash gets no second separator.
    EXPECT_EQ(GetRIPFolder(u"/rip/"), CString(u"/rip/"));
    EXPECT_EQ(GetRIPFolder(u"C:\\rip\\"), CString(u"C:\\rip\\"));
}

TEST(RIPJobNames, OneNumberNamesTheFileItsPartialFormAndThePageBase)
{
    // The number is padded to four digits, so 12 becomes 0012, and pageBase is the folder followed
    // by pageBaseName.
    const RIPJobNames names = MakeRIPJobNames(u"/rip/", u"job", 12);
    EXPECT_EQ(names.jobFile, CString(u"/rip/@job_0012.kpj"));
    EXPECT_EQ(names.partialFile, CString(u"/rip/~@job_0012.kpj"));
    EXPECT_EQ(names.pageBaseName, CString(u"@job_0012#"));
    EXPECT_EQ(names.pageBase, CString(u"/rip/@job_0012#"));
    // A bitmap's batch has no title.
    EXPECT_EQ(MakeRIPJobNames(u"", u"", 7).jobFile, CString(u"@_0007.kpj"));
}

// "@x_0012#3_0045#1.spl" begins with the page base, but "_" after the digits rejects it, so
// cleanup never reaches another batch.
TEST(BatchSpoolFiles, OnlyTheBatchsOwnNamesMatch)
{
    const struct {
        const char16_t* name;
        bool matches;
    } cases[] = {
        {u"@x_0012#1.spl", true},
        {u"@x_0012#12.spl", true},
        {u"@x_0012#3^2.spl", true},
        // Another batch, whose title began with this one's page base.
        {u"@x_0012#3_0045#1.spl", false},
        {u"@x_0012#3_0045#1^1.spl", false},
        {u"@X_0012#1.spl", false},
        {u"@x_0012#.spl", false},
        {u"@x_0012#1^.spl", false},
        {u"@x_0012#1^2^3.spl", false},
        {u"@x_0012#1.SPL", false},
        {u"@x_0012#1.spl.tmp", false},
        {u"@x_0012#a.spl", false},
        {u"@x_0012.kpj", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        EXPECT_EQ(IsBatchSpoolFileName(c.name, u"@x_0012#"), c.matches);
    }
    // With an empty base, a bare page name is still rejected.
    EXPECT_FALSE(IsBatchSpoolFileName(u"1.spl", u""));
}

TEST(BatchSpoolFiles, CleaningUpLeavesOtherBatchesFilesAlone)
{
    TempDir dir;
    for (const char* name : {"@x_0012#1.spl", "@x_0012#2^1.spl", "@x_0012#3_0045#1.spl", "@X_0012#1.spl",
                             "@x_0012.kpj", "@x_0012#1.jpg"})
        std::ofstream(dir / name) << "x";
    // Only the two page files of this batch go; the upper-case name, the other batch, the .kpj and
    // the .jpg all stay.
    DeleteBatchSpoolFiles(CString(dir.wide()) + u"/", u"@x_0012#");
    EXPECT_EQ(FolderNames(dir.path()),
              (std::vector<std::string>{"@X_0012#1.spl", "@x_0012#1.jpg", "@x_0012#3_0045#1.spl", "@x_0012.kpj"}));
}

} // namespace
