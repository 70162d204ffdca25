// A station takes each hot folder before it touches its claims: the
// folder's lock of its name, and the claims an earlier run left there given
// back (or disposed of, when they were printed). Files the scan cannot
// take by their names are told of, once.
#include <functional>

#include <QStringList>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "HotFixture.h"
#include "Almek/ClaimLock.h"
#include "Almek/FileLock.h"
#include "platform/win32/error_codes.h"
#include "support/named_pipe.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/foundation/LiveClaims.h"
#include "tazu/foundation/PrintedRecord.h"

namespace {

class HotRecovery : public HotTest {
protected:
    void SetUp() override
    {
        HotTest::SetUp();
        ListenForNotices();
    }

    void ListenForNotices()
    {
        QObject::connect(task_.get(), &CHotTask::notice, task_.get(), [this](const QString& key, const QString& text) {
            notices_.append(text);
            keys_.append(key);
        });
        QObject::connect(task_.get(), &CHotTask::noticeEnded, task_.get(),
                         [this](const QString& key) { ended_.append(key); });
    }

    // The notices of one pass.
    QStringList NoticesOfPass(const QList<CHotFolder>& folders)
    {
        notices_.clear();
        Pass(folders);
        return notices_;
    }
    QStringList NoticesOfPass() { return NoticesOfPass({folder_}); }

    QStringList notices_;
    // The keys of the notices told, and of those withdrawn.
    QStringList keys_;
    QStringList ended_;
};

std::string NameOf(const CString& path)
{
    return GetPathFileName(path).ToUtf8();
}

std::string Claim(const std::string& name)
{
    return std::string("~#STATIONT#") + name;
}

// Marks the file immutable, or takes the mark away; false where the file
// system or the user cannot.
bool SetImmutable(const fs::path& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

} // namespace

TEST_F(HotRecovery, TheFirstPassGivesBackThisStationsClaimsAndNoOtherFiles)
{
    Put(Claim("@a.kpj"), "a");
    // A job sent since under the same name keeps it.
    Put(Claim("@b.kpj"), "claimed b");
    Put("@b.kpj", "newer b");
    Put("~#OTHER#@c.kpj", "another station's");
    Put("~#stationt#@d.kpj", "another case");
    Put(Claim(""), "no name after the claim");
    fs::create_directories(hot_.path() / "sub" / "deeper");
    Put("sub/deeper/" + Claim("@e.kpj"), "e");
    // Where printed files are moved to: not a folder of jobs.
    fs::create_directories(hot_.path() / "done");
    Put("done/" + Claim("@f.kpj"), "f");
    folder_.includeSubfolders = true;
    folder_.afterPrinting = AfterPrinting::Move;
    folder_.subfolder = u"done";

    const QStringList notices = NoticesOfPass();
    ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
    EXPECT_TRUE(notices[0].startsWith("3 job file(s)")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("@a.kpj") && notices[0].contains("@b-2.kpj") && notices[0].contains("@e.kpj"))
        << notices[0].toStdString();
    EXPECT_EQ(Files(), (std::set<std::string>{"@a.kpj", "@b.kpj", "@b-2.kpj", "~#OTHER#@c.kpj",
                                              "~#stationt#@d.kpj", Claim(""), "sub/deeper/@e.kpj",
                                              "done/" + Claim("@f.kpj")}));
    std::ifstream in(hot_.path() / "@b-2.kpj");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "claimed b");

    // Once per task: what carries the claim later is this run's own. (The
    // files given back, which are no job files, are told of as such now.)
    Put(Claim("@g.kpj"), "g");
    EXPECT_TRUE(NoticesOfPass().filter("went back").isEmpty());
    EXPECT_TRUE(Exists(Claim("@g.kpj")));
}

