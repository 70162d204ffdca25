// The JSON descriptions of the job writer: what they say reaches "@Header"
// byte for byte as the same job built in code, and a wrong description
// names the field that is wrong.
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <QDateTime>

#include "tools/jobwriter/HeaderEncoder.h"
#include "tools/jobwriter/JobDescription.h"

using namespace jobwriter;

// Parses one description that sets every header field and builds the same JobContent by hand;
// equal encoded headers show each JSON field lands where the code version puts it, with nothing
// added or lost.
TEST(JobDescription, ADescriptionEncodesAsTheSameJobBuiltInCode)
{
    const QByteArray json = R"({
        "version": "0x0400", "jobId": "000102030405060708090a0b0c0d0e0f", "jobValue": 7,
        "user": "anna", "computer": "PC", "sent": 1.5, "detail": "d", "name": "Caf\u00e9",
        "icm": [{"key": 4, "space": 3}, {"key": 9, "space": -2, "profileLength": 0}],
        "pages": [{"schema": "0x0300", "ownBitmaps": true, "name": "p", "image": "i", "copies": 2,
                   "width": 8, "height": "inf", "position": 5, "value": "v",
                   "cutMarks": {"orientation": 0, "units": 4, "positions": [{"at": 10, "cut": true, "second": true}]}}]
    })";
    // The folder is only the base for relative file names, and this description names no file.
    const JobDescription parsed = ParseJobDescription(json, u"/tmp");

    JobContent job;
    job.version = 0x0400;
    for (int i = 0; i < 16; ++i)
        job.jobId[i] = static_cast<BYTE>(i);
    job.jobValue = 7;
    job.user = u"anna";
    job.computer = u"PC";
    job.sent = 1.5;
    job.detail = u"d";
    job.name = u"Caf\u00e9";
    // The first entry gives no profileLength and matches nullopt; the second gives 0 and matches a
    // present 0, and its "space": -2 matches kSpaceProfile.
    job.icm = {IcmEntryContent{4, 3, {}, std::nullopt}, IcmEntryContent{9, kSpaceProfile, {}, 0}};
    PageContent page;
    page.schema = 0x0300;
    // A flags value of 1 is what "ownBitmaps": true is matched against.
    page.flags = 1;
    page.pageName = u"p";
    page.imageName = u"i";
    page.copies = 2;
    page.width = 8;
    page.height = std::numeric_limits<double>::infinity();
    page.position = 5;
    page.value.kind = ValueContent::Kind::Text;
    page.value.text = u"v";
    page.cutMarks.orientation = 0;
    page.cutMarks.units = 4;
    // A position's "cut" and "second" booleans OR together into one flags word.
    page.cutMarks.positions = {{10.0, kCutFlag | kSecondFlag}};
    job.pages = {page};

    // Comparing the encoded bytes checks the header as it would be written, not just the parsed
    // structs.
    EXPECT_EQ(EncodeJobHeader(parsed.header), EncodeJobHeader(job));
    // A description with no "images" or "bitmaps" key leaves those optional parts unset rather
    // than holding empty lists.
    EXPECT_FALSE(parsed.images);
    EXPECT_FALSE(parsed.bitmaps);
}

namespace {

// The local time as an OLE date, from the seconds since 1970 (25569 days
// after the OLE epoch).
double LocalOleDate(const QDateTime& time)
{
    // Adding the UTC offset turns epoch seconds into local wall-clock seconds; for example,
    // midnight of 1 January 1970 at offset 0 gives 25569.0, and one day later gives 25570.0.
    const qint64 localSeconds = time.toSecsSinceEpoch() + time.offsetFromUtc();
    return 25569.0 + static_cast<double>(localSeconds) / 86400.0;
}

} // namespace

// A job is sent when it is written: a description without a send time
// gets the time it is read at (a job that says it was sent at midnight of
// 1899 is no demo), and one that gives a time, even 0, keeps it.
TEST(JobDescription, TheSendTimeIsTheTimeOfWritingUnlessGiven)
{
    // Widening the window by a second on each side lets a send time that falls between the two
    // clock readings pass despite rounding.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const JobDescription unsaid = ParseJobDescription(R"({"version": "0x0400"})", u"/tmp");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    EXPECT_GE(unsaid.header.sent, LocalOleDate(before));
    EXPECT_LE(unsaid.header.sent, LocalOleDate(after));

    // A send time of 0 is given on purpose, to show that a zero is kept and not treated as absent.
    const struct {
        const char* json;
        double sent;
    } given[] = {{R"({"sent": 0})", 0.0}, {R"({"sent": 45321.75})", 45321.75}};
    for (const auto& c : given)
        EXPECT_EQ(ParseJobDescription(c.json, u"/tmp").header.sent, c.sent) << c.json;
}

