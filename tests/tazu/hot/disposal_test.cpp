/*
 * Tests SourceDisposal, which settles a hot-folder file after a print attempt. Run takes the name
 * the file was found under, its current claimed name, whether it was printed, and an
 * after-printing action with a prefix or subfolder. It returns an Outcome with a reason and the
 * new path. A file that was not printed goes back to its found name. A printed file is deleted,
 * renamed with the prefix, moved into the subfolder, refused, or left alone, and a taken name gets
 * a "-n" collision name. The free helpers that resolve and normalise paths and make collision
 * names are checked on their own.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/other_user.h"
#include "support/temp_dir.h"
#include "tazu/foundation/SourceDisposal.h"

namespace fs = std::filesystem;

namespace {

using Outcome = SourceDisposal::Outcome;

// kFound is the name the job was found under, and kClaimed the name it carries while claimed; the
// outcome decides which of these, or which other name, it ends under.
constexpr const char* kFound = "@job.kpj";
constexpr const char* kClaimed = "~#HOST#@job.kpj";

// Each byte becomes one UTF-16 unit, so the conversion holds only for ASCII text.
CString Wide(const std::string& s) { return CString(std::u16string(s.begin(), s.end())); }

// A hot folder in a temporary folder: named files with their contents, so a
// test can tell which file ended where.
class HotFolder {
public:
    void Put(const std::string& name, const std::string& content)
    {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name) << content;
    }
    void MakeFolder(const std::string& name) { fs::create_directories(dir_ / name); }

    // Every file below the folder, by relative path with "/".
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path());
                std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                // Keyed by the path relative to the hot folder with "/" separators, so
                // expectations read as "done/@job.kpj".
                files[fs::relative(entry.path(), dir_.path()).generic_string()] = content;
            }
        return files;
    }

    CString Path(const std::string& name) const { return Wide((dir_ / name).string()); }

    // A claimed job: found as @job.kpj, now under its claimed name.
    SourceDisposal Claimed(bool processed, LONG action, const std::string& text = {})
    {
        Put(kClaimed, "job");
        SourceDisposal d;
        d.foundPath = Path(kFound);
        d.currentPath = Path(kClaimed);
        d.processed = processed;
        d.action = action;
        (action == AfterPrinting::Prefix ? d.prefix : d.subfolder) = Wide(text);
        return d;
    }

private:
    TempDir dir_;
};

using Files = std::map<std::string, std::string>;

} // namespace

TEST(SourceDisposal, EachActionPutsTheFileWhereTheFolderSays)
{
    struct Case {
        const char* what;
        bool processed;
        LONG action;
        std::string text;
        Files before; // besides the claimed job
        Outcome outcome;
        Files after;
    };
    // Each case lists the folder before and after. A file that was not printed is given back
    // whatever the action, taking "@job-2.kpj" and then "@job-3.kpj" when earlier names are taken.
    // Every Refused or Failed case leaves the file under kClaimed. Move makes a missing "done" but
    // is expected to fail on "a/b". A subfolder that resolves back to the hot folder ("./", "./.",
    // "sub/..") is refused, and so is a prefix that holds a path separator. An unknown action, 7,
    // leaves the file untouched, as None does.
    const Case cases[] = {
        {"not printed: given back", false, AfterPrinting::Delete, "", {}, Outcome::GivenBack, {{"@job.kpj", "job"}}},
        {"not printed, a newer job took the name", false, AfterPrinting::Delete, "", {{"@job.kpj", "newer"}},
         Outcome::GivenBack, {{"@job.kpj", "newer"}, {"@job-2.kpj", "job"}}},
        {"not printed, two collisions", false, AfterPrinting::None, "", {{"@job.kpj", "a"}, {"@job-2.kpj", "b"}},
         Outcome::GivenBack, {{"@job.kpj", "a"}, {"@job-2.kpj", "b"}, {"@job-3.kpj", "job"}}},
        {"printed: deleted", true, AfterPrinting::Delete, "", {{"other.kpj", "x"}}, Outcome::Deleted,
         {{"other.kpj", "x"}}},
        {"printed: prefixed", true, AfterPrinting::Prefix, "~", {}, Outcome::Moved, {{"~@job.kpj", "job"}}},
        {"printed: prefixed, an older print took the name", true, AfterPrinting::Prefix, "~", {{"~@job.kpj", "old"}},
         Outcome::Moved, {{"~@job.kpj", "old"}, {"~@job-2.kpj", "job"}}},
        {"printed: empty prefix refused", true, AfterPrinting::Prefix, "", {}, Outcome::Refused,
         {{kClaimed, "job"}}},
        {"printed: moved, folder made", true, AfterPrinting::Move, "done", {}, Outcome::Moved,
         {{"done/@job.kpj", "job"}}},
        {"printed: moved, backslash separator", true, AfterPrinting::Move, "done\\", {}, Outcome::Moved,
         {{"done/@job.kpj", "job"}}},
        {"printed: moved, slash separators", true, AfterPrinting::Move, "done//", {{"done/x", "x"}}, Outcome::Moved,
         {{"done/@job.kpj", "job"}, {"done/x", "x"}}},
        {"printed: moved, collision", true, AfterPrinting::Move, "done", {{"done/@job.kpj", "old"}}, Outcome::Moved,
         {{"done/@job.kpj", "old"}, {"done/@job-2.kpj", "job"}}},
        {"printed: empty subfolder refused", true, AfterPrinting::Move, "", {}, Outcome::Refused,
         {{kClaimed, "job"}}},
        {"printed: separator-only subfolder refused", true, AfterPrinting::Move, "\\", {}, Outcome::Refused,
         {{kClaimed, "job"}}},
        {"printed: current folder refused", true, AfterPrinting::Move, "./", {}, Outcome::Refused,
         {{kClaimed, "job"}}},
        {"printed: subfolder back to the folder refused", true, AfterPrinting::Move, "./.", {}, Outcome::Refused,
         {{kClaimed, "job"}}},
        {"printed: subfolder up and back refused", true, AfterPrinting::Move, "sub/..", {}, Outcome::Refused,
         {{kClaimed, "job"}}},
        {"printed: subfolder through a dot", true, AfterPrinting::Move, "./done/", {}, Outcome::Moved,
         {{"done/@job.kpj", "job"}}},
        {"printed: prefix into the folder itself refused", true, AfterPrinting::Prefix, "./", {}, Outcome::Refused,
         {{kClaimed, "job"}}},
        {"printed: prefix into a subfolder refused", true, AfterPrinting::Prefix, "done\\", {{"done/x", "x"}},
         Outcome::Refused, {{kClaimed, "job"}, {"done/x", "x"}}},
        {"printed: subfolder cannot be made", true, AfterPrinting::Move, "a/b", {}, Outcome::Failed,
         {{kClaimed, "job"}}},
        {"printed: no action", true, AfterPrinting::None, "", {}, Outcome::Untouched, {{kClaimed, "job"}}},
        {"printed: unknown action", true, 7, "", {}, Outcome::Untouched, {{kClaimed, "job"}}},
    };
    for (const Case& c : cases) {
        HotFolder folder;
        for (const auto& [name, content] : c.before)
            folder.Put(name, content);
        const SourceDisposal disposal = folder.Claimed(c.processed, c.action, c.text);
        const SourceDisposal::Result result = disposal.Run();
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(folder.Files(), c.after) << c.what;
        // A reason is given exactly when the outcome is Refused or Failed, and it is empty for
        // every other outcome.
        const bool explained = result.outcome == Outcome::Refused || result.outcome == Outcome::Failed;
        EXPECT_EQ(!result.reason.IsEmpty(), explained) << c.what;
        if (result.outcome == Outcome::Moved || result.outcome == Outcome::GivenBack) {
            // A renamed file keeps ".kpj" at its very end, so "@job-2.kpj" and not "@job.kpj-2",
            // and the returned path names a file that exists.
            EXPECT_EQ(result.path.Find(u".kpj"), result.path.GetLength() - 4) << c.what;
            EXPECT_TRUE(std::filesystem::exists(result.path.ToUtf8())) << c.what;
        }
    }
}

TEST(SourceDisposal, AnUnclaimedFileIsLeftAlone)
{
    HotFolder folder;
    folder.Put(kFound, "job");
    for (const bool processed : {false, true}) {
        SourceDisposal d;
        // With the current path equal to the found path the file was never claimed, so Run leaves
        // it whether or not it was printed and whatever the action.
        d.foundPath = d.currentPath = folder.Path(kFound);
        d.processed = processed;
        d.action = processed ? AfterPrinting::None : AfterPrinting::Delete;
        EXPECT_EQ(d.Run().outcome, Outcome::Untouched);
        EXPECT_EQ(folder.Files(), (Files{{kFound, "job"}}));
    }
}

// A claimed file that something else moved or removed is told as gone
// from its claimed name, whatever was to become of it: no folder is
// missing, and nothing is invented in its place.
TEST(SourceDisposal, AFileAlreadyGoneIsReportedNotInvented)
{
    const struct {
        const char* what;
        bool processed;
        LONG action;
        std::string text;
        Files before;
    } cases[] = {
        {"to be given back", false, AfterPrinting::Delete, "", {}},
        {"printed, to be deleted", true, AfterPrinting::Delete, "", {}},
        {"printed, to be prefixed", true, AfterPrinting::Prefix, "~", {}},
        {"printed, to be moved into a folder made for it", true, AfterPrinting::Move, "Printed", {}},
        {"printed, to be moved into a folder already there", true, AfterPrinting::Move, "Printed",
         {{"Printed/older.kpj", "older"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HotFolder folder;
        for (const auto& [name, content] : c.before)
            folder.Put(name, content);
        const SourceDisposal d = folder.Claimed(c.processed, c.action, c.text);
        // The claimed file is removed after the disposal is set up and before Run, as if something
        // else had taken it.
        fs::remove(folder.Path(kClaimed).ToUtf8());
        const SourceDisposal::Result result = d.Run();
        EXPECT_EQ(result.outcome, Outcome::Failed);
        const std::string reason = result.reason.ToUtf8();
        EXPECT_NE(reason.find("the file has left the name " + folder.Path(kClaimed).ToUtf8()), std::string::npos)
            << reason;
        // The file is gone, not the folder, so the reason must not ask for a folder to be made.
        EXPECT_EQ(reason.find("Make that folder"), std::string::npos) << reason;
        // Nothing is created, not even the "Printed" subfolder that the move would have made.
        EXPECT_EQ(folder.Files(), c.before);
    }
}

TEST(SourceDisposal, CollisionNamesStillMatchTheHotFolderPattern)
{
    struct Case {
        const char16_t* name;
        int n;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"@job.kpj", 2, u"@job-2.kpj"},
        {u"@job.KPJ", 10, u"@job-10.KPJ"},
        {u"@a.b.kpj", 3, u"@a.b-3.kpj"},
        // An existing copy count stays what it was; none is added.
        {u"@photo(3).kpj", 2, u"@photo(3)-2.kpj"},
        {u"~@job.kpj", 2, u"~@job-2.kpj"},
    };
    for (const Case& c : cases) {
        // The "-n" goes before the last extension, and the extension keeps its case: "@a.b.kpj"
        // with 3 gives "@a.b-3.kpj". A "(3)" already in the name stays as it is, and the check
        // below makes sure no parenthesis is added or lost.
        const CString made = MakeCollisionName(c.name, c.n);
        EXPECT_EQ(made, CString(c.expected));
        EXPECT_EQ(made.Find(u'(') >= 0, CString(c.name).Find(u'(') >= 0);
    }
}

TEST(SourceDisposal, ASubfolderLeadingBackIntoTheHotFolderByItsNameIsRefused)
{
    HotFolder folder;
    // Path("") ends in a separator, so parent_path is the hot folder itself and filename its own
    // name; "../" plus that name leads back into the same folder.
    const std::string own = std::filesystem::path(folder.Path("").ToUtf8()).parent_path().filename().string();
    SourceDisposal d = folder.Claimed(true, AfterPrinting::Move, "../" + own);
    EXPECT_EQ(d.Run().outcome, Outcome::Refused);
    EXPECT_EQ(folder.Files(), (Files{{kClaimed, "job"}}));
}

// Whoever may write a shared hot folder may put a symbolic link or a file
// where the subfolder for printed files should be: nothing is moved
// through it, and the reason says what stands there.
TEST(SourceDisposal, ASubfolderThatIsNoRealFolderIsRefusedNotFollowed)
{
    using Plant = void (*)(const fs::path& hot, const fs::path& elsewhere);
    // In every case Run must refuse and name in its reason what stands in the subfolder's place.
    const struct {
        const char* what;
        const char* subfolder;
        Plant plant;
        const char* told;
    } cases[] = {
        {"a symbolic link", "Printed",
         [](const fs::path& hot, const fs::path& elsewhere) { fs::create_directory_symlink(elsewhere, hot / "Printed"); },
         "a symbolic link stands there"},
        {"a file", "Printed", [](const fs::path& hot, const fs::path&) { std::ofstream(hot / "Printed") << "x"; },
         "a file that is no folder stands there"},
        {"a link on the way", "done/Printed",
         [](const fs::path& hot, const fs::path& elsewhere) {
             // elsewhere/Printed exists, so a move that followed the "done" link would succeed and
             // leave the file outside the hot folder.
             fs::create_directory(elsewhere / "Printed");
             fs::create_directory_symlink(elsewhere, hot / "done");
         },
         "stands on the way to it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HotFolder folder;
        TempDir elsewhere;
        c.plant(fs::path(folder.Path("").ToUtf8()), elsewhere.path());
        const SourceDisposal::Result result = folder.Claimed(true, AfterPrinting::Move, c.subfolder).Run();
        EXPECT_EQ(result.outcome, Outcome::Refused);
        EXPECT_NE(result.reason.ToUtf8().find(c.told), std::string::npos) << result.reason.ToUtf8();
        EXPECT_TRUE(fs::exists(folder.Path(kClaimed).ToUtf8())) << "the file keeps its claimed name";
        // A regular file anywhere under elsewhere means something was moved through the link.
        for (const auto& entry : fs::recursive_directory_iterator(elsewhere.path()))
            EXPECT_TRUE(entry.is_directory()) << entry.path() << " was moved through the link";
    }
}

// Stations run by users of their own move their printed files into one
// subfolder: whoever makes it makes it as the hot folder is shared, and
// one that a user made for itself alone is told of with its owner, its
// mode and what to do; one it may write to but not list takes them.
TEST(SourceDisposal, TheSubfolderOfPrintedFilesServesEveryUserOfTheHotFolder)
{
    // Switching users needs root, so the test is skipped without it.
    if (!CanRunAsOtherUsers())
        GTEST_SKIP() << "only root can run as other users";
    HotFolder folder;
    const std::string hot = folder.Path("").ToUtf8();
    ::chmod(hot.c_str(), 0777);
    // Runs a disposal as user. The result is 0 when the outcome matches, Moved with no parts
    // expected and Failed otherwise, 1 for a wrong outcome, and 2 when the reason lacks a part
    // listed in told.
    const auto disposeAs = [&](uid_t user, const std::string& name, const std::string& subfolder,
                               const std::vector<std::string>& told) {
        folder.Put("~#" + std::to_string(user) + "#" + name, name);
        return RunAsUser(user, [&] {
            ::umask(022);
            SourceDisposal d;
            d.foundPath = folder.Path(name);
            d.currentPath = folder.Path("~#" + std::to_string(user) + "#" + name);
            d.processed = true;
            d.action = AfterPrinting::Move;
            d.subfolder = Wide(subfolder);
            const SourceDisposal::Result result = d.Run();
            const std::string reason = result.reason.ToUtf8();
            for (const std::string& part : told)
                if (reason.find(part) == std::string::npos)
                    return 2;
            return result.outcome == (told.empty() ? Outcome::Moved : Outcome::Failed) ? 0 : 1;
        });
    };
    EXPECT_EQ(disposeAs(kFirstOtherUser, "@one.kpj", "Printed", {}), 0) << "made";
    EXPECT_EQ(disposeAs(kSecondOtherUser, "@two.kpj", "Printed", {}), 0) << "made by another user";
    struct stat st {};
    ASSERT_EQ(::stat((hot + "/Printed").c_str(), &st), 0);
    // The first user made "Printed", and the second could still move into it, because it is 0777
    // with no extra bits.
    EXPECT_EQ(st.st_mode & 07777, 0777u);

    // A folder owned by the first user with mode 0755 keeps the second user out; the reason must
    // name its owner and mode and say what to do.
    folder.MakeFolder("Private");
    ::chown((hot + "/Private").c_str(), kFirstOtherUser, kFirstOtherUser);
    ::chmod((hot + "/Private").c_str(), 0755);
    EXPECT_EQ(disposeAs(kSecondOtherUser, "@three.kpj", "Private",
                        {"/Private (the user " + std::to_string(kFirstOtherUser) + "'s folder, mode 0755)",
                         "Let this user write to that folder."}),
              0);
    // One it may write to but not list, as a drop box.
    folder.MakeFolder("Drop");
    ::chmod((hot + "/Drop").c_str(), 0333);
    EXPECT_EQ(disposeAs(kSecondOtherUser, "@four.kpj", "Drop", {}), 0) << "moved into a drop box";
    // "@three.kpj" stays under its claimed name, because its move failed.
    EXPECT_EQ(folder.Files(), (Files{{"Printed/@one.kpj", "@one.kpj"},
                                     {"Printed/@two.kpj", "@two.kpj"},
                                     {"~#" + std::to_string(kSecondOtherUser) + "#@three.kpj", "@three.kpj"},
                                     {"Drop/@four.kpj", "@four.kpj"}}));
}

TEST(SourceDisposal, PathsResolveByNameAlone)
{
    struct Case {
        const char16_t* path;
        const char16_t* resolved;
    };
    // Resolution is by text alone: backslashes become "/", "." and empty parts go, and ".."
    // removes the part before it; at the root ".." is dropped ("/.." gives "/"), while in a
    // relative path it is kept ("sub/../.." gives "..").
    const Case cases[] = {
        {u"/hot/./done", u"/hot/done"},
        {u"/hot//done/", u"/hot/done"},
        {u"\\hot\\done", u"/hot/done"},
        {u"/hot/sub/..", u"/hot"},
        {u"/hot/../hot", u"/hot"},
        {u"/..", u"/"},
        {u"sub/../..", u".."},
        {u"./.", u"."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePath(c.path), CString(c.resolved)) << CString(c.path).ToUtf8();
    // GetMoveFolder joins the subfolder to the hot folder and resolves the result. It is empty
    // when that leads back to the hot folder itself, so "/a/hot" with "../hot" gives nothing,
    // while "../out" is allowed and gives "/a/out".
    EXPECT_EQ(GetMoveFolder(u"/hot", u"done\\"), CString(u"/hot/done"));
    EXPECT_TRUE(GetMoveFolder(u"/hot", u"x/../.").IsEmpty());
    EXPECT_TRUE(GetMoveFolder(u"/a/hot", u"../hot").IsEmpty());
    EXPECT_EQ(GetMoveFolder(u"/a/hot", u"../out"), CString(u"/a/out"));
}

TEST(SourceDisposal, SubfolderIsNormalisedOnce)
{
    // Only trailing separators of either kind are stripped; an inner backslash stays, and a
    // separator-only subfolder becomes empty.
    EXPECT_EQ(NormalizeSubfolder(u"done\\"), CString(u"done"));
    EXPECT_EQ(NormalizeSubfolder(u"done/\\"), CString(u"done"));
    EXPECT_EQ(NormalizeSubfolder(u"a\\b"), CString(u"a\\b"));
    EXPECT_EQ(NormalizeSubfolder(u"\\"), CString());
}
