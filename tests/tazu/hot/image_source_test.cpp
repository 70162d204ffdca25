/*
 * Checks what happens to a claimed hot-folder job file when its CImageSource is destroyed, for
 * both printed and unprinted jobs. It also checks how the source opens that file as compound
 * storage, how it looks up its colour table, and what a CBatch copies from its source. ClaimedJob
 * creates the file under its claimed name and gives a source that was found under the other name,
 * so each test ends by resetting the source and looking at the folder.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"
#include "platform/storage/storage.h"
#include "support/temp_dir.h"
#include "tazu/foundation/Batch.h"
#include "tazu/foundation/ImageSource.h"

namespace fs = std::filesystem;

namespace {

CString Wide(const fs::path& p)
{
    // Each byte becomes one UTF-16 unit, so only ASCII paths convert faithfully.
    const std::string s = p.string();
    return CString(std::u16string(s.begin(), s.end()));
}

std::string Content(const fs::path& p)
{
    // A missing file gives an empty string, since the stream fails at once.
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A job found as @job.kpj and claimed under another name.
struct ClaimedJob {
    TempDir dir;
    fs::path found = dir / "@job.kpj";
    fs::path claimed = dir / "~#HOST#@job.kpj";

    // Only the claimed name exists at first; the found name stays free until a test writes it.
    ClaimedJob() { std::ofstream(claimed) << "job"; }

    std::unique_ptr<CImageSource> Source() const
    {
        auto source = std::make_unique<CImageSource>(Wide(found));
        // The source is told the file now lives under the claimed name, which is the file it moves
        // back or disposes of.
        source->SetCurrentPath(Wide(claimed));
        return source;
    }
};

} // namespace

TEST(ImageSource, AnUnprintedJobGoesBackWithoutReplacingANewerOne)
{
    ClaimedJob job;
    std::ofstream(job.found) << "newer";
    // Destroying an unprocessed source returns the file to its found name, or to "@job-2.kpj" when
    // that name is taken, leaving the newer file untouched.
    job.Source().reset();
    EXPECT_EQ(Content(job.found), "newer");
    EXPECT_EQ(Content(job.dir / "@job-2.kpj"), "job");
    EXPECT_FALSE(fs::exists(job.claimed));
}

TEST(ImageSource, APrintedJobIsDisposedOfAsItsFolderSays)
{
    {
        ClaimedJob job;
        auto source = job.Source();
        source->SetActionPrefix(u"~");
        source->SetProcessed();
        source.reset();
        // The prefix goes before the found name, not before the claimed one.
        EXPECT_EQ(Content(job.dir / "~@job.kpj"), "job");
    }
    {
        ClaimedJob job;
        auto source = job.Source();
        source->SetActionMove(u"done\\");
        // The trailing separator is dropped from the stored subfolder, and the file lands in that
        // subfolder under its found name.
        EXPECT_EQ(source->GetSubfolder(), CString(u"done"));
        source->SetProcessed();
        source.reset();
        EXPECT_EQ(Content(job.dir / "done" / "@job.kpj"), "job");
    }
    {
        ClaimedJob job;
        auto source = job.Source();
        source->SetActionPrefix(u"");
        source->SetProcessed();
        source.reset();
        EXPECT_EQ(Content(job.claimed), "job") << "an empty prefix keeps the file claimed";
    }
    {
        ClaimedJob job;
        auto source = job.Source();
        source->SetActionDelete();
        EXPECT_EQ(source->GetAction(), AfterPrinting::Delete);
        source->SetProcessed();
        source.reset();
        // Delete removes the claimed file and leaves the folder empty.
        EXPECT_TRUE(fs::is_empty(job.dir.path()));
    }
}

TEST(ImageSource, StorageOpensOnceAndClosesBeforeDisposal)
{
    ClaimedJob job;
    // The text file is replaced by a compound file with a @Header stream, created and closed in
    // the inner scope before the source opens it.
    fs::remove(job.claimed);
    {
        ComPtr<IStorage> written;
        ASSERT_EQ(StgCreateDocfile(Wide(job.claimed), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, &written),
                  S_OK);
        ComPtr<IStream> stream;
        ASSERT_EQ(written->CreateStream(u"@Header", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
                  S_OK);
    }
    auto source = job.Source();
    IStorage* first = nullptr;
    IStorage* second = nullptr;
    EXPECT_EQ(source->GetStorage(&first), S_OK);
    // The second call hands back the storage that is already open, with S_FALSE, instead of
    // opening the file again.
    EXPECT_EQ(source->GetStorage(&second), S_FALSE);
    EXPECT_EQ(first, second);
    ComPtr<IStream> header;
    EXPECT_EQ(first->OpenStream(u"@Header", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &header), S_OK);
    // The stream is released first; with the storage then closed by the source, the unprocessed
    // file can go back to its found name.
    header.Reset();
    source.reset();
    EXPECT_TRUE(fs::exists(job.found));
}

TEST(ImageSource, AFileThatIsNoStorageIsNotKept)
{
    ClaimedJob job;
    auto source = job.Source();
    // A non-null sentinel shows that a failure sets the pointer to null.
    IStorage* storage = reinterpret_cast<IStorage*>(1);
    EXPECT_TRUE(FAILED(source->GetStorage(&storage)));
    EXPECT_EQ(storage, nullptr);
    EXPECT_TRUE(FAILED(source->GetStorage(&storage))) << "tried again, not remembered";
}

TEST(ImageSource, IcmEntriesAreFoundByExactKey)
{
    CImageSource source(u"/nowhere/@job.kpj");
    EXPECT_EQ(source.GetIcmTagName(), nullptr);
    // Without a table there is no tag name, and every key finds nothing.
    EXPECT_EQ(source.FindIcmEntry(0), nullptr);

    auto table = std::make_unique<IcmTable>();
    (*table)[0].spaceId = 1;
    (*table)[5].spaceId = -2;
    (*table)[5].profile = {1, 2, 3};
    source.SetIcmTable(std::move(table));
    EXPECT_EQ(std::u16string(source.GetIcmTagName()), u"_Almek_IcmTransform");
    ASSERT_NE(source.FindIcmEntry(5), nullptr);
    EXPECT_EQ(source.FindIcmEntry(5)->profile.size(), 3u);
    EXPECT_EQ(source.FindIcmEntry(0)->spaceId, 1);
    // Lookup is exact: keys 3 and 6 find nothing and do not fall back to key 0.
    EXPECT_EQ(source.FindIcmEntry(3), nullptr);
    EXPECT_EQ(source.FindIcmEntry(6), nullptr);
}

TEST(Batch, CopiesItsSourceAndHasNoSpoolBlocks)
{
    auto source = std::make_shared<CImageSource>(u"/nowhere/@job.kpj");
    source->jobId[0] = 9;
    source->jobValue = 77;
    source->user = u"ann";
    source->computer = u"desk";
    source->sent = 45000.5;
    source->detail = u"detail";
    source->title = u"title";
    source->name = u"job name";

    CBatch named(source, u"Folder - job name");
    EXPECT_EQ(named.GetName(), CString(u"Folder - job name"));
    EXPECT_EQ(named.GetJobId()[0], 9);
    EXPECT_EQ(named.GetJobValue(), 77u);
    EXPECT_EQ(named.GetUser(), CString(u"ann"));
    EXPECT_EQ(named.GetComputer(), CString(u"desk"));
    EXPECT_EQ(named.GetSent(), 45000.5);
    EXPECT_EQ(named.GetDetail(), CString(u"detail"));
    EXPECT_EQ(named.GetTitle(), CString(u"title"));
    EXPECT_EQ(named.GetState(), CBatch::STATE_NEW);
    EXPECT_EQ(named.GetSource(), source);
    // A batch made from a source has no spool blocks; both calls pass no buffer and report 0.
    EXPECT_EQ(named.GetFirstBlock(nullptr, 0), 0);
    EXPECT_EQ(named.GetSecondBlock(nullptr, 0), 0);

    // A null name falls back to the source's name.
    const CBatch unnamed(source, nullptr);
    EXPECT_EQ(unnamed.GetName(), CString(u"job name"));
}
