// How a compound file reaches the disk, and what is refused on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/com/com_ptr.h"
#include "platform/storage/storage.h"
#include "storage_fixture.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

using namespace storage_test;

TEST(StorageWriter, TheFileAppearsWholeWhenTheRootIsReleased)
{
    TempDir dir;
    const auto path = dir.wide("@job.kpj");
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, &root), S_OK);
    WriteStream(root, u"@Header", "header");
    // Nothing lies under the name, nor beside it, while the file is built.
    EXPECT_TRUE(FolderNames(dir.path()).empty());
    // Releasing the root is what writes the file.
    root.Reset();
    // Exactly one entry remains, so nothing built on the way is left behind.
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"@job.kpj"});
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    EXPECT_EQ(ReadStreamOf(root, u"@Header"), "header");
}

TEST(StorageWriter, CommitWritesNowAndLaterChangesFollowOnRelease)
{
    TempDir dir;
    const auto path = dir.wide("out.stg");
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, &root), S_OK);
    WriteStream(root, u"first", "1");
    // Commit writes the file while the root stays open for further changes.
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    {
        ComPtr<IStorage> reader;
        // The written file can be opened and read while its writer still holds the root.
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &reader), S_OK);
        EXPECT_EQ(ReadStreamOf(reader, u"first"), "1");
        ComPtr<IStream> second;
        // Only what was committed is visible; "second" does not exist yet.
        EXPECT_EQ(reader->OpenStream(u"second", nullptr, kRead, 0, &second), STG_E_FILENOTFOUND);
    }
    WriteStream(root, u"second", "2");
    ComPtr<IStream> kept;
    ASSERT_EQ(root->OpenStream(u"first", nullptr, kElementWrite, 0, &kept), S_OK);
    // Releasing the root writes "second" as well.
    root.Reset();
    // What outlives its root is cut off from the file.
    EXPECT_EQ(kept->Write("x", 1, nullptr), STG_E_REVERTED);
    STATSTG stat{};
    // Stat is cut off too, not only writes.
    EXPECT_EQ(kept->Stat(&stat, STATFLAG_NONAME), STG_E_REVERTED);

    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    EXPECT_EQ(ReadStreamOf(root, u"first"), "1");
    EXPECT_EQ(ReadStreamOf(root, u"second"), "2");
}

TEST(StorageWriter, ElementNamesFollowTheRules)
{
    TempDir dir;
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(dir.wide("n.stg").c_str(), kCreate, 0, &root), S_OK);
    // 31 units are accepted and 32 refused.
    const std::u16string longest(31, u'x');
    const std::u16string tooLong(32, u'x');
    // A lone high surrogate followed by the terminator, so the name is not valid UTF-16.
    const char16_t unpaired[] = {u'a', char16_t(0xD800), 0};
    struct Case {
        const char16_t* name;
        HRESULT expected;
    } cases[] = {
        {longest.c_str(), S_OK},  {u"Page 1", S_OK},          {u"\x05Summary", S_OK},
        {tooLong.c_str(), STG_E_INVALIDNAME}, {u"", STG_E_INVALIDNAME}, {u"a/b", STG_E_INVALIDNAME},
        {u"a\\b", STG_E_INVALIDNAME}, {u"a:b", STG_E_INVALIDNAME}, {u"a!b", STG_E_INVALIDNAME},
        {unpaired, STG_E_INVALIDNAME}, {nullptr, STG_E_INVALIDPOINTER},
    };
    for (const Case& c : cases) {
        ComPtr<IStream> s;
        EXPECT_EQ(root->CreateStream(c.name, kElementWrite, 0, 0, &s), c.expected);
        // A refused create leaves the out pointer null.
        EXPECT_EQ(bool(s), c.expected == S_OK);
    }

    // One name, whatever its case, names one element.
    ComPtr<IStream> first;
    ASSERT_EQ(root->CreateStream(u"Data", kElementWrite, 0, 0, &first), S_OK);
    ComPtr<IStream> second;
    EXPECT_EQ(root->CreateStream(u"DATA", kElementWrite, 0, 0, &second), STG_E_FILEALREADYEXISTS);
    ComPtr<IStorage> storage;
    // The clash holds across element types: a storage cannot take a stream's name in another case.
    EXPECT_EQ(root->CreateStorage(u"data", kElementWrite, 0, 0, &storage), STG_E_FILEALREADYEXISTS);
    // STGM_CREATE replaces it, and what held the old one is cut off.
    ASSERT_EQ(root->CreateStorage(u"data", kElementCreate, 0, 0, &storage), S_OK);
    // Replacement cuts off the handle to the old stream.
    EXPECT_EQ(first->Write("x", 1, nullptr), STG_E_REVERTED);
    STATSTG stat{};
    ASSERT_EQ(storage->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    // The replacement carries the new spelling "data", not the old "Data".
    EXPECT_EQ(std::u16string(stat.pwcsName), u"data");
    CoTaskMemFree(stat.pwcsName);
}

