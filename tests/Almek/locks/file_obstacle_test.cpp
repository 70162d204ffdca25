// What the station tells of a file it cannot make, open or lock in a shared
// folder: the real cause, and always something the operator can do.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Almek/FileObstacle.h"
#include "platform/win32/error_codes.h"

namespace {

using Kind = ObstacleFacts::Kind;
using Mark = ObstacleFacts::Mark;

// Baseline for every case: the user station2 meets a file of station1's in a folder station1 owns,
// of mode 040755 (a directory with permissions 0755). Each case's plant changes only what it
// tests, so a fragment such as "the user station1's folder, mode 0755" comes straight from these
// fields. Fields left unset here keep whatever ObstacleFacts gives them.
ObstacleFacts FactsOfAFolderWithAFile()
{
    ObstacleFacts facts;
    facts.path = u"/srv/hot/@job.kpj";
    facts.folder = u"/srv/hot";
    facts.user = u"station2";
    facts.kind = Kind::File;
    facts.fileOwner = u"station1";
    facts.folderOwner = u"station1";
    // Octal: the leading 04 is the directory type, and 0755 is the permissions. The first case
    // expects only "mode 0755" to be told, so the type digits are left out of the text.
    facts.folderMode = 040755;
    return facts;
}

// A folder every user may write, with the sticky bit, holding a file of
// another user's.
void MakeSticky(ObstacleFacts& facts)
{
    // 041777 adds the sticky bit (01000) to 0777, and it is told as "mode 1777". The flags below
    // make both the folder and the file belong to someone other than this user, which is what the
    // sticky-bit explanation needs.
    facts.folderMode = 041777;
    facts.folderOwner = u"root";
    facts.folderOwnedByUser = false;
    facts.fileOwnedByUser = false;
    facts.fileUsable = false;
}

// Joins the cause and the remedy with " | " so one substring search covers both. The move test's
// expectation "... | make that folder" depends on this exact separator.
std::string Told(const FileObstacle& obstacle)
{
    return (obstacle.what + u" | " + obstacle.remedy).ToUtf8();
}

// Each case plants a change on a fresh baseline, explains it under its own error and action, and
// needs every listed fragment to appear somewhere in the told text. The fragments are partial on
// purpose, so the wording around them may change freely.
TEST(FileObstacle, NamesTheRealCauseAndWhatToDo)
{
    const struct {
        const char* what;
        void (*plant)(ObstacleFacts&);
        DWORD error;
        std::vector<std::string> told;
        // Defaults to Open. Only the cases that name FileAction::Rename test renaming, where the
        // file's own permissions stop mattering.
        FileAction action = FileAction::Open;
    } cases[] = {
        {"a folder this user may not write",
         [](ObstacleFacts& f) {
             // Nothing stands at the path, so the obstacle is making a new file in the folder, and
             // the folder's owner and mode are what get told.
             f.kind = Kind::Nothing;
             f.folderWritable = false;
         },
         ERROR_ACCESS_DENIED,
         {"this user (station2) may not make files in /srv/hot (the user station1's folder, mode 0755)",
          "let this user write to that folder"}},
        {"another user's file",
         [](ObstacleFacts& f) { f.fileUsable = false; },
         ERROR_ACCESS_DENIED,
         {"the file there is the user station1's, and this user (station2) may not read and write it",
          "let this user read and write it"}},
        {"an immutable file, whatever its permissions",
         [](ObstacleFacts& f) {
             // The file is also unusable, yet the expected text names the immutable mark. The mark
             // is reported ahead of plain permissions because chmod alone would not clear it.
             f.fileMark = Mark::Immutable;
             f.fileUsable = false;
         },
         ERROR_ACCESS_DENIED,
         {"the file there is marked immutable",
          "remove that mark from /srv/hot/@job.kpj (chattr -i /srv/hot/@job.kpj)"}},
        {"an append-only folder",
         [](ObstacleFacts& f) {
             f.kind = Kind::Nothing;
             f.folderMark = Mark::AppendOnly;
             f.folderWritable = false;
         },
         ERROR_ACCESS_DENIED,
         {"/srv/hot is marked append-only", "remove that mark from /srv/hot (chattr -a /srv/hot)"}},
        // The command is pasted into a shell as it is told.
        {"an immutable file whose path a shell would split",
         [](ObstacleFacts& f) {
             // Holds an apostrophe and a space. The expected command wraps the path in single
             // quotes and writes the apostrophe as '\'' (close, escaped quote, reopen), while the
             // prose part shows the path bare. In this C++ literal, "\\'" stands for \'.
             f.path = u"/srv/hot/Ann's job.kpj";
             f.fileMark = Mark::Immutable;
         },
         ERROR_ACCESS_DENIED,
         {"remove that mark from /srv/hot/Ann's job.kpj (chattr -i '/srv/hot/Ann'\\''s job.kpj')"}},
        {"an append-only folder with a space in its path",
         [](ObstacleFacts& f) {
             f.folder = u"/srv/hot folder";
             f.folderMark = Mark::AppendOnly;
         },
         ERROR_ACCESS_DENIED,
         {"remove that mark from /srv/hot folder (chattr -a '/srv/hot folder')"}},
        {"an immutable file of a bare name that a shell would read as a home",
         [](ObstacleFacts& f) {
             // A bare name starting with ~ would be expanded by the shell, so it is quoted even
             // though it has no space. Compare the next case, where the ~ sits inside a path and
             // no quotes are expected.
             f.path = u"~#HOST#@job.kpj";
             f.fileMark = Mark::Immutable;
         },
         ERROR_ACCESS_DENIED, {"(chattr -i '~#HOST#@job.kpj')"}},
        {"an immutable claimed file, nothing in its path to quote",
         [](ObstacleFacts& f) {
             f.path = u"/srv/hot/~#HOST#@job.kpj";
             f.fileMark = Mark::Immutable;
         },
         ERROR_ACCESS_DENIED, {"(chattr -i /srv/hot/~#HOST#@job.kpj)"}},
        {"a directory under the name, whatever the error", [](ObstacleFacts& f) { f.kind = Kind::Directory; },
         ERROR_ACCESS_DENIED, {"a directory stands under that name instead of a file", "remove it"}},
        {"no locks to be had", [](ObstacleFacts&) {}, ERROR_NOT_SUPPORTED,
         {"the file system of /srv/hot gives no locks", "mount it with locks"}},
        {"an error outside the known cases", [](ObstacleFacts&) {}, ERROR_IO_DEVICE,
         {"have /srv/hot and its disk checked"}},
        {"another user's file renamed in a folder with the sticky bit", MakeSticky, ERROR_ACCESS_DENIED,
         {"/srv/hot has the sticky bit (mode 1777), where only a file's owner may rename or remove it, and the file "
          "there is the user station1's, not this user's (station2)",
          "have the files there made by the user station2, run the station as the file's owner, or clear the "
          "folder's sticky bit (chmod -t /srv/hot)"},
         FileAction::Rename},
        {"another user's file opened in a folder with the sticky bit", MakeSticky, ERROR_ACCESS_DENIED,
         {"the file there is the user station1's, and this user (station2) may not read and write it"}},
        {"a file renamed needs no permission of its own", [](ObstacleFacts& f) { f.fileUsable = false; },
         ERROR_ACCESS_DENIED, {"Access", "let this user reach /srv/hot and write to it"}, FileAction::Rename},
        {"this user's own file in a folder with the sticky bit",
         [](ObstacleFacts& f) {
             MakeSticky(f);
             f.fileOwnedByUser = true;
         },
         ERROR_ACCESS_DENIED, {"let this user reach /srv/hot and write to it"}, FileAction::Rename},
    };
    // Every case starts again from FactsOfAFolderWithAFile, so one plant never leaks into the
    // next, and SCOPED_TRACE labels any failure with the case's description.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ObstacleFacts facts = FactsOfAFolderWithAFile();
        c.plant(facts);
        const FileObstacle obstacle = ExplainFileObstacle(facts, c.error, c.action);
        const std::string told = Told(obstacle);
        for (const std::string& part : c.told)
            EXPECT_NE(told.find(part), std::string::npos) << "missing \"" << part << "\" in: " << told;
    }
}