// A file whose batch was handed to the print server before the station went
// is not printed again: it gets the folder's after-print action, and its
// record goes once the file has. One whose disposal keeps failing keeps its
// claim and its record at every start, and each start says so once.
TEST_F(HotRecovery, AFileRecordedPrintedIsDisposedOfAsPrintedAndNeverGivenBack)
{
    struct Case {
        const char* what;
        LONG action;
        const char16_t* prefix;
        std::set<std::string> after;
    };
    const Case cases[] = {
        {"deleted", AfterPrinting::Delete, u"~", {"@unprinted.kpj"}},
        {"prefixed", AfterPrinting::Prefix, u"~", {"@unprinted.kpj", "~@printed.kpj"}},
        {"prefix refused", AfterPrinting::Prefix, u"", {"@unprinted.kpj", Claim("@printed.kpj")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What the last case's task claimed goes back with it first.
        task_.reset();
        for (const std::string& file : Files())
            fs::remove(hot_.path() / file);
        Put(Claim("@printed.kpj"), "printed");
        ASSERT_TRUE(RecordPrinted(PathOf(Claim("@printed.kpj"))));
        Copy("red.png", Claim("@unprinted.kpj"));
        CHotFolder folder = folder_;
        folder.afterPrinting = c.action;
        folder.prefix = c.prefix;
        const bool kept = c.after.contains(Claim("@printed.kpj"));
        for (const int start : {1, 2}) {
            SCOPED_TRACE(start);
            MakeTask();
            ListenForNotices();
            const QString notices = NoticesOfPass({folder}).join('\n');
            EXPECT_EQ(notices.contains("1 job file(s)"), start == 1) << notices.toStdString();
            EXPECT_EQ(notices.count("was printed; its file could not be put away"), kept ? 1 : 0)
                << notices.toStdString();
            EXPECT_EQ(Files(), c.after);
            EXPECT_EQ(IsRecordedPrinted(PathOf(Claim("@printed.kpj"))), kept);
            EXPECT_TRUE(NoticesOfPass({folder}).isEmpty()) << "told once";
        }
    }
}

// A hot folder that cannot be read at the first pass (a share mounted after
// the station started) gets its claims back at the first pass that can
// read it; so does an empty folder that a share is mounted over later, which
// is another folder then. A folder's claims are given back once.
TEST_F(HotRecovery, AFolderThatComesLaterGetsItsClaimsBackWhenItComes)
{
    for (const bool mountedOver : {false, true}) {
        SCOPED_TRACE(mountedOver ? "mounted over an empty folder" : "not there");
        MakeTask();
        ListenForNotices();
        const fs::path share = hot_.path() / (mountedOver ? "over" : "later");
        if (mountedOver)
            fs::create_directory(share);
        CHotFolder folder = folder_;
        folder.path = Wide(share.string());
        EXPECT_TRUE(NoticesOfPass({folder}).isEmpty());

        const fs::path mounted = hot_.path() / "mounted";
        fs::create_directory(mounted);
        fs::copy_file(kJobFixtures / "red.png", mounted / Claim("@left.kpj"));
        if (mountedOver)
            fs::rename(share, hot_.path() / "under");
        fs::rename(mounted, share);
        const QStringList notices = NoticesOfPass({folder});
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].startsWith("1 job file(s)")) << notices[0].toStdString();
        EXPECT_TRUE(fs::exists(share / "@left.kpj"));

        std::ofstream(share / Claim("@mine.kpj")) << "this run's own";
        EXPECT_TRUE(NoticesOfPass({folder}).isEmpty());
        EXPECT_TRUE(fs::exists(share / Claim("@mine.kpj")));
    }
}

// The claims this process holds (a batch in the tree) are never given back,
// whenever their folder is taken.
TEST_F(HotRecovery, ALiveClaimOfThisProcessIsLeftToItsSource)
{
    Put(Claim("@live.kpj"), "being printed");
    Put(Claim("@left.kpj"), "left behind");
    AddLiveClaim(PathOf(Claim("@live.kpj")));
    const QStringList notices = NoticesOfPass();
    RemoveLiveClaim(PathOf(Claim("@live.kpj")));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith("1 job file(s)")) << notices[0].toStdString();
    EXPECT_EQ(Files(), (std::set<std::string>{Claim("@live.kpj"), "@left.kpj"}));
}

// A station of the same name elsewhere holds the folder's lock: the pass
// touches nothing there, claims nothing and says why once per pass. The
// lock this station takes goes with its task.
TEST_F(HotRecovery, AFolderLockedByAStationOfTheSameNameIsNotTouched)
{
    Put(Claim("@theirs.kpj"), "the other station's");
    Copy("red.png", "@photo.kpj");
    QStringList refusals;
    {
        CFileLock other;
        ASSERT_EQ(other.AcquireAcrossComputers(PathOf(kLock)), ERROR_SUCCESS);
        QObject::connect(task_.get(), &CHotTask::refused, task_.get(),
                         [&](const QString& text) { refusals.append(text); });
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(Pass().found, 0);
        EXPECT_TRUE(notices_.isEmpty()) << notices_.join('\n').toStdString();
        ASSERT_EQ(refusals.size(), 3);
        EXPECT_TRUE(refusals[0].startsWith("Another station named \"STATIONT\" watches the hot folder"))
            << refusals[0].toStdString();
        EXPECT_TRUE(refusals[0].contains("this one ends. End the other station, or give this station another name"))
            << refusals[0].toStdString();
        // Who holds it, when the holder left its note.
        other.WriteNote("4242 press-room-2\n");
        refusals.clear();
        Pass();
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_TRUE(refusals[0].contains("is held by process 4242 on the computer \"press-room-2\"") &&
                    refusals[0].contains("End the other station (process 4242 on the computer \"press-room-2\")"))
            << refusals[0].toStdString();
        EXPECT_EQ(Files(), (std::set<std::string>{Claim("@theirs.kpj"), "@photo.kpj"}));
    }

    // Once the other has gone, this one takes the folder.
    EXPECT_TRUE(ClaimNext().batch);
    EXPECT_TRUE(Exists(kLock));
    task_.reset();
    EXPECT_FALSE(Exists(kLock));
}

