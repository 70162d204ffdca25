// What the RIP task tells of the syncs of its output folders, over a
// sequence of hand-overs: a folder that cannot be synced, or whose sync
// failed after the job file took its name, is told once per cause, and
// withdrawn once a later sync of it works.
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tazu/task/RIPTaskSyncNotices.h"

namespace {

using End = win32::SyncResult::End;

win32::FolderSync Sync(const char* folder, End end, int error = 0) { return {folder, {end, error}}; }

TEST(RIPTaskSyncNotices, EachFolderIsToldOncePerCauseAndWithdrawnOnceItSyncs)
{
    const struct {
        const char* name;
        win32::FolderSyncs syncs;
        // "tell <key>: <part of the text>" or "end <key>", in order.
        std::vector<std::string> expected;
    } runs[] = {
        {"a folder that cannot be opened, the worst of its syncs",
         {Sync("/out", End::Synced), Sync("/out/", End::CannotOpen, EACCES)},
         {"tell sync:/out: The output folder \"/out\" cannot be synced to the disk: this user may write in it but not "
          "open it"}},
        {"the same again", {Sync("/out", End::CannotOpen, EACCES), Sync("/out/", End::CannotOpen, EACCES)}, {}},
        {"another cause in the same folder", {Sync("/out/", End::SyncsNothing, EINVAL)},
         {"tell sync:/out: The output folder \"/out\" is on a file system that does not sync to its disk"}},
        {"the folder synced, another failed after the hand-over",
         {Sync("/out", End::Synced), Sync("/docs", End::Failed, EIO)},
         {"tell sync:/docs: after a RIP job file took its name there: The request could not be performed because "
          "of a device error. The batch counts as printed",
          "end sync:/out"}},
        {"that one synced too", {Sync("/docs", End::Synced), Sync("/out", End::Synced)}, {"end sync:/docs"}},
        {"nothing was told", {Sync("/out", End::Synced)}, {}},
    };
    CRIPTaskSyncNotices notices;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        std::vector<std::string> told;
        notices.Take(
            run.syncs,
            [&](const QString& key, const QString& text) {
                told.push_back("tell " + key.toStdString() + ": " + text.toStdString());
            },
            [&](const QString& key) { told.push_back("end " + key.toStdString()); });
        ASSERT_EQ(told.size(), run.expected.size()) << ::testing::PrintToString(told);
        for (size_t i = 0; i < told.size(); ++i) {
            const std::string& expected = run.expected[i];
            const size_t head = expected.find(": ");
            if (head == std::string::npos) {
                EXPECT_EQ(told[i], expected);
                continue;
            }
            EXPECT_EQ(told[i].substr(0, head + 2), expected.substr(0, head + 2));
            EXPECT_NE(told[i].find(expected.substr(head + 2)), std::string::npos) << told[i];
        }
    }
}

} // namespace