TEST(JobDescription, PageImagesAndBitmapsTakeTheirFilesFromTheDescriptionsFolder)
{
    // The lens holds a bitmap by file, the second child names bitmap "B" by id, and "bitmaps" maps
    // ids to files; a numeric tag value becomes a LONG and a text value becomes a string.
    const QByteArray json = R"({
        "images": {"p": {"kind": "layout", "frame": {"units": 3, "width": 2, "height": 1},
                         "children": [{"kind": "lens", "place": {"units": 3, "cx": 1, "cy": 0.5, "width": 1, "height": 1},
                                       "clip": false, "image": {"kind": "bitmap", "file": "a.png"}},
                                      {"kind": "bitmap", "id": "B", "tags": {"_Almek_IcmTransform": 5, "note": "x"}}]}},
        "bitmaps": {"B": "b.png", "C": "/abs/c.png"}
    })";
    // "/jobs" is the base that "a.png" and "b.png" resolve under; "/abs/c.png" is absolute and
    // stays as given.
    const JobDescription parsed = ParseJobDescription(json, u"/jobs");
    ASSERT_TRUE(parsed.images);
    ASSERT_EQ(parsed.images->size(), 1u);
    const ElementContent& root = parsed.images->front().root;
    EXPECT_EQ(root.kind, ElementContent::Kind::Layout);
    ASSERT_TRUE(root.frame);
    EXPECT_EQ(root.frame->width, 2.0);
    ASSERT_EQ(root.children.size(), 2u);
    const ElementContent& lens = root.children[0];
    EXPECT_EQ(lens.kind, ElementContent::Kind::Lens);
    EXPECT_FALSE(lens.clip);
    EXPECT_EQ(lens.geometry.cx, 1.0);
    ASSERT_EQ(lens.children.size(), 1u);
    EXPECT_EQ(lens.children[0].bitmapFile, u"/jobs/a.png");
    const ElementContent& named = root.children[1];
    EXPECT_EQ(named.bitmapId, u"B");
    // The tags come out in the description's order: the number first, then the text.
    ASSERT_EQ(named.tags.size(), 2u);
    EXPECT_EQ(std::get<LONG>(named.tags[0].second), 5);
    EXPECT_EQ(std::get<std::u16string>(named.tags[1].second), u"x");
    ASSERT_TRUE(parsed.bitmaps);
    ASSERT_EQ(parsed.bitmaps->size(), 2u);
    EXPECT_EQ(parsed.bitmaps->at(0).file, u"/jobs/b.png");
    EXPECT_EQ(parsed.bitmaps->at(1).file, u"/abs/c.png");
}

TEST(JobDescription, AWrongDescriptionNamesTheFieldThatIsWrong)
{
    // Each case pairs a bad document with the path its error must mention: array indices in
    // brackets, nested keys joined by dots.
    const struct {
        const char* json;
        const char* field;
    } cases[] = {
        {R"([1, 2])", "object"},
        {R"({"version": 70000})", "version"},
        {R"({"jobId": "0001"})", "jobId"},
        {R"({"jobId": "zz0102030405060708090a0b0c0d0e0f"})", "jobId"},
        {R"({"pages": [{"copies": -1}]})", "pages[0].copies"},
        {R"({"pages": [{}, {"width": "wide"}]})", "pages[1].width"},
        {R"({"pages": [{"cutMarks": {"positions": [{"at": null}]}}]})", "pages[0].cutMarks.positions[0].at"},
        {R"({"images": {"p": {"kind": "circle"}}})", "images.p.kind"},
        {R"({"icm": [{"profile": "no-such-file.icc"}]})", "icm[0].profile"},
        {R"({"name": 5})", "name"},
        {R"({"pages": [{"ownBitmaps": 1}]})", "pages[0].ownBitmaps"},
        {R"({"pages": [{"cutMarks": {"positions": [{"at": 1, "cut": "yes"}]}}]})", "pages[0].cutMarks.positions[0].cut"},
    };
    // A description that is accepted is reported by ADD_FAILURE; any other exception type escapes
    // the loop and fails the test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ParseJobDescription(QByteArray(c.json), u"/nowhere");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // Only a substring is checked, so the message may carry more words around the field
            // path.
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}