// A folder whose lock cannot be had for any reason but another holder
// (here something else stands under its name) is still printed from, and
// the operator is told once what stands in the way and what it means. The
// lock is tried again at every pass: taken once it can be, and a holder
// found then refuses the folder as at a first pass.
TEST_F(HotRecovery, AFolderWhoseLockCannotBeHadIsUsedAndToldOnceAndTriedAgain)
{
    const struct {
        const char* what;
        std::function<void(const fs::path&)> plant;
        const char* told;
    } cases[] = {
        {"a directory", [](const fs::path& at) { fs::create_directory(at); }, "a directory stands under that name"},
        {"a symbolic link", [](const fs::path& at) { fs::create_symlink("/dev/null", at); },
         "a symbolic link stands under that name"},
        {"a pipe", [](const fs::path& at) { MakeNamedPipe(at); }, "a pipe stands under that name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What the last case's task claimed and printed keeps its claim.
        for (const std::string& file : Files())
            fs::remove(hot_.path() / file);
        MakeTask();
        ListenForNotices();
        QStringList refusals;
        QObject::connect(task_.get(), &CHotTask::refused, task_.get(),
                         [&](const QString& text) { refusals.append(text); });
        const fs::path lock = hot_.path() / kLock;
        c.plant(lock);
        Copy("red.png", "@photo.kpj");

        const QStringList notices = NoticesOfPass();
        ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
        EXPECT_TRUE(notices[0].contains("is used without this station's lock \"~#STATIONT.lock\"") &&
                    notices[0].contains(c.told) &&
                    notices[0].contains("on another computer sharing the folder would not be noticed") &&
                    notices[0].contains("Remove it; the station tries again at every pass."))
            << notices[0].toStdString();
        notices_.clear();
        CHotTask::BATCH batch = ClaimNext();
        ASSERT_TRUE(batch.batch) << "printed from all the same";
        EXPECT_TRUE(notices_.isEmpty()) << "told once: " << notices_.join('\n').toStdString();
        batch.source->SetProcessed();
        batch = {};

        ASSERT_EQ(keys_.size(), 1);
        EXPECT_FALSE(keys_[0].isEmpty());
        EXPECT_TRUE(ended_.isEmpty());
        fs::remove(lock);
        Pass();
        EXPECT_TRUE(fs::is_regular_file(lock)) << "taken at the next pass";
        EXPECT_EQ(ended_, keys_) << "the notice withdrawn once the lock is taken";
        keys_.clear();
        ended_.clear();
        CFileLock other;
        EXPECT_EQ(other.AcquireAcrossComputers(PathOf(kLock)), ERROR_LOCK_VIOLATION);

        // Lost to another holder while the obstacle stood: refused then.
        task_.reset();
        MakeTask();
        QObject::connect(task_.get(), &CHotTask::refused, task_.get(),
                         [&](const QString& text) { refusals.append(text); });
        c.plant(lock);
        Pass();
        fs::remove(lock);
        ASSERT_EQ(other.AcquireAcrossComputers(PathOf(kLock)), ERROR_SUCCESS);
        Pass();
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_TRUE(refusals[0].startsWith("Another station named \"STATIONT\" watches the hot folder"));
        other.RemoveAndRelease();
        task_.reset();
    }
}

// A folder switched off is neither locked nor told of, nor are its claims
// touched. One that no entry switched on names any more (switched off, or
// gone from the list) is let go of at the next pass: its lock, and every
// notice about it; one that another entry switched on names stays taken.
TEST_F(HotRecovery, AFolderNoEntrySwitchedOnNamesIsLetGoOfWithEveryNoticeAboutIt)
{
    CHotFolder off = folder_;
    off.enabled = 0;
    const fs::path lock = hot_.path() / kLock;
    Copy("red.png", Claim("@photo.kpj"));
    EXPECT_TRUE(NoticesOfPass({off}).isEmpty());
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_TRUE(fs::exists(hot_.path() / Claim("@photo.kpj"))) << "its claims are not touched";

    const struct {
        const char* what;
        QList<CHotFolder> list;
        bool kept;
    } cases[] = {
        {"switched off", {off}, false},
        {"gone from the list", {}, false},
        {"switched off, and switched on in another entry", {off, folder_}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        task_.reset();
        for (const std::string& file : Files())
            fs::remove(hot_.path() / file);
        MakeTask();
        ListenForNotices();
        keys_.clear();
        ended_.clear();
        // Told: the lock that cannot be had, and a file that will not
        // print.
        fs::create_directory(lock);
        Put("@notes.kpj", "notes\n");
        Pass();
        Pass();
        ASSERT_EQ(keys_.size(), 2) << notices_.join('\n').toStdString();
        Pass(c.list);
        EXPECT_EQ(ended_.size(), c.kept ? 0 : 2) << ended_.join('\n').toStdString();
        if (!c.kept) {
            QStringList ended = ended_;
            QStringList told = keys_;
            ended.sort();
            told.sort();
            EXPECT_EQ(ended.join('\n').toStdString(), told.join('\n').toStdString());
        }

        fs::remove(lock);
        Pass();
        ASSERT_TRUE(fs::is_regular_file(lock));
        Pass(c.list);
        EXPECT_EQ(fs::exists(lock), c.kept) << "its lock let go of";
    }
}

// A record of an earlier print under a file's claimed name that cannot be
// dropped keeps the file from being claimed; the operator is told once,
// with the file and the records' folder.
TEST_F(HotRecovery, ARecordThatCannotBeDroppedKeepsItsFileAndIsToldOnce)
{
    TempDir state;
    ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());
    Copy("red.png", "@again.kpj");
    ASSERT_TRUE(RecordPrinted(PathOf(Claim("@again.kpj"))));
    const fs::path folder = state / "rastelo/printed";
    const fs::path record = fs::directory_iterator(folder)->path();
    // What unlink cannot remove, under the record's name.
    fs::remove(record);
    fs::create_directory(record);

    QStringList all;
    for (int pass = 0; pass < 4; ++pass)
        all += NoticesOfPass();
    ASSERT_EQ(all.size(), 1) << all.join('\n').toStdString();
    EXPECT_TRUE(all[0].contains("The file \"@again.kpj\" in " + QString::fromStdString(hot_.path().string())) &&
                all[0].contains(QString::fromStdString(folder.string())) &&
                all[0].contains("a directory stands under that name"))
        << all[0].toStdString();
    EXPECT_TRUE(Exists("@again.kpj"));
    EXPECT_EQ(task_->GetFoundBatch().batch, nullptr);

    fs::remove(record);
    EXPECT_TRUE(ClaimNext().batch) << "claimed once the record is gone";
    EXPECT_EQ(ended_, keys_) << "and its notice withdrawn";
}

// A printed file whose disposal was refused keeps its claimed name; a new
// job of the same name waits, and the printed one keeps its record.
TEST_F(HotRecovery, ANewJobOfAPrintedFilesNameLeavesItsRecord)
{
    Put(Claim("@same.kpj"), "printed");
    ASSERT_TRUE(RecordPrinted(PathOf(Claim("@same.kpj"))));
    folder_.afterPrinting = AfterPrinting::Prefix;
    folder_.prefix = u"";
    Pass();
    Copy("red.png", "@same.kpj");
    EXPECT_FALSE(ClaimNext().batch);
    EXPECT_TRUE(IsRecordedPrinted(PathOf(Claim("@same.kpj"))));
    EXPECT_EQ(Files(), (std::set<std::string>{Claim("@same.kpj"), "@same.kpj"}));
}

// A file renamed back by hand after it was printed is printed again, and a
// crash while it is must give it back, not dispose of it.
TEST_F(HotRecovery, AClaimTakesAwayAnEarlierPrintedRecord)
{
    Copy("red.png", "@again.kpj");
    ASSERT_TRUE(RecordPrinted(PathOf(Claim("@again.kpj"))));
    CHotTask::BATCH batch = ClaimNext();
    ASSERT_TRUE(batch.batch);
    EXPECT_EQ(NameOf(batch.source->GetCurrentPath()), Claim("@again.kpj"));
    EXPECT_FALSE(IsRecordedPrinted(batch.source->GetCurrentPath()));
}

// A printed file whose disposal is refused keeps its claim and is told of
// once, by the name it was found with; it is tried again at every pass,
// and the notice goes with it once the folder's settings let it go.
TEST_F(HotRecovery, AFileThatKeepsItsClaimIsTriedAgainUntilItGoes)
{
    Put(Claim("@kept.kpj"), "printed");
    ASSERT_TRUE(RecordPrinted(PathOf(Claim("@kept.kpj"))));
    folder_.afterPrinting = AfterPrinting::Prefix;
    folder_.prefix = u"";
    QStringList notices = NoticesOfPass();
    notices += NoticesOfPass();
    ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
    EXPECT_TRUE(notices[0].startsWith("The job \"@kept.kpj\" in " + QString::fromStdString(hot_.path().string()) +
                                      "/ was printed; its file could not be put away as the folder asks and stays "
                                      "there as \"" +
                                      QString::fromStdString(Claim("@kept.kpj")) + "\"") &&
                notices[0].contains("Do not send the job again.") &&
                notices[0].contains("Give the hot folder a prefix for printed files") &&
                notices[0].endsWith("The station tries again at every pass."))
        << notices[0].toStdString();
    EXPECT_TRUE(Exists(Claim("@kept.kpj")));

    folder_.afterPrinting = AfterPrinting::Delete;
    Pass();
    EXPECT_FALSE(Exists(Claim("@kept.kpj"))) << "disposed of once the folder lets it go";
    EXPECT_EQ(ended_, keys_);
}

// The same for a file whose source could not dispose of it while the
// station ran: the next pass tells of it and tries it again. Handed over
// in this run, it is never given back in this run, also where its record
// could not be written (which it gets once it can be), so that it is never
// printed twice.
TEST_F(HotRecovery, AFileItsSourceCouldNotDisposeOfIsToldAndTriedAgainAsPrinted)
{
    for (const bool recordable : {true, false}) {
        SCOPED_TRACE(recordable ? "recorded" : "the record folder takes no record");
        TempDir state;
        ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());
        if (!recordable)
            std::ofstream(state / "rastelo") << "no folder";
        MakeTask();
        ListenForNotices();
        Copy("red.png", "@printed.kpj");
        folder_.afterPrinting = AfterPrinting::Prefix;
        folder_.prefix = u"";
        CHotTask::BATCH batch = ClaimNext();
        ASSERT_TRUE(batch.batch);
        const CString claimed = batch.source->GetCurrentPath();
        EXPECT_EQ(RecordPrinted(claimed), recordable);
        batch.source->SetProcessed();
        batch = {};
        ASSERT_TRUE(Exists(Claim("@printed.kpj"))) << "its disposal refused";

        QStringList notices;
        for (int pass = 0; pass < 4; ++pass) {
            notices += NoticesOfPass();
            EXPECT_FALSE(Exists("@printed.kpj")) << "given back in pass " << pass;
            EXPECT_EQ(task_->GetFoundBatch().batch, nullptr) << "claimed again in pass " << pass;
        }
        ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
        EXPECT_TRUE(notices[0].contains("was printed; its file could not be put away")) << notices[0].toStdString();

        if (!recordable)
            fs::remove(state / "rastelo");
        Pass();
        EXPECT_TRUE(IsRecordedPrinted(claimed)) << "recorded once the record can be written";
        folder_.afterPrinting = AfterPrinting::Delete;
        Pass();
        EXPECT_FALSE(Exists(Claim("@printed.kpj")));
        EXPECT_FALSE(IsRecordedPrinted(claimed)) << "its record gone with it";
        EXPECT_EQ(ended_, keys_);
    }
}