TEST(StorageWriter, ModesOutsideWhatIsOfferedAreRefused)
{
    TempDir dir;
    const auto path = dir.wide("m.stg");
    struct FileCase {
        DWORD mode;
        HRESULT expected;
    };
    const FileCase creates[] = {
        {STGM_READ | STGM_SHARE_EXCLUSIVE | STGM_CREATE, STG_E_INVALIDFLAG},
        {kCreate | STGM_TRANSACTED, STG_E_INVALIDFLAG},
        {kCreate | STGM_DELETEONRELEASE, STG_E_INVALIDFLAG},
        {kCreate | STGM_CONVERT, STG_E_INVALIDFLAG},
        {STGM_WRITE | STGM_READWRITE | STGM_CREATE, STG_E_INVALIDFLAG},
    };
    for (const FileCase& c : creates) {
        ComPtr<IStorage> root;
        EXPECT_EQ(StgCreateDocfile(path.c_str(), c.mode, 0, &root), c.expected) << std::hex << c.mode;
    }
    // None of the refused creates left a file behind.
    EXPECT_TRUE(FolderNames(dir.path()).empty());

    WriteSampleFile(path);
    // Deny-write, deny-none and transacted read opens are accepted. Any open asking to write,
    // create or take priority is refused as a flag error.
    const FileCase opens[] = {
        {STGM_READ | STGM_SHARE_DENY_WRITE, S_OK},
        {STGM_READ | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, S_OK},
        {STGM_READ | STGM_SHARE_DENY_NONE, S_OK},
        {STGM_READWRITE | STGM_SHARE_EXCLUSIVE, STG_E_INVALIDFLAG},
        {STGM_READ | STGM_CREATE, STG_E_INVALIDFLAG},
        {STGM_READ | STGM_PRIORITY, STG_E_INVALIDFLAG},
    };
    for (const FileCase& c : opens) {
        ComPtr<IStorage> root;
        EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, c.mode, nullptr, 0, &root), c.expected) << std::hex << c.mode;
    }

    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    ComPtr<IStream> s;
    EXPECT_EQ(root->OpenStream(u"@Header", nullptr, STGM_READ, 0, &s), STG_E_INVALIDFLAG); // elements are exclusive
    // With a valid exclusive write mode on a read-only root, the error changes from a flag error
    // to access denied.
    EXPECT_EQ(root->OpenStream(u"@Header", nullptr, kElementWrite, 0, &s), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->CreateStream(u"new", kElementCreate, 0, 0, &s), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->SetClass(kRootClass), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement(u"@Header"), STG_E_ACCESSDENIED);
    // None of the refused calls set s.
    EXPECT_FALSE(s);
}

TEST(StorageWriter, AnExistingFileIsKeptUnlessReplacingWasAsked)
{
    TempDir dir;
    const auto path = dir.wide("@job.kpj");
    ComPtr<IStorage> root;
    // The parent folder does not exist.
    EXPECT_EQ(StgCreateDocfile(dir.wide("missing/x.stg").c_str(), kCreate, 0, &root), STG_E_PATHNOTFOUND);
    // The path names the temporary folder itself.
    EXPECT_EQ(StgCreateDocfile(dir.wide().c_str(), kCreate, 0, &root), STG_E_ACCESSDENIED);
    EXPECT_EQ(StgCreateDocfile(nullptr, kCreate, 0, &root), STG_E_INVALIDNAME);

    // A file that appears while ours is being built is not overwritten.
    const DWORD failIfThere = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    // Without STGM_CREATE, creating succeeds only because nothing is at the path yet.
    ASSERT_EQ(StgCreateDocfile(path.c_str(), failIfThere, 0, &root), S_OK);
    WriteStream(root, u"@Header", "new");
    // Another file appears at the path before the commit.
    std::ofstream(dir / "@job.kpj") << "someone else's";
    // The commit refuses to overwrite the file that appeared, and it leaves that file untouched.
    EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_FILEALREADYEXISTS);
    root.Reset();
    // Only the other file remains; the refused commit left nothing of its own.
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"@job.kpj"});
    std::ifstream in(dir / "@job.kpj");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "someone else's");

    // Now that the path is taken, creating without STGM_CREATE fails at once.
    EXPECT_EQ(StgCreateDocfile(path.c_str(), failIfThere, 0, &root), STG_E_FILEALREADYEXISTS);
    // With STGM_CREATE, the existing file is replaced on commit.
    ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, &root), S_OK);
    WriteStream(root, u"@Header", "replaced");
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    ComPtr<IStorage> reader;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &reader), S_OK);
    EXPECT_EQ(ReadStreamOf(reader, u"@Header"), "replaced");
}

TEST(StorageWriter, AWriteThatFailsHalfwayLeavesNoFile)
{
    TempDir dir;
    const auto path = dir.wide("@big.kpj");
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, &root), S_OK);
    // 1 MiB of data, far beyond the 64 KiB limit set below.
    WriteStream(root, u"bitmap", Pattern(1 << 20, 9));

    // Let the disk fill up after 64 KiB.
    HRESULT hr = S_OK;
    {
        // The limit holds only inside this block and is lifted when the block exits.
        const FileSizeLimit limit(64 * 1024);
        hr = root->Commit(STGC_DEFAULT);
    }

    EXPECT_EQ(hr, STG_E_MEDIUMFULL);
    // The failed commit left no file at all, not even a partial one.
    EXPECT_TRUE(FolderNames(dir.path()).empty());
    // Once there is room, the same storage is written whole.
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.Reset();
    // After the successful commit and release, the folder holds just the one file.
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"@big.kpj"});
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    EXPECT_EQ(ReadStreamOf(root, u"bitmap"), Pattern(1 << 20, 9));
}
