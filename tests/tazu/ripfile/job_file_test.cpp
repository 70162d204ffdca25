// A RIP job file written piece by piece into a folder, read back as the
// print server reads it, and what a failed batch leaves behind.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "Almek/FileLock.h"
#include "oztImage/Bitmap.h"
#include "platform/win32/error_codes.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/bstr_t.h"
#include "support/registered_runtime.h"
#include "support/rip_job_file.h"
#include "support/temp_dir.h"
#include "tazu/rip/SizeOnlyBitmap.h"
#include "tazu/ripfile/RIPJobFile.h"

namespace {

namespace fs = std::filesystem;

class RIPJobFileTest : public RegisteredRuntimeSuite {
protected:
    CString Folder() const { return CString(rip_.wide()) + u"/"; }

    // Numbers drawn in this order.
    CRIPJobFile::NumberSource Numbers(std::deque<int> numbers)
    {
        return [numbers]() mutable {
            const int next = numbers.front();
            if (numbers.size() > 1)
                numbers.pop_front();
            return next;
        };
    }

    static RIPJobHeader Header(DWORD pages)
    {
        RIPJobHeader header;
        header.title = u"t";
        header.user = u"ann";
        header.pageCount = pages;
        return header;
    }

    static ComPtr<IBitmap> RedBitmap()
    {
        ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
        EXPECT_EQ(bitmap->LoadFile(_bstr_t((std::string(RASTELO_JOB_FIXTURES) + "/red.png").c_str()), 24), S_OK);
        return bitmap;
    }

    // One page record as the RIP worker writes it.
    static void WritePage(CRIPJobFile& file, IBitmap* image, const char16_t* description)
    {
        RIPPageRecordHead head;
        head.description = description;
        head.copies = 2;
        head.width = 4;
        head.height = 6;
        ASSERT_TRUE(file.BeginPage(head));
        ASSERT_TRUE(file.WriteImageBlob(image, true));
        ASSERT_TRUE(file.WritePartList(EncodeRIPWholePage()));
        file.EndPage();
    }

    void Put(const std::string& name, const std::string& content) const
    {
        std::ofstream(rip_ / name, std::ios::binary) << content;
    }