// A printed file its folder leaves where it is (no action after printing)
// keeps its claim; handed over in this run, it is not given back when a
// later pass looks through the folder again, though its record could not
// be written.
TEST_F(HotRecovery, AFileLeftWhereItIsAfterPrintingIsNeverGivenBackInTheRun)
{
    TempDir state;
    ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());
    std::ofstream(state / "rastelo") << "no folder";
    const auto print = [&](const std::string& name) {
        Copy("red.png", name);
        CHotTask::BATCH batch = ClaimNext();
        ASSERT_TRUE(batch.batch);
        EXPECT_FALSE(RecordPrinted(batch.source->GetCurrentPath()));
        batch.source->SetProcessed();
    };
    print("@left.kpj");
    ASSERT_TRUE(Exists(Claim("@left.kpj")));
    // Another printed file that keeps its claim has the folder looked
    // through again.
    folder_.afterPrinting = AfterPrinting::Prefix;
    folder_.prefix = u"";
    print("@refused.kpj");
    for (int pass = 0; pass < 3; ++pass) {
        Pass();
        EXPECT_FALSE(Exists("@left.kpj")) << "given back in pass " << pass;
    }
    EXPECT_EQ(Files(), (std::set<std::string>{Claim("@left.kpj"), Claim("@refused.kpj")}));
}

