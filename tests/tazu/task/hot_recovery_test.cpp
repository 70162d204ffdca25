// The first pass of a station gives back the claims its earlier run left
// behind; files the scan cannot take by their names are told of, once.
#include <QStringList>

#include "HotFixture.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/foundation/PrintedMark.h"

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
        QObject::connect(task_.get(), &CHotTask::notice, task_.get(),
                         [this](const QString& text) { notices_.append(text); });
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
};

std::string NameOf(const CString& path)
{
    return GetPathFileName(path).ToUtf8();
}

std::string Claim(const std::string& name)
{
    return std::string("~#STATIONT#") + name;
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
// is not printed again: it gets the folder's after-print action.
TEST_F(HotRecovery, AFileMarkedPrintedIsDisposedOfAsPrinted)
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
        // Refused as when it was printed: it keeps its claim for good.
        {"prefix refused", AfterPrinting::Prefix, u"", {"@unprinted.kpj", Claim("@printed.kpj")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& file : Files())
            fs::remove(hot_.path() / file);
        MakeTask();
        ListenForNotices();
        Put(Claim("@printed.kpj"), "printed");
        ASSERT_TRUE(MarkPrinted(PathOf(Claim("@printed.kpj"))));
        Put(Claim("@unprinted.kpj"), "unprinted");
        CHotFolder folder = folder_;
        folder.afterPrinting = c.action;
        folder.prefix = c.prefix;
        const QStringList notices = NoticesOfPass({folder});
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].startsWith("1 job file(s)")) << notices[0].toStdString();
        EXPECT_EQ(Files(), c.after);
    }
}

// A file renamed back by hand after it was printed is printed again, and a
// crash while it is must give it back, not dispose of it.
TEST_F(HotRecovery, AClaimTakesAwayAnEarlierPrintedMark)
{
    Copy("red.png", "@again.kpj");
    ASSERT_TRUE(MarkPrinted(PathOf("@again.kpj")));
    CHotTask::BATCH batch = ClaimNext();
    ASSERT_TRUE(batch.batch);
    EXPECT_FALSE(IsMarkedPrinted(batch.source->GetCurrentPath()));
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

    // Gone and come again: told again.
    fs::remove(hot_.path() / tooLong);
    EXPECT_TRUE(NoticesOfPass().isEmpty());
    Copy("red.png", tooLong);
    EXPECT_EQ(NoticesOfPass().size(), 1);
}