    TempDir rip_;
    CErrorText error_;
};

TEST_F(RIPJobFileTest, AFinishedFileTakesItsNameOnlyWhenWhole)
{
    CRIPJobFile file(error_, Numbers({42}));
    ASSERT_TRUE(file.Create(Folder(), u"t", Header(2)));
    ASSERT_TRUE(file.WriteNoJobSpool());
    const ComPtr<IBitmap> red = RedBitmap();
    EXPECT_EQ(file.GetNextPageName(), Folder() + u"@t_0042#1");
    WritePage(file, red, u"first");
    EXPECT_EQ(file.GetNextPageName(), Folder() + u"@t_0042#2");
    WritePage(file, red, u"second");
    // The print server looks for "@*.kpj": nothing of the batch is there yet.
    EXPECT_EQ(FolderNames(rip_.path()), std::vector<std::string>{"~@t_0042.kpj"});

    ASSERT_TRUE(file.Finish(true)) << error_.ToUtf8();
    EXPECT_EQ(FolderNames(rip_.path()), std::vector<std::string>{"@t_0042.kpj"});
    const test_support::RIPJobFileContent content = test_support::ReadRIPJobFile(rip_ / "@t_0042.kpj");
    EXPECT_EQ(content.kind, CString(u"<spool>"));
    EXPECT_EQ(content.user, CString(u"ann"));
    EXPECT_EQ(content.pageBase, CString(u"@t_0042#"));
    EXPECT_TRUE(content.jobSpool.empty());
    ASSERT_EQ(content.pages.size(), 2u);
    EXPECT_EQ(content.pages[1].description, CString(u"second"));
    EXPECT_EQ(content.pages[1].copies, 2);
    // The page image is a JPEG of the bitmap.
    ASSERT_GE(content.pages[0].image.size(), 2u);
    EXPECT_EQ(content.pages[0].image[0], 0xFF);
    EXPECT_EQ(content.pages[0].image[1], 0xD8);
    EXPECT_TRUE(error_.IsEmpty());
}

TEST_F(RIPJobFileTest, ANumberIsFreeOnlyWhenNeitherNameIsTaken)
{
    // Another station writes number 5; number 6 was finished earlier and
    // its page files wait for the print server.
    Put("~@t_0005.kpj", "other");
    CFileLock writer;
    ASSERT_EQ(writer.Acquire(Folder() + u"~@t_0005.kpj", false), ERROR_SUCCESS);
    Put("@t_0006.kpj", "done");
    Put("@t_0006#1.spl", "page");
    CRIPJobFile file(error_, Numbers({5, 6, 7}));
    ASSERT_TRUE(file.Create(Folder(), u"t", Header(0)));
    EXPECT_EQ(file.GetNames().jobFile, Folder() + u"@t_0007.kpj");
    ASSERT_TRUE(file.WriteNoJobSpool());
    ASSERT_TRUE(file.Finish(true));
    EXPECT_EQ(FolderNames(rip_.path()),
              (std::vector<std::string>{"@t_0006#1.spl", "@t_0006.kpj", "@t_0007.kpj", "~@t_0005.kpj"}));
    EXPECT_EQ(test_support::ReadFileBytes(rip_ / "~@t_0005.kpj").size(), 5u);
}

TEST_F(RIPJobFileTest, AFailedBatchLeavesNothingOfItsOwn)
{
    Put("@t_0009#1.spl", "an earlier batch of another title's number");
    Put("@t_0042#3_0045#1.spl", "another batch");
    CRIPJobFile file(error_, Numbers({42}));
    ASSERT_TRUE(file.Create(Folder(), u"t", Header(2)));
    ASSERT_TRUE(file.WriteNoJobSpool());
    WritePage(file, RedBitmap(), u"first");
    // What the output put out for the pages.
    Put("@t_0042#1.spl", "page 1");
    Put("@t_0042#2^1.spl", "page 2, part 1");
    EXPECT_FALSE(file.Finish(false));
    EXPECT_EQ(FolderNames(rip_.path()), (std::vector<std::string>{"@t_0009#1.spl", "@t_0042#3_0045#1.spl"}));
}

// A station killed while writing leaves its partial file unheld: the next
// batch removes it and its pages, and only what no living writer holds.
TEST_F(RIPJobFileTest, ABatchRemovesWhatAKilledWriterLeftAndNothingElse)
{
    // Killed: a partial file, a page and a part of a page.
    Put("~@t_0001.kpj", "partial");
    Put("@t_0001#1.spl", "page 1");
    Put("@t_0001#2^1.spl", "page 2, part 1");
    // Being written by another station.
    Put("~@t_0002.kpj", "partial");
    Put("@t_0002#1.spl", "page 1");
    CFileLock writer;
    ASSERT_EQ(writer.Acquire(Folder() + u"~@t_0002.kpj", false), ERROR_SUCCESS);
    // Finished, the print server's; another batch whose base begins alike;
    // names that only look like partial files.
    Put("@t_0003.kpj", "whole");
    Put("@t_0003#1.spl", "page 1");
    Put("@t_0001#3_0045#1.spl", "another batch");
    Put("~@.kpj", "no job name");
    fs::create_directory(rip_ / "~@t_0004.kpj");

    CRIPJobFile file(error_, Numbers({9}));
    ASSERT_TRUE(file.Create(Folder(), u"t", Header(0)));
    EXPECT_EQ(FolderNames(rip_.path()),
              (std::vector<std::string>{"@t_0001#3_0045#1.spl", "@t_0002#1.spl", "@t_0003#1.spl", "@t_0003.kpj",
                                        "~@.kpj", "~@t_0002.kpj", "~@t_0004.kpj", "~@t_0009.kpj"}));
    // The file being written is held until it has its name; then nobody
    // takes it for abandoned.
    CFileLock other;
    EXPECT_EQ(other.Acquire(Folder() + u"~@t_0009.kpj", false), ERROR_LOCK_VIOLATION);
    ASSERT_TRUE(file.WriteNoJobSpool());
    ASSERT_TRUE(file.Finish(true));
    writer.Release();
    CRIPJobFile next(error_, Numbers({10}));
    ASSERT_TRUE(next.Create(Folder(), u"t", Header(0)));
    EXPECT_EQ(FolderNames(rip_.path()),
              (std::vector<std::string>{"@t_0001#3_0045#1.spl", "@t_0003#1.spl", "@t_0003.kpj", "@t_0009.kpj",
                                        "~@.kpj", "~@t_0004.kpj", "~@t_0010.kpj"}));
}

TEST_F(RIPJobFileTest, AFileWithFewerRecordsThanPagesIsNotKept)
{
    CRIPJobFile file(error_, Numbers({1}));
    ASSERT_TRUE(file.Create(Folder(), u"t", Header(2)));
    ASSERT_TRUE(file.WriteNoJobSpool());
    WritePage(file, RedBitmap(), u"only");
    EXPECT_FALSE(file.Finish(true));
    EXPECT_FALSE(error_.IsEmpty());
    EXPECT_TRUE(FolderNames(rip_.path()).empty());
}

TEST_F(RIPJobFileTest, AFileNotFinishedIsRemovedWithItsWriter)
{
    {
        CRIPJobFile file(error_, Numbers({3}));
        ASSERT_TRUE(file.Create(Folder(), u"t", Header(1)));
        Put("@t_0003#1.spl", "page 1");
    }
    EXPECT_TRUE(FolderNames(rip_.path()).empty());
}

TEST_F(RIPJobFileTest, AFileThatCannotBeCreatedSaysWhy)
{
    CRIPJobFile file(error_, Numbers({3}));
    EXPECT_FALSE(file.Create(Folder() + u"missing/", u"t", Header(1)));
    EXPECT_NE(error_.Find(u"could not be found."), -1) << error_.ToUtf8();
    EXPECT_NE(error_.Find(u"RIPJobFile.cpp("), -1) << error_.ToUtf8();
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(RIPJobFileTest, TheJobSpoolDataIsCopiedWhole)
{
    // More than one chunk of the copy.
    std::string spool((1 << 20) + 12345, '\0');
    for (size_t i = 0; i < spool.size(); ++i)
        spool[i] = static_cast<char>(i * 7 + (i >> 16));
    Put("job.spl", spool);
    CRIPJobFile file(error_, Numbers({8}));
    ASSERT_TRUE(file.Create(Folder(), u"t", Header(0)));
    ASSERT_TRUE(file.CopyFileToJobFile(Folder() + u"job.spl", 0));
    ASSERT_TRUE(file.Finish(true));
    const auto content = test_support::ReadRIPJobFile(rip_ / "@t_0008.kpj");
    EXPECT_EQ(std::string(content.jobSpool.begin(), content.jobSpool.end()), spool);
}

TEST_F(RIPJobFileTest, AMissingJobSpoolFileFailsWithItsText)
{
    CRIPJobFile file(error_, Numbers({8}));
    ASSERT_TRUE(file.Create(Folder(), u"t", Header(0)));
    EXPECT_FALSE(file.CopyFileToJobFile(Folder() + u"none.spl", 0));
    EXPECT_NE(error_.Find(u"The file could not be found."), -1) << error_.ToUtf8();
}

TEST_F(RIPJobFileTest, JobSpoolDataBeyondWhatALengthFieldHoldsFailsTheBatch)
{
    // A sparse file: its size costs no disk.
    { std::ofstream(rip_ / "huge.spl"); }
    fs::resize_file(rip_ / "huge.spl", (1ull << 32) + 1);
    CRIPJobFile file(error_, Numbers({8}));
    ASSERT_TRUE(file.Create(Folder(), u"t", Header(0)));
    EXPECT_FALSE(file.CopyFileToJobFile(Folder() + u"huge.spl", 0));
    EXPECT_NE(error_.Find(u"4 GB"), -1) << error_.ToUtf8();
    // No length that lies was written.
    RIPJobHeader header = Header(0);
    header.pageBaseName = u"@t_0008#";
    EXPECT_EQ(fs::file_size(rip_ / "~@t_0008.kpj"), EncodeRIPJobHeader(header).size());
}

TEST_F(RIPJobFileTest, APageWithoutAWritableImageFailsWithAText)
{
    const struct {
        const char* name;
        ComPtr<IBitmap> image;
    } cases[] = {
        {"no image", nullptr},
        {"no writer", ComPtr<IBitmap>::Adopt(new SizeOnlyBitmap(8, 8))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CErrorText error;
        CRIPJobFile file(error, Numbers({4}));
        ASSERT_TRUE(file.Create(Folder(), u"t", Header(1)));
        ASSERT_TRUE(file.WriteNoJobSpool());
        ASSERT_TRUE(file.BeginPage(RIPPageRecordHead{}));
        EXPECT_FALSE(file.WriteImageBlob(c.image.Get(), true));
        EXPECT_FALSE(error.IsEmpty());
    }
}

} // namespace
