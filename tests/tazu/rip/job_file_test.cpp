// Job files as the page-composition programs write them: read back into the
// job's source and its page items, in both layouts, and every file the
// reader must refuse.
#include <cmath>
#include <functional>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

#include "RipFixture.h"
#include "platform/storage/storage.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/rip/ImageFileScriptPrint.h"
#include "tazu/rip/JobCheckWord.h"
#include "tazu/rip/JobFile.h"

using jobwriter::CutMarksContent;
using jobwriter::IcmEntryContent;
using jobwriter::JobContent;
using jobwriter::PageContent;
using jobwriter::ValueContent;

namespace {

// Fills the low byte of each 16-bit word with its index plus 1, so bytes 0, 2, … 14 hold 1 to 8
// and the odd bytes stay 0. The sum of the words is 36 (0x24), a figure the check-word case relies
// on.
std::array<BYTE, 16> CountingId()
{
    std::array<BYTE, 16> id{};
    for (int word = 0; word < 8; ++word)
        id[2 * word] = static_cast<BYTE>(word + 1);
    return id;
}

// A job of the second layout with two pages and a colour table.
JobContent Layout2Job(WORD version)
{
    JobContent job;
    job.version = version;
    job.jobId = CountingId();
    job.jobValue = 0x00010002;
    job.user = u"anna";
    job.computer = u"STUDIO-3";
    job.sent = 45321.75;
    job.detail = u"Class 4b";
    job.name = u"Spring portraits";
    IcmEntryContent profile;
    profile.key = 5;
    // kSpaceProfile entries carry profile bytes and read back with space id -2. kSpaceNone reads
    // back as -1, and an entry of a plain number such as 3 keeps it.
    profile.spaceId = jobwriter::kSpaceProfile;
    profile.profile = {0x10, 0x20, 0x30, 0x40, 0x50};
    IcmEntryContent builtIn;
    builtIn.key = 2;
    builtIn.spaceId = 3;
    IcmEntryContent none;
    none.key = -7;
    none.spaceId = jobwriter::kSpaceNone;
    job.icm = {profile, builtIn, none};

    PageContent first;
    first.flags = 1; // own bitmaps
    first.pageName = u"Page 1";
    first.imageName = u"page1";
    first.copies = 3;
    first.width = 8.0;
    first.height = 10.5;
    first.position = 5;
    first.cutMarks.orientation = 0;
    // Units 4 reads back as millimetres.
    first.cutMarks.units = 4;
    // The second position sets both the cut and second flags. The third sets neither, so it reads
    // back as no cut.
    first.cutMarks.positions = {{50.8, jobwriter::kCutFlag}, {101.6, jobwriter::kCutFlag | jobwriter::kSecondFlag},
                                {120.0, 0}};
    first.value.kind = ValueContent::Kind::Int;
    first.value.intValue = 42;
    PageContent second;
    second.pageName = u"Page 2 \u00e9t\u00e9"; // a text only the wide form holds
    second.imageName = u"page2";
    // 9999 is the highest copy count the reader accepts; 10000 is refused as a bad page.
    second.copies = 9999;
    second.width = 4.0;
    second.height = 6.0;
    second.position = 1;
    // Schema 0x0200 marks a second-layout record; a first-layout job refuses one.
    second.schema = 0x0200;
    second.value.kind = ValueContent::Kind::Text;
    second.value.text = u"kept";
    job.pages = {first, second};
    return job;
}

// A job of the first layout: no identity, a caption text per page.
JobContent Layout1Job(WORD version = jobwriter::kVersionLayout1)
{
    JobContent job;
    job.version = version;
    job.detail = u"Order 17";
    job.name = u"School 2024";
    PageContent first;
    first.pageName = u"Sheet A";
    first.imageName = u"a";
    first.copies = 2;
    first.width = 5.0;
    first.height = 7.0;
    first.position = 3;
    first.indexText = u"Smith, J.";
    // The '*' marker with schema 0x0100 introduces a sharpen record; the same record with '#' is
    // refused as damaged.
    first.sharpen = jobwriter::SharpenContent{'*', 0x0100, 1, 5, 150};
    PageContent second;
    second.schema = 0x010F; // before sharpen values
    second.pageName = u"Sheet B";
    second.imageName = u"b";
    second.width = 0.25; // small, exactly a float
    // 1e6 is exactly a float, so the read-back can be compared with ==.
    second.height = 1e6;
    second.value.kind = ValueContent::Kind::Double;
    second.value.doubleValue = 2.5;
    job.pages = {first, second};
    return job;
}

const CImageFileScriptPrint& Page(const JobFileItems& items, int index)
{
    return dynamic_cast<const CImageFileScriptPrint&>(*items.items.at(index));
}

// A missing file gives no bytes, so for a case with no file both snapshots compare as empty.
Bytes Content(const std::filesystem::path& path)
{
    return std::filesystem::exists(path) ? ReadFile(path.string()) : Bytes{};
}

} // namespace