// Where the folder's lock cannot be had, a claim of this station's name
// there may be a live one of a station of the same name elsewhere: it
// waits, told once with what stands in the way, and goes back once the
// lock is had.
TEST_F(HotRecovery, AClaimWaitsWhereTheLockCannotBeHadAndGoesBackOnceItIs)
{
    const fs::path lock = hot_.path() / kLock;
    fs::create_directory(lock);
    Put(Claim("@theirs.kpj"), "claimed");
    QStringList notices;
    for (int pass = 0; pass < 3; ++pass)
        notices += NoticesOfPass();
    ASSERT_EQ(notices.size(), 2) << notices.join('\n').toStdString();
    EXPECT_TRUE(notices[0].contains("so jobs a station of this name took there and left unfinished wait there, not "
                                    "printed, until the lock is had"))
        << notices[0].toStdString();
    EXPECT_TRUE(notices[1].startsWith("1 job(s) in " + QString::fromStdString(hot_.path().string()) +
                                      "/ are not printed and wait: their files (\"" +
                                      QString::fromStdString(Claim("@theirs.kpj")) +
                                      "\") were taken by a station named \"STATIONT\"") &&
                notices[1].contains("without its lock \"~#STATIONT.lock\" there (a directory stands under that "
                                    "name") &&
                notices[1].contains("Remove it; they are printed once this station can tell.") &&
                notices[1].endsWith("remove \"~#STATIONT#\" from their names to have them printed now."))
        << notices[1].toStdString();
    EXPECT_TRUE(Exists(Claim("@theirs.kpj")));
    EXPECT_TRUE(ended_.isEmpty());

    fs::remove(lock);
    notices = NoticesOfPass();
    ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
    EXPECT_TRUE(notices[0].startsWith("1 job file(s) this station had claimed")) << notices[0].toStdString();
    EXPECT_TRUE(Exists("@theirs.kpj"));
    EXPECT_EQ(ended_, keys_.mid(0, 2)) << "the lock's notice and the waiting claims' withdrawn";
}