// A file moved from its hot folder into another folder: what keeps it
// where it is is named before what stands where it was to go, and a file
// that is no longer there is not blamed on the folder it was to go to.
TEST(FileObstacle, AMoveNamesTheSideThatRefused)
{
    // Each case plants the source and the target separately. notTold lets a case check that the
    // wrong side's remedy is absent, e.g. "make that folder" when the file itself has gone.
    const struct {
        const char* what;
        void (*plantFrom)(ObstacleFacts&);
        void (*plantTo)(ObstacleFacts&);
        DWORD error;
        std::string told;
        // Not in what is told.
        std::string notTold = {};
    } cases[] = {
        {"a target folder this user may not write", [](ObstacleFacts&) {},
         [](ObstacleFacts& to) { to.folderWritable = false; }, ERROR_ACCESS_DENIED,
         "may not make files in /srv/hot/Printed"},
        {"a source folder with the sticky bit", MakeSticky, [](ObstacleFacts& to) { to.folderWritable = false; },
         ERROR_ACCESS_DENIED, "/srv/hot has the sticky bit"},
        {"a target on a read-only disk", MakeSticky, [](ObstacleFacts&) {}, ERROR_WRITE_PROTECT,
         "/srv/hot/Printed is on a read-only"},
        {"a target folder that is not there", [](ObstacleFacts&) {},
         [](ObstacleFacts& to) { to.folderMode = 0; }, ERROR_PATH_NOT_FOUND,
         "/srv/hot/Printed is not there, or is no folder | make that folder"},
        {"a source that left its name", [](ObstacleFacts& from) { from.kind = Kind::Nothing; }, [](ObstacleFacts&) {},
         ERROR_FILE_NOT_FOUND,
         "the file has left the name /srv/hot/~#HOST#@job.kpj (something else moved or removed it) | nothing is "
         "to be made for it",
         "make that folder"},
        {"a source that left its name, a path on its way no folder",
         [](ObstacleFacts& from) { from.kind = Kind::Nothing; }, [](ObstacleFacts&) {}, ERROR_PATH_NOT_FOUND,
         "the file has left the name /srv/hot/~#HOST#@job.kpj", "make that folder"},
        {"a source that left its name and a target folder not there",
         [](ObstacleFacts& from) { from.kind = Kind::Nothing; }, [](ObstacleFacts& to) { to.folderMode = 0; },
         ERROR_FILE_NOT_FOUND, "the file has left the name /srv/hot/~#HOST#@job.kpj", "make that folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ObstacleFacts from = FactsOfAFolderWithAFile();
        // The source sits under the claimed name, while the target is a name in the Printed
        // subfolder where nothing stands yet (Kind::Nothing).
        from.path = u"/srv/hot/~#HOST#@job.kpj";
        ObstacleFacts to = FactsOfAFolderWithAFile();
        to.path = u"/srv/hot/Printed/@job.kpj";
        to.folder = u"/srv/hot/Printed";
        to.kind = Kind::Nothing;
        c.plantFrom(from);
        c.plantTo(to);
        // With both sides faulty and ERROR_ACCESS_DENIED, the source's sticky bit wins. With
        // ERROR_WRITE_PROTECT the read-only target is named even though the source has the sticky
        // bit, and not-found errors with a vanished source blame the source.
        const std::string told = Told(ExplainMoveObstacle(from, to, c.error));
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        // Skipped when empty, because find("") returns 0 and would always fail the EXPECT_EQ.
        if (!c.notTold.empty()) {
            EXPECT_EQ(told.find(c.notTold), std::string::npos) << told;
        }
    }
}

} // namespace