TEST(JobCheckWord, SumsTheIdWordsAndFoldsTheValue)
{
    // The expected words match the sum of the eight 16-bit id words, low byte first, plus both
    // halves of the value, kept to 16 bits. For the counting id, 0x24 + 0x0001 + 0x0002 is 0x0027.
    // For 0xFFFF0000 the high half alone gives 0xFFFF. Eight 0xFFFF words sum to 0x7FFF8, kept as
    // 0xFFF8.
    const struct {
        std::array<BYTE, 16> id;
        DWORD value;
        WORD expected;
    } cases[] = {
        {{}, 0, 0},
        {CountingId(), 0x00010002, 0x0027},
        // Only the low 16 bits count.
        {{}, 0xFFFF0000, 0xFFFF},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, 0xFFF8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JobCheckWord(c.id, c.value), c.expected);
        // The reader's JobCheckWord and the writer's CheckWord must agree, or the files written
        // here would fail their own check.
        EXPECT_EQ(jobwriter::CheckWord(c.id, c.value), c.expected);
    }
}

class JobFiles : public RipTest {};

TEST_F(JobFiles, TheSecondLayoutReadsBackAsWritten)
{
    // The colour table depends only on the high byte of the version, so 0x0480 is read like
    // 0x0400.
    for (WORD version : {WORD(0x0200), WORD(0x0300), WORD(0x0400), WORD(0x0480)}) {
        SCOPED_TRACE(testing::Message() << std::hex << version);
        const JobContent job = Layout2Job(version);
        const CString path = WriteJob("@job.kpj", job);
        const JobFileItems items = OpenJobFile(path);
        ASSERT_TRUE(items.source);
        ASSERT_EQ(items.items.size(), 2);

        const CImageSource& source = *items.source;
        EXPECT_EQ(source.GetFoundPath(), path);
        EXPECT_EQ(source.jobId, job.jobId);
        EXPECT_EQ(source.jobValue, 0x00010002u);
        EXPECT_EQ(source.user, CString(u"anna"));
        EXPECT_EQ(source.computer, CString(u"STUDIO-3"));
        EXPECT_EQ(source.sent, 45321.75);
        EXPECT_EQ(source.detail, CString(u"Class 4b"));
        // Both title and name come from the job name.
        EXPECT_EQ(source.title, CString(u"Spring portraits"));
        EXPECT_EQ(source.name, CString(u"Spring portraits"));

        const CImageFileScriptPrint& first = Page(items, 0);
        EXPECT_TRUE(first.IsScript());
        // A script page is not printed whole, unlike the bitmap file items.
        EXPECT_FALSE(first.PrintWhole());
        EXPECT_EQ(first.GetSource(), items.source);
        EXPECT_EQ(first.GetName(), CString(u"Page 1"));
        EXPECT_EQ(first.GetDescription(), CString(u"Page 1"));
        EXPECT_EQ(first.GetImageName(), CString(u"page1"));
        EXPECT_EQ(first.GetJobDetail(), CString(u"Class 4b"));
        EXPECT_EQ(first.GetJobName(), CString(u"Spring portraits"));
        EXPECT_EQ(first.GetCopies(), 3);
        EXPECT_EQ(first.GetWidth(), 8.0f);
        EXPECT_EQ(first.GetHeight(), 10.5f);
        EXPECT_EQ(first.GetPosition(), 5);
        EXPECT_TRUE(first.GetIndexText().IsEmpty());
        EXPECT_TRUE(first.HasOwnBitmaps());
        EXPECT_EQ(first.GetValue(), _variant_t(42L));
        // Second-layout records carry no sharpen values, so they stay empty.
        EXPECT_EQ(first.GetSharpenValues(), SharpenValues{});
        const CutMarks& marks = first.GetCutMarks();
        EXPECT_EQ(marks.GetOrientation(), 0);
        EXPECT_EQ(marks.GetUnits(), oztImage::Units::Millimetre);
        ASSERT_EQ(marks.GetPositions().size(), 3u);
        EXPECT_EQ(marks.GetPositions()[1].position, 101.6);
        EXPECT_TRUE(marks.GetPositions()[1].cut);
        EXPECT_TRUE(marks.GetPositions()[1].second);
        EXPECT_FALSE(marks.GetPositions()[2].cut);

        const CImageFileScriptPrint& second = Page(items, 1);
        EXPECT_EQ(second.GetName(), CString(u"Page 2 \u00e9t\u00e9"));
        EXPECT_EQ(second.GetCopies(), 9999);
        EXPECT_FALSE(second.HasOwnBitmaps());
        EXPECT_TRUE(second.GetCutMarks().IsEmpty());
        EXPECT_EQ(second.GetValue(), _variant_t(u"kept"));
        // Each page gets its own id even within one job.
        EXPECT_NE(first.GetId(), second.GetId());

        // The colour table of the version.
        switch (version & 0xFF00) {
        case 0x0200:
            EXPECT_EQ(source.GetIcmTagName(), nullptr);
            EXPECT_EQ(source.FindIcmEntry(0), nullptr);
            break;
        case 0x0300:
            // One entry: the first, under key 0.
            ASSERT_NE(source.FindIcmEntry(0), nullptr);
            EXPECT_EQ(source.FindIcmEntry(0)->spaceId, -2);
            EXPECT_EQ(source.FindIcmEntry(0)->profile, (std::vector<BYTE>{0x10, 0x20, 0x30, 0x40, 0x50}));
            EXPECT_EQ(source.FindIcmEntry(5), nullptr);
            break;
        default:
            EXPECT_EQ(CString(source.GetIcmTagName()), CString(u"_Almek_IcmTransform"));
            ASSERT_NE(source.FindIcmEntry(5), nullptr);
            EXPECT_EQ(source.FindIcmEntry(5)->profile, (std::vector<BYTE>{0x10, 0x20, 0x30, 0x40, 0x50}));
            ASSERT_NE(source.FindIcmEntry(2), nullptr);
            EXPECT_EQ(source.FindIcmEntry(2)->spaceId, 3);
            EXPECT_TRUE(source.FindIcmEntry(2)->profile.empty());
            ASSERT_NE(source.FindIcmEntry(-7), nullptr);
            EXPECT_EQ(source.FindIcmEntry(-7)->spaceId, -1);
            EXPECT_EQ(source.FindIcmEntry(0), nullptr);
            break;
        }
    }
}

