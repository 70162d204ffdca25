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

ObstacleFacts FactsOfAFolderWithAFile()
{
    ObstacleFacts facts;
    facts.folder = u"/srv/hot";
    facts.user = u"station2";
    facts.kind = Kind::File;
    facts.fileOwner = u"station1";
    facts.folderOwner = u"station1";
    facts.folderMode = 040755;
    return facts;
}

TEST(FileObstacle, NamesTheRealCauseAndWhatToDo)
{
    const struct {
        const char* what;
        void (*plant)(ObstacleFacts&);
        DWORD error;
        std::vector<std::string> told;
    } cases[] = {
        {"a folder this user may not write",
         [](ObstacleFacts& f) {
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
             f.fileMark = Mark::Immutable;
             f.fileUsable = false;
         },
         ERROR_ACCESS_DENIED,
         {"the file there is marked immutable", "remove that mark (chattr -i)"}},
        {"an append-only folder",
         [](ObstacleFacts& f) {
             f.kind = Kind::Nothing;
             f.folderMark = Mark::AppendOnly;
             f.folderWritable = false;
         },
         ERROR_ACCESS_DENIED,
         {"/srv/hot is marked append-only", "remove that mark (chattr -a)"}},
        {"a directory under the name, whatever the error", [](ObstacleFacts& f) { f.kind = Kind::Directory; },
         ERROR_ACCESS_DENIED, {"a directory stands under that name instead of a file", "remove it"}},
        {"no locks to be had", [](ObstacleFacts&) {}, ERROR_NOT_SUPPORTED,
         {"the file system of /srv/hot gives no locks", "mount it with locks"}},
        {"an error outside the known cases", [](ObstacleFacts&) {}, ERROR_IO_DEVICE,
         {"have /srv/hot and its disk checked"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ObstacleFacts facts = FactsOfAFolderWithAFile();
        c.plant(facts);
        const FileObstacle obstacle = ExplainFileObstacle(facts, c.error);
        const std::string told = (obstacle.what + u" | " + obstacle.remedy).ToUtf8();
        for (const std::string& part : c.told)
            EXPECT_NE(told.find(part), std::string::npos) << "missing \"" << part << "\" in: " << told;
    }
}

} // namespace
