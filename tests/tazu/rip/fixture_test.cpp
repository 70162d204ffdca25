// The job files kept in tests/fixtures/jobs, written by the job writer
// from the descriptions beside them, read as the hot-folder task reads
// them.
#include "RipFixture.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/rip/ImageFileScriptPrint.h"
#include "tazu/rip/JobFile.h"

namespace {

CString Fixture(const char* name)
{
    // RASTELO_JOB_FIXTURES is a compile-time macro holding the fixture folder.
    const std::string path = std::string(RASTELO_JOB_FIXTURES) + "/" + name;
    // Each char is widened one by one to a char16_t, which keeps the path intact only while it is
    // plain ASCII.
    return CString(std::u16string(path.begin(), path.end()));
}

CImageFileScriptPrint& PageOf(const JobFileItems& job, int index)
{
    // at() throws on a missing index, and the reference dynamic_cast throws std::bad_cast on a
    // page of another type. Either way a malformed fixture fails the test instead of being read
    // through a bad pointer.
    return dynamic_cast<CImageFileScriptPrint&>(*job.items.at(index));
}

} // namespace

class FixtureJobs : public RipTest {};

TEST_F(FixtureJobs, TheFirstLayoutFixtureReads)
{
    const JobFileItems job = OpenJobFile(Fixture("layout1.kpj"));
    ASSERT_TRUE(job.source);
    ASSERT_EQ(job.items.size(), 2);
    EXPECT_EQ(job.source->name, CString(u"School 2024"));
    EXPECT_EQ(job.source->detail, CString(u"Order 17"));
    const CImageFileScriptPrint& a = PageOf(job, 0);
    EXPECT_EQ(a.GetName(), CString(u"Sheet A"));
    EXPECT_EQ(a.GetCopies(), 2);
    EXPECT_EQ(a.GetPosition(), 5);
    EXPECT_EQ(a.GetIndexText(), CString(u"Smith, J."));
    EXPECT_EQ(a.GetSharpenValues(), (SharpenValues{1, 5, 150}));
    EXPECT_EQ(a.GetValue(), _variant_t(42L));
    const CImageFileScriptPrint& b = PageOf(job, 1);
    EXPECT_EQ(b.GetSharpenValues(), SharpenValues{});
    EXPECT_EQ(b.GetCopies(), 1);

    // The page bitmap is read from the image data stored inside the job file, so this also checks
    // that the fixture's images load.
    ComPtr<IBitmap> bitmap = PageOf(job, 1).GetBitmap();
    ASSERT_TRUE(bitmap);
    LONG width = 0;
    EXPECT_EQ(bitmap->GetWidth(&width), S_OK);
    EXPECT_EQ(width, 200);
}

TEST_F(FixtureJobs, TheSecondLayoutFixtureReads)
{
    const JobFileItems job = OpenJobFile(Fixture("layout2.kpj"));
    ASSERT_TRUE(job.source);
    ASSERT_EQ(job.items.size(), 2);
    const CImageSource& source = *job.source;
    EXPECT_EQ(source.user, CString(u"anna"));
    EXPECT_EQ(source.computer, CString(u"STUDIO-3"));
    // 65538 is 0x00010002.
    EXPECT_EQ(source.jobValue, 65538u);
    EXPECT_EQ(source.jobId[0], 1);
    // The id bytes checked here sit at even offsets, where word n of the fixture's id holds n + 1:
    // byte 0 is 1 and byte 14 is 8.
    EXPECT_EQ(source.jobId[14], 8);
    EXPECT_EQ(source.sent, 45321.75);
    ASSERT_NE(source.FindIcmEntry(5), nullptr);
    EXPECT_EQ(source.FindIcmEntry(5)->profile.size(), 132u);
    ASSERT_NE(source.FindIcmEntry(2), nullptr);
    EXPECT_EQ(source.FindIcmEntry(2)->spaceId, 3);
    ASSERT_NE(source.FindIcmEntry(0), nullptr);
    // An entry of key 0 is present with space id -1, the value the reader gives an entry stored
    // with no colour space.
    EXPECT_EQ(source.FindIcmEntry(0)->spaceId, -1);

    const CImageFileScriptPrint& first = PageOf(job, 0);
    EXPECT_TRUE(first.HasOwnBitmaps());
    EXPECT_EQ(first.GetCopies(), 3);
    ASSERT_EQ(first.GetCutMarks().GetPositions().size(), 2u);
    EXPECT_EQ(first.GetCutMarks().GetUnits(), oztImage::Units::Inch);
    EXPECT_TRUE(first.GetCutMarks().GetPositions()[1].cut);
    EXPECT_EQ(first.GetValue(), _variant_t(u"kept"));
    EXPECT_FALSE(PageOf(job, 1).HasOwnBitmaps());

    // Both bitmap elements are served from "@Bitmaps".
    auto image = std::dynamic_pointer_cast<CImageFileScriptPrint::_IMAGE>(PageOf(job, 0).GetPageImage());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetElementCount(), 2u);
}