TEST_F(JobFiles, TheFirstLayoutReadsBackAsWritten)
{
    for (WORD version : {WORD(0x0100), WORD(0x0180)}) {
        SCOPED_TRACE(testing::Message() << std::hex << version);
        const CString path = WriteJob("@job.kpj", Layout1Job(version));
        const JobFileItems items = OpenJobFile(path);
        ASSERT_TRUE(items.source);
        ASSERT_EQ(items.items.size(), 2);

        const CImageSource& source = *items.source;
        // The first layout stores no identity, so the id, value, user, computer and sent time all
        // stay zero or empty.
        EXPECT_EQ(source.jobId, (std::array<BYTE, 16>{}));
        EXPECT_EQ(source.jobValue, 0u);
        EXPECT_TRUE(source.user.IsEmpty());
        EXPECT_TRUE(source.computer.IsEmpty());
        EXPECT_EQ(source.sent, 0.0);
        EXPECT_EQ(source.detail, CString(u"Order 17"));
        EXPECT_EQ(source.title, CString(u"School 2024"));
        EXPECT_EQ(source.name, CString(u"School 2024"));
        EXPECT_EQ(source.GetIcmTagName(), nullptr);

        const CImageFileScriptPrint& first = Page(items, 0);
        EXPECT_EQ(first.GetName(), CString(u"Sheet A"));
        EXPECT_EQ(first.GetImageName(), CString(u"a"));
        EXPECT_EQ(first.GetCopies(), 2);
        EXPECT_EQ(first.GetWidth(), 5.0f);
        EXPECT_EQ(first.GetHeight(), 7.0f);
        EXPECT_EQ(first.GetPosition(), 3);
        EXPECT_EQ(first.GetIndexText(), CString(u"Smith, J."));
        EXPECT_EQ(first.GetSharpenValues(), (SharpenValues{1, 5, 150}));
        EXPECT_FALSE(first.HasOwnBitmaps());
        EXPECT_TRUE(first.GetCutMarks().IsEmpty());
        // A page written without a value reads back as VT_EMPTY.
        EXPECT_EQ(first.GetValue().vt, VT_EMPTY);

        // Schema 0x010F has no sharpen record: the defaults stay.
        const CImageFileScriptPrint& second = Page(items, 1);
        EXPECT_EQ(second.GetSharpenValues(), (SharpenValues{0, 3, 100}));
        EXPECT_EQ(second.GetWidth(), 0.25f);
        EXPECT_EQ(second.GetHeight(), 1e6f);
        // The second page's copies are left unset by Layout1Job and read back as 1.
        EXPECT_EQ(second.GetCopies(), 1);
        EXPECT_EQ(second.GetValue(), _variant_t(2.5));
    }
}