// A file this station may not rename cannot be claimed: it is told once,
// with the real cause and what to do, and withdrawn once the file goes.
TEST_F(HotRecovery, AFileThatCannotBeClaimedIsToldOnceUntilItGoes)
{
    Copy("red.png", "@fixed.kpj");
    if (!SetImmutable(hot_.path() / "@fixed.kpj", true))
        GTEST_SKIP() << "this file system or user cannot mark a file immutable";
    QStringList notices;
    for (int pass = 0; pass < 4; ++pass)
        notices += NoticesOfPass();
    SetImmutable(hot_.path() / "@fixed.kpj", false);
    ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
    const QString fixed = QString::fromStdString((hot_.path() / "@fixed.kpj").string());
    EXPECT_TRUE(notices[0].startsWith("The file \"@fixed.kpj\" in " + QString::fromStdString(hot_.path().string()) +
                                      "/ cannot be claimed: the file there is marked immutable. Remove that mark "
                                      "from " + fixed + " (chattr -i " + fixed +
                                      "); the station tries again at every pass."))
        << notices[0].toStdString();
    EXPECT_TRUE(ended_.isEmpty());
    EXPECT_TRUE(Exists("@fixed.kpj"));

    fs::remove(hot_.path() / "@fixed.kpj");
    EXPECT_TRUE(NoticesOfPass().isEmpty());
    EXPECT_EQ(ended_, keys_);
}