TEST_F(JobFiles, OfAKeyStoredTwiceTheFirstEntryStays)
{
    JobContent job = Layout2Job(0x0400);
    IcmEntryContent first;
    first.key = 5;
    first.spaceId = 4;
    IcmEntryContent again;
    again.key = 5;
    again.spaceId = jobwriter::kSpaceProfile;
    again.profile = {1, 2, 3};
    IcmEntryContent emptyProfile;
    emptyProfile.key = 6;
    emptyProfile.spaceId = jobwriter::kSpaceProfile;
    job.icm = {first, again, emptyProfile};
    const JobFileItems items = OpenJobFile(WriteJob("@job.kpj", job));
    ASSERT_TRUE(items.source);
    ASSERT_NE(items.source->FindIcmEntry(5), nullptr);
    // When a key is stored twice, the second entry is dropped. Key 5 keeps the first entry's space
    // id 4 and no profile, not the profile bytes that came after.
    EXPECT_EQ(items.source->FindIcmEntry(5)->spaceId, 4);
    EXPECT_TRUE(items.source->FindIcmEntry(5)->profile.empty());
    // A profile of length 0 is an entry without bytes.
    ASSERT_NE(items.source->FindIcmEntry(6), nullptr);
    EXPECT_EQ(items.source->FindIcmEntry(6)->spaceId, -2);
    EXPECT_TRUE(items.source->FindIcmEntry(6)->profile.empty());
    // The record after the table was found where it belongs.
    EXPECT_EQ(items.items.size(), 2);
}

TEST_F(JobFiles, RecordsOfTheLeastSizeEndingTheStreamAreRead)
{
    // Empty texts, no value, no cut positions: the fewest bytes a record
    // can take, which the record count is weighed against.
    for (WORD version : {WORD(0x0100), WORD(0x0200)}) {
        SCOPED_TRACE(testing::Message() << std::hex << version);
        JobContent job;
        job.version = version;
        PageContent page;
        // A first-layout job refuses second-layout records, so the 0x0100 job sets its page schema
        // to 0x0100.
        if (version == 0x0100)
            page.schema = 0x0100;
        job.pages = {page, page, page};
        const JobFileItems items = OpenJobFile(WriteJob("@job.kpj", job));
        ASSERT_TRUE(items.source);
        EXPECT_EQ(items.items.size(), 3);
    }
}

TEST_F(JobFiles, BytesAfterTheLastRecordAreNotRead)
{
    jobwriter::JobFileContent content;
    content.header = jobwriter::EncodeJobHeader(Layout1Job());
    // Four bytes after the last record go unread: the two records come back and nothing is
    // refused.
    content.header->insert(content.header->end(), {0xDE, 0xAD, 0xBE, 0xEF});
    const JobFileItems items = OpenJobFile(WriteJob("@job.kpj", content));
    ASSERT_TRUE(items.source);
    EXPECT_EQ(items.items.size(), 2);
}

TEST_F(JobFiles, AJobWithoutPagesIsReadButNotOpened)
{
    JobContent job = Layout2Job(0x0400);
    job.pages.clear();
    const CString path = WriteJob("@empty.kpj", job);
    // ReadJobFile accepts a job with no pages. OpenJobFile refuses the same file with a reason, so
    // the page-count rule lives only in the open step.
    const JobFileItems read = ReadJobFile(path);
    EXPECT_TRUE(read.source);
    EXPECT_TRUE(read.items.isEmpty());
    const JobFileItems opened = OpenJobFile(path);
    EXPECT_FALSE(opened.source);
    EXPECT_TRUE(opened.items.isEmpty());
    EXPECT_EQ(opened.refusal, CString(u"a job file without pages"));
}

TEST_F(JobFiles, TheFileIsClosedWhenTheReaderReturns)
{
    const CString path = WriteJob("@job.kpj", Layout2Job(0x0400));
    const JobFileItems items = OpenJobFile(path);
    ASSERT_TRUE(items.source);
    ComPtr<IStorage> again;
    // Opening with STGM_SHARE_EXCLUSIVE succeeds only if no other open of the file remains, so
    // this shows the reader let go of the storage before returning.
    EXPECT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &again), S_OK);
}

namespace {

using jobwriter::HeaderEncoder;

// Layout1Job with its first page changed by the given function.
JobContent WithPage1(const std::function<void(PageContent&)>& change)
{
    JobContent job = Layout1Job();
    change(job.pages[0]);
    return job;
}

// A version 0x0400 job with its second page changed by the given function.
JobContent WithPage2(const std::function<void(PageContent&)>& change)
{
    JobContent job = Layout2Job(0x0400);
    change(job.pages[1]);
    return job;
}

// A page value of the Raw kind, carrying the bytes given.
ValueContent RawValue(std::vector<BYTE> bytes)
{
    ValueContent value;
    value.kind = ValueContent::Kind::Raw;
    value.raw = std::move(bytes);
    return value;
}

// NaN and infinity are used as page sizes to show that sizes must be finite and above 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

class JobFileRejection : public RipTest {
public:
    CString Job(const JobContent& job) { return WriteJob("@job.kpj", job); }
    // A job file holding just the header stream given.
    CString Header(const std::vector<BYTE>& header)
    {
        jobwriter::JobFileContent content;
        content.header = header;
        return WriteJob("@job.kpj", content);
    }
    // Signature and version, then the bytes given.
    CString Raw(WORD version, const std::vector<BYTE>& rest)
    {
        JobContent job;
        job.version = version;
        HeaderEncoder out;
        out.Signature(job);
        out.Word(version);
        out.Raw(rest);
        return Header(out.Data());
    }
};

// One file the reader must refuse, made in the test's folder, and the
// reason it gives (none for a file it cannot read at the moment).
struct Rejected {
    const char* name;
    const char* refusal;
    std::function<CString(JobFileRejection&)> make;
};

// Files that cannot be read right now, missing or still held by a writer, are refused with an
// empty reason.
constexpr const char* kNoWord = "";
constexpr const char* kNotCompound = "not a job file";
constexpr const char* kNoHeader = "a compound file without a job header";
constexpr const char* kNotPrintJob = "a compound file that is no print job";
constexpr const char* kDamaged = "a job file whose header is damaged or cut short";
constexpr const char* kBadPage =
    "a job file with a page no page can be made of (copies outside 1 to 9999, or a size not above 0)";

TEST_F(JobFileRejection, EveryFileThatIsNoJobIsRefusedAndLeftWhereItLies)
{
    // A writer still holding the file keeps it from being read half-way.
    int writer = -1;
    const Rejected cases[] = {
        {"missing file", kNoWord, [](JobFileRejection& t) { return t.WidePath("@nothing.kpj"); }},
        {"not a compound file", kNotCompound,
         [](JobFileRejection& t) { return t.Put("@job.kpj", Bytes(2048, 'x')); }},
        {"held open by a writer", kNoWord,
         [&writer](JobFileRejection& t) {
             const CString path = t.Job(Layout2Job(0x0400));
             // The descriptor opened for writing stays open through OpenJobFile and ReadJobFile,
             // and the expected refusal is the empty one.
             writer = ::open(t.Path("@job.kpj").c_str(), O_WRONLY);
             return path;
         }},
        {"no header stream", kNoHeader,
         [](JobFileRejection& t) {
             jobwriter::JobFileContent content;
             // An image storage alone makes a compound file that has no job header stream.
             content.images.emplace();
             return t.WriteJob("@job.kpj", content);
         }},
        {"another magic", kNotPrintJob,
         [](JobFileRejection& t) {
             JobContent job = Layout2Job(0x0400);
             job.magic = {'@', 'k', 'w', 'y', '@'};
             return t.Job(job);
         }},
        {"a RIP job file", kNotPrintJob,
         [](JobFileRejection& t) {
             JobContent job = Layout2Job(0x0400);
             // A kind of "<spool>" marks the file as a RIP job file rather than a print job.
             job.kind = u"<spool>";
             return t.Job(job);
         }},
        {"version 0x0500", "a job file of version 0x0500, which this station does not read",
         [](JobFileRejection& t) { return t.Job(Layout2Job(0x0500)); }},
        {"version 0x0000", "a job file of version 0x0000, which this station does not read",
         [](JobFileRejection& t) { return t.Job(Layout2Job(0x0000)); }},
        {"check word off by one", "a job file whose check word does not match its job id",
         [](JobFileRejection& t) {
             JobContent job = Layout2Job(0x0400);
             // One more than the correct check word, so only the check-word comparison can reject
             // it.
             job.checkWord = static_cast<WORD>(jobwriter::CheckWord(job.jobId, job.jobValue) + 1);
             return t.Job(job);
         }},
        {"second-layout record in a first-layout job", kDamaged,
         [](JobFileRejection& t) {
             return t.Job(WithPage1([](PageContent& p) { p.schema = 0x0200; }));
         }},
        {"first-layout record in a second-layout job", kDamaged,
         [](JobFileRejection& t) {
             return t.Job(WithPage2([](PageContent& p) { p.schema = 0x0100; }));
         }},
        {"ends inside the second record", kDamaged,
         [](JobFileRejection& t) {
             std::vector<BYTE> header = jobwriter::EncodeJobHeader(Layout2Job(0x0400));
             // Dropping the last 10 bytes ends the stream inside the second page record.
             header.resize(header.size() - 10);
             return t.Header(header);
         }},
        {"a text longer than the stream", kDamaged,
         [](JobFileRejection& t) {
             return t.Raw(0x0100, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'});
         }},
        {"a wide text longer than the stream", kDamaged,
         [](JobFileRejection& t) {
             return t.Raw(0x0100,
                                                          {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x40, 'a', 0});
         }},
        {"a BSTR longer than the stream", kDamaged,
         [](JobFileRejection& t) {
             return t.Job(
                 WithPage1([](PageContent& p) { p.value = RawValue({8, 0, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 0}); }));
         }},
        {"array bounds beyond the stream", kDamaged,
         [](JobFileRejection& t) {
             // VT_ARRAY | VT_UI1, one dimension of 0x7FFFFFFF bytes.
             return t.Job(WithPage2([](PageContent& p) {
                 p.value = RawValue({0x11, 0x20, 0x11, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
             }));
         }},
        {"an array of texts claiming a million elements", kDamaged,
         [](JobFileRejection& t) {
             return t.Job(WithPage2([](PageContent& p) {
                 p.value = RawValue({0x08, 0x20, 0x08, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0});
             }));
         }},
        {"a VARIANT of a type no record holds", kDamaged,
         [](JobFileRejection& t) {
             return t.Job(
                 WithPage2([](PageContent& p) { p.value = RawValue({0x49, 0, 0, 0, 0, 0}); }));
         }},
        {"a VARIANT by reference", kDamaged,
         [](JobFileRejection& t) {
             return t.Job(
                 WithPage2([](PageContent& p) { p.value = RawValue({0x03, 0x40, 0, 0, 0, 0, 0, 0, 0, 0}); }));
         }},
        {"more records than the stream holds", kDamaged,
         [](JobFileRejection& t) {
             JobContent job = Layout2Job(0x0400);
             // The record count is weighed against the bytes left before any records are read, so
             // a million records in a short stream counts as damage.
             job.recordCount = 1000000;
             return t.Job(job);
         }},
        {"a profile longer than the stream", kDamaged,
         [](JobFileRejection& t) {
             JobContent job = Layout2Job(0x0300);
             // A profile length far past the end of the stream.
             job.icm[0].profileLength = 0x7FFFFFFF;
             return t.Job(job);
         }},
        {"more colour entries than the stream holds", kDamaged,
         [](JobFileRejection& t) {
             JobContent job = Layout2Job(0x0400);
             // A colour-entry count far beyond what the stream could hold.
             job.icmCount = 0x10000000;
             return t.Job(job);
         }},
        {"more cut positions than the stream holds", kDamaged,
         [](JobFileRejection& t) {
             // A cut-position count far beyond what the stream could hold.
             return t.Job(
                 WithPage2([](PageContent& p) { p.cutMarks.count = 0x10000000; }));
         }},
        {"cut marks of another schema", kDamaged,
         [](JobFileRejection& t) {
             // Cut marks of schema 0x0200 are not a schema the cut-mark reader takes.
             return t.Job(
                 WithPage2([](PageContent& p) { p.cutMarks.schema = 0x0200; }));
         }},
        {"sharpen values without their marker", kDamaged,
         [](JobFileRejection& t) {
             // A sharpen record opened by '#' instead of '*'.
             return t.Job(
                 WithPage1([](PageContent& p) { p.sharpen = jobwriter::SharpenContent{'#', 0x0100, 1, 3, 100}; }));
         }},
        {"no copies", kBadPage, [](JobFileRejection& t) {
             // Copies must be 1 to 9999. 0, 10000 and 0xFFFFFFFF all fall outside that range and
             // give the bad-page refusal.
             return t.Job(WithPage2([](PageContent& p) { p.copies = 0; }));
         }},
        {"10000 copies", kBadPage, [](JobFileRejection& t) {
             return t.Job(WithPage1([](PageContent& p) { p.copies = 10000; }));
         }},
        {"4 billion copies", kBadPage, [](JobFileRejection& t) {
             return t.Job(WithPage2([](PageContent& p) { p.copies = 0xFFFFFFFF; }));
         }},
        {"width 0", kBadPage, [](JobFileRejection& t) {
             return t.Job(WithPage1([](PageContent& p) { p.width = 0.0; }));
         }},
        {"negative height", kBadPage, [](JobFileRejection& t) {
             return t.Job(WithPage2([](PageContent& p) { p.height = -6.0; }));
         }},
        {"width not a number", kBadPage, [](JobFileRejection& t) {
             return t.Job(WithPage2([](PageContent& p) { p.width = kNaN; }));
         }},
        {"infinite height", kBadPage, [](JobFileRejection& t) {
             return t.Job(WithPage1([](PageContent& p) { p.height = kInfinity; }));
         }},
        {"a width no float holds", kBadPage, [](JobFileRejection& t) {
             // 1e300 overflows a float and 1e-300 becomes 0 as a float, so sizes are judged after
             // conversion to float, not as the doubles stored.
             return t.Job(WithPage2([](PageContent& p) { p.width = 1e300; }));
         }},
        {"a height that is 0 as a float", kBadPage, [](JobFileRejection& t) {
             return t.Job(WithPage2([](PageContent& p) { p.height = 1e-300; }));
         }},
    };
    for (const Rejected& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = c.make(*this);
        const std::filesystem::path file = path.ToUtf8();
        // Existence and bytes are noted before reading, so the checks below can show that a
        // refusal neither removes nor changes the file.
        const bool existed = std::filesystem::exists(file);
        const Bytes before = Content(file);

        const JobFileItems opened = OpenJobFile(path);
        EXPECT_FALSE(opened.source);
        EXPECT_TRUE(opened.items.isEmpty());
        EXPECT_EQ(opened.refusal.ToUtf8(), c.refusal);
        // notCompound is set only for the "not a job file" refusal.
        EXPECT_EQ(opened.notCompound, std::string(c.refusal) == kNotCompound);
        // ReadJobFile must give the same refusal as OpenJobFile for each of these files.
        const JobFileItems read = ReadJobFile(path);
        EXPECT_FALSE(read.source);
        EXPECT_TRUE(read.items.isEmpty());
        EXPECT_EQ(read.refusal.ToUtf8(), c.refusal);

        EXPECT_EQ(std::filesystem::exists(file), existed);
        EXPECT_EQ(Content(file), before);
        // The writer's descriptor is closed before the file is removed, and reset so later cases
        // skip this step.
        if (writer >= 0) {
            ::close(writer);
            writer = -1;
        }
        // Removing the file lets the next case start with no "@job.kpj" in the folder.
        std::filesystem::remove(file);
    }
}