TEST_F(HotRecovery, FilesTheScanCannotTakeByTheirNamesAreToldOnceAndLeft)
{
    // The claim prefix "~#STATIONT#" takes 11 of the 255 bytes of a name.
    const std::string longest = "@" + std::string(239, 'x') + ".kpj";
    const std::string tooLong = "@" + std::string(240, 'y') + ".kpj";
    const std::string notUtf8 = "@photo\xff\xfe.kpj";
    const std::string backslash = "@a\\b.kpj";
    for (const std::string& name : {longest, tooLong, notUtf8, backslash})
        Copy("red.png", name);
    // Not a job's name: nobody is told of it.
    Copy("red.png", "notes\xff.txt");

    QStringList notices = NoticesOfPass();
    ASSERT_EQ(notices.size(), 3) << notices.join('\n').toStdString();
    const QString all = notices.join('\n');
    EXPECT_TRUE(all.contains(QStringLiteral("@photo\uFFFD\uFFFD.kpj")) && all.contains("not valid UTF-8"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("@a\\b.kpj") && all.contains("backslash")) << all.toStdString();
    EXPECT_TRUE(all.contains(QString::fromStdString(tooLong)) && all.contains("too long")) << all.toStdString();

    EXPECT_TRUE(NoticesOfPass().isEmpty()) << "told once";
    CHotTask::BATCH batch = task_->GetFoundBatch();
    ASSERT_TRUE(batch.batch) << "the longest name that takes the prefix is claimed";
    EXPECT_EQ(NameOf(batch.source->GetCurrentPath()), Claim(longest));
    batch.source->SetProcessed();
    batch = {};
    EXPECT_EQ(Files(), (std::set<std::string>{Claim(longest), tooLong, notUtf8, backslash, "notes\xff.txt"}));

    // Gone and come again: withdrawn, then told again.
    fs::remove(hot_.path() / tooLong);
    EXPECT_TRUE(NoticesOfPass().isEmpty());
    ASSERT_EQ(ended_.size(), 1);
    EXPECT_TRUE(keys_.contains(ended_[0]));
    Copy("red.png", tooLong);
    EXPECT_EQ(NoticesOfPass().size(), 1);
}

// Every station holds a lock on each claim it works on, so a claim of this
// station's name that a live process holds is left to it, whatever the
// folder's lock says, and goes back once nobody holds it. A claim whose
// lock cannot be asked (here a pipe under a claim's name, which is never
// opened) waits, told once by its name, until it goes.
TEST_F(HotRecovery, AClaimIsGivenBackOnlyWhereNoLiveStationHoldsIt)
{
    Put(Claim("@held.kpj"), "worked on elsewhere");
    const fs::path pipe = hot_.path() / Claim("@pipe.kpj");
    MakeNamedPipe(pipe);
    {
        CClaimLock elsewhere;
        ASSERT_EQ(elsewhere.Hold(PathOf(Claim("@held.kpj"))), ERROR_SUCCESS);
        QStringList notices;
        for (int pass = 0; pass < 3; ++pass)
            notices += NoticesOfPass();
        ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
        EXPECT_TRUE(notices[0].startsWith("1 job(s) in " + QString::fromStdString(hot_.path().string()) +
                                          "/ are not printed and wait: their files (\"" +
                                          QString::fromStdString(Claim("@pipe.kpj")) + "\")") &&
                    notices[0].contains("a pipe stands under that name"))
            << notices[0].toStdString();
        EXPECT_TRUE(Exists(Claim("@held.kpj")));
    }
    fs::remove(pipe);
    const QStringList notices = NoticesOfPass();
    ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
    EXPECT_TRUE(notices[0].startsWith("1 job file(s) this station had claimed") && notices[0].contains("@held.kpj"))
        << notices[0].toStdString();
    EXPECT_TRUE(Exists("@held.kpj")) << "given back once nobody holds it";
    EXPECT_EQ(ended_, keys_.mid(0, 1)) << "the waiting claim's notice withdrawn";
}

// The folder's lock file removed by hand while this station holds it keeps
// nobody out: the next pass takes the lock again; where another has taken
// a new one since, the pass is refused.
TEST_F(HotRecovery, ALockFileRemovedUnderItsHolderIsTakenAgainOrRefused)
{
    QStringList refusals;
    QObject::connect(task_.get(), &CHotTask::refused, task_.get(),
                     [&](const QString& text) { refusals.append(text); });
    Pass();
    const fs::path lock = hot_.path() / kLock;
    ASSERT_TRUE(fs::exists(lock));
    fs::remove(lock);
    Pass();
    ASSERT_TRUE(fs::exists(lock)) << "taken again";
    CFileLock other;
    EXPECT_EQ(other.AcquireAcrossComputers(PathOf(kLock)), ERROR_LOCK_VIOLATION);
    EXPECT_TRUE(refusals.isEmpty());

    fs::remove(lock);
    ASSERT_EQ(other.AcquireAcrossComputers(PathOf(kLock)), ERROR_SUCCESS);
    Pass();
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals[0].startsWith("Another station named \"STATIONT\" watches the hot folder"))
        << refusals[0].toStdString();
}

// A new job whose claimed name another file holds (here a claim a live
// station of this name works on) waits, told once with the name in the
// way, and is claimed once that name is free; its notice goes then.
TEST_F(HotRecovery, ANewJobBehindAClaimOfItsNameIsToldOnceAndClaimedOnceItGoes)
{
    Put(Claim("@same.kpj"), "worked on elsewhere");
    Copy("red.png", "@same.kpj");
    {
        CClaimLock elsewhere;
        ASSERT_EQ(elsewhere.Hold(PathOf(Claim("@same.kpj"))), ERROR_SUCCESS);
        QStringList notices;
        for (int pass = 0; pass < 5; ++pass) {
            notices += NoticesOfPass();
            EXPECT_EQ(task_->GetFoundBatch().batch, nullptr) << "claimed in pass " << pass;
        }
        ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
        EXPECT_EQ(notices[0].toStdString(),
                  "The job \"@same.kpj\" in " + hot_.path().string() +
                      "/ is not printed yet: it waits, as the file \"" + Claim("@same.kpj") +
                      "\" there holds the name this station takes it under. It is printed once \"" +
                      Claim("@same.kpj") + "\" is gone; rename \"@same.kpj\" to have it printed now.");
        EXPECT_TRUE(ended_.isEmpty());
    }
    fs::remove(hot_.path() / Claim("@same.kpj"));
    EXPECT_TRUE(ClaimNext().batch) << "claimed once the name is free";
    Pass();
    EXPECT_EQ(ended_, keys_) << "and its notice withdrawn";
}

// A folder the list names twice, once through a link, is one folder: what
// is told of it keeps one key, a notice withdrawn is one told, and a file
// that keeps its claim there is told once.
TEST_F(HotRecovery, AFolderNamedTwiceThroughALinkIsToldOfOnce)
{
    TempDir links;
    fs::create_directory_symlink(hot_.path(), links.path() / "hot");
    folder_.afterPrinting = AfterPrinting::Prefix;
    folder_.prefix = u"";
    CHotFolder link = folder_;
    link.path = Wide((links.path() / "hot").string());
    const QList<CHotFolder> both{folder_, link};
    const fs::path lock = hot_.path() / kLock;
    fs::create_directory(lock);
    Put(Claim("@kept.kpj"), "printed");
    ASSERT_TRUE(RecordPrinted(PathOf(Claim("@kept.kpj"))));

    QStringList notices;
    for (int pass = 0; pass < 3; ++pass)
        notices += NoticesOfPass(both);
    ASSERT_EQ(notices.size(), 2) << "the lock, and the claim waiting for it: " << notices.join('\n').toStdString();
    fs::remove(lock);
    for (int pass = 0; pass < 4; ++pass)
        notices += NoticesOfPass(both);
    ASSERT_EQ(notices.size(), 3) << notices.join('\n').toStdString();
    EXPECT_TRUE(notices[2].startsWith("The job \"@kept.kpj\"")) << notices[2].toStdString();
    QStringList ended = ended_;
    ended.sort();
    QStringList told = keys_.mid(0, 2);
    told.sort();
    EXPECT_EQ(ended, told) << "withdrawn under the keys they were told with";
}

// What a source left behind keeps its lock, so that no station of this
// name elsewhere takes it for a claim nobody works on; once it is removed
// by hand, or its folder is let go of, it is forgotten and its lock goes.
TEST_F(HotRecovery, AClaimLeftBehindKeepsItsLockUntilItGoesOrItsFolderIsLetGoOf)
{
    folder_.afterPrinting = AfterPrinting::Prefix;
    folder_.prefix = u"";
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "removed by hand" : "its folder let go of");
        MakeTask();
        Copy("red.png", "@kept.kpj");
        CHotTask::BATCH batch = ClaimNext();
        ASSERT_TRUE(batch.batch);
        batch.source->SetProcessed();
        batch = {};
        const CString claimed = PathOf(Claim("@kept.kpj"));
        ASSERT_TRUE(Exists(Claim("@kept.kpj"))) << "its disposal refused";
        CClaimLock asking;
        EXPECT_EQ(asking.HoldIfUnheld(claimed), ERROR_LOCK_VIOLATION) << "held while it is left behind";

        // Opened before it goes, to be asked afterwards.
        const int file = ::open((hot_.path() / Claim("@kept.kpj")).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(file, 0);
        if (removed) {
            fs::remove(hot_.path() / Claim("@kept.kpj"));
            Pass();
        } else {
            Pass(QList<CHotFolder>{});
        }
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(file, F_OFD_GETLK, &range), 0);
        EXPECT_EQ(range.l_type, F_UNLCK) << "its lock let go of";
        ::close(file);
        fs::remove(hot_.path() / Claim("@kept.kpj"));
    }
}
