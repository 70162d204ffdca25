// Files written through the storage functions read back element for element.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/com_ptr.h"
#include "platform/storage/storage.h"
#include "storage_fixture.h"
#include "support/temp_dir.h"

using namespace storage_test;

namespace {

// One enumerated element, copied out of its STATSTG so the name can be freed at once.
struct Listed {
    std::u16string name;
    DWORD type;
    ULONGLONG size;
    CLSID clsid;
};

// Returns elements in the order the enumerator yields them. If EnumElements fails, the test is
// marked failed and an empty list comes back.
std::vector<Listed> List(IStorage* storage)
{
    std::vector<Listed> result;
    ComPtr<IEnumSTATSTG> elements;
    EXPECT_EQ(storage->EnumElements(0, nullptr, 0, &elements), S_OK);
    if (!elements)
        return result;
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        // The name is copied into the u16string before CoTaskMemFree. Freeing first would leave
        // the copy reading released memory.
        result.push_back({stat.pwcsName, stat.type, stat.cbSize.QuadPart, stat.clsid});
        CoTaskMemFree(stat.pwcsName);
    }
    return result;
}

// Used by both a reader test and a writer test, so both sides must give the same order. For
// example, "empty" (5 units) comes first, and "@Header" comes before "@Images" because, at equal
// length 7, H sorts before I; "@Bitmaps" (8 units) comes last. Only direct children of the root
// are listed.
void ExpectListing(IStorage* root)
{
    // Shorter names first, then by their upper-case form.
    const std::vector<Listed> expected = {
        {u"empty", STGTY_STREAM, 0, CLSID_NULL},
        {u"@Header", STGTY_STREAM, 300, CLSID_NULL},
        {u"@Images", STGTY_STORAGE, 0, kImagesClass},
        {u"@Bitmaps", STGTY_STORAGE, 0, CLSID_NULL},
    };
    const auto listed = List(root);
    // ASSERT rather than EXPECT stops the loop from indexing past a shorter listing.
    ASSERT_EQ(listed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Tags each failure with the index of the entry being compared.
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[i].name, expected[i].name);
        EXPECT_EQ(listed[i].type, expected[i].type);
        // Storages are expected to report size 0. The class id is checked for storages and streams
        // alike.
        EXPECT_EQ(listed[i].size, expected[i].size);
        EXPECT_EQ(listed[i].clsid, expected[i].clsid);
    }
}

// Opens with deny-write sharing instead of exclusive access. On failure the test is marked failed
// and a null pointer is returned, which callers check.
ComPtr<IStorage> OpenSample(const TempDir& dir)
{
    ComPtr<IStorage> root;
    EXPECT_EQ(StgOpenStorage(dir.wide("@job.kpj").c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             &root),
              S_OK);
    return root;
}

} // namespace

TEST(StorageRoundTrip, NestedElementsReadBackWithNamesSizesAndClassIds)
{
    TempDir dir;
    WriteSampleFile(dir.wide("@job.kpj"));
    EXPECT_EQ(StgIsStorageFile(dir.wide("@job.kpj").c_str()), S_OK);
    ComPtr<IStorage> root = OpenSample(dir);
    ASSERT_TRUE(root);

    STATSTG stat{};
    ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    // The root's Stat name is the same string the file was opened with, not just the last path
    // part.
    EXPECT_EQ(std::u16string(stat.pwcsName), dir.wide("@job.kpj"));
    CoTaskMemFree(stat.pwcsName);
    EXPECT_EQ(stat.type, STGTY_STORAGE);
    // This is the class WriteSampleFile set on the root with SetClass.
    EXPECT_EQ(stat.clsid, kRootClass);
    ExpectListing(root);

    // Names match whatever their case; Stat gives the stored spelling.
    ComPtr<IStorage> images;
    // Upper-case lookup of the storage created as "@Images".
    ASSERT_EQ(root->OpenStorage(u"@IMAGES", nullptr, kRead, nullptr, 0, &images), S_OK);
    ASSERT_EQ(images->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(std::u16string(stat.pwcsName), u"@Images");
    CoTaskMemFree(stat.pwcsName);
    CLSID clsid{};
    ASSERT_EQ(ReadClassStg(images, &clsid), S_OK);
    EXPECT_EQ(clsid, kImagesClass);
    EXPECT_EQ(ReadStreamOf(images, u"page 1"), Pattern(5000, 2));
    // The stream was written as "Page 2"; the upper-case request must still find it.
    EXPECT_EQ(ReadStreamOf(images, u"PAGE 2"), Pattern(64, 3));

    ComPtr<IStorage> bitmaps;
    ASSERT_EQ(root->OpenStorage(u"@bitmaps", nullptr, kRead, nullptr, 0, &bitmaps), S_OK);
    EXPECT_EQ(ReadStreamOf(bitmaps, u"Face"), Pattern(70000, 4));
    EXPECT_EQ(ReadStreamOf(root, u"@header"), Pattern(300, 1));
    // An empty stream reads back as an empty string, because ReadRest stops on the first zero-byte
    // read.
    EXPECT_EQ(ReadStreamOf(root, u"EMPTY"), "");

    // An element is found only as what it is.
    ComPtr<IStream> stream;
    // "@Images" exists, but as a storage, so asking for it as a stream gives the same not-found
    // code as a name that is absent.
    EXPECT_EQ(root->OpenStream(u"@Images", nullptr, kRead, 0, &stream), STG_E_FILENOTFOUND);
    ComPtr<IStorage> storage;
    EXPECT_EQ(root->OpenStorage(u"@Header", nullptr, kRead, nullptr, 0, &storage), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStream(u"@Missing", nullptr, kRead, 0, &stream), STG_E_FILENOTFOUND);
    // Every failed open above leaves its out pointer null.
    EXPECT_FALSE(stream);
    EXPECT_FALSE(storage);
}

// The elements are created in the order Header, Bitmaps, Images, empty, which differs from the
// listing order. The listing must therefore come from name order, not from insertion order.
TEST(StorageRoundTrip, WriterListsItsElementsAsTheReaderWill)
{
    TempDir dir;
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(dir.wide("@job.kpj").c_str(), kCreate, 0, &root), S_OK);
    WriteStream(root, u"@Header", Pattern(300, 1));
    ComPtr<IStorage> bitmaps = CreateStorage(root, u"@Bitmaps");
    ComPtr<IStorage> images = CreateStorage(root, u"@Images");
    ASSERT_EQ(WriteClassStg(images, kImagesClass), S_OK);
    WriteStream(root, u"empty", "");
    ExpectListing(root);
}

TEST(StorageRoundTrip, ReadsComeBackShortAtTheEndAndSeekAnywhere)
{
    TempDir dir;
    WriteSampleFile(dir.wide("@job.kpj"));
    ComPtr<IStorage> root = OpenSample(dir);
    ComPtr<IStorage> bitmaps;
    ASSERT_EQ(root->OpenStorage(u"@Bitmaps", nullptr, kRead, nullptr, 0, &bitmaps), S_OK);

    struct Case {
        IStorage* storage;
        const char16_t* name;
        std::string bytes;
    };
    // A stream in the small-block area and one in ordinary sectors.
    const Case cases[] = {{root, u"@Header", Pattern(300, 1)}, {bitmaps, u"face", Pattern(70000, 4)}};
    for (const Case& c : cases) {
        // Narrows each UTF-16 unit to a char for the trace label. This is enough for these ASCII
        // names.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        const LONGLONG size = static_cast<LONGLONG>(c.bytes.size());
        ComPtr<IStream> s;
        ASSERT_EQ(c.storage->OpenStream(c.name, nullptr, kRead, 0, &s), S_OK);

        STATSTG stat{};
        ASSERT_EQ(s->Stat(&stat, STATFLAG_NONAME), S_OK);
        EXPECT_EQ(stat.cbSize.QuadPart, c.bytes.size());
        // STATFLAG_NONAME asks for no name, so none is allocated and nothing needs freeing.
        EXPECT_EQ(stat.pwcsName, nullptr);

        char buffer[1200];
        ULONG got = 0;
        ULARGE_INTEGER position{};
        // Positions 10 bytes before the end: 290 for the header, 69990 for the face stream.
        ASSERT_EQ(s->Seek(Offset(size - 10), STREAM_SEEK_SET, &position), S_OK);
        EXPECT_EQ(position.QuadPart, c.bytes.size() - 10);
        // Asking for 100 bytes with 10 left still returns S_OK, with the count cut short.
        ASSERT_EQ(s->Read(buffer, 100, &got), S_OK);
        ASSERT_EQ(got, 10u);
        EXPECT_EQ(std::string(buffer, got), c.bytes.substr(c.bytes.size() - 10));
        // At the end, Read gives S_OK and 0 bytes rather than an error. The loop in ReadRest
        // depends on this to stop.
        EXPECT_EQ(s->Read(buffer, 100, &got), S_OK);
        EXPECT_EQ(got, 0u);

        // Past the end is a place to be, with nothing to read.
        ASSERT_EQ(s->Seek(Offset(50), STREAM_SEEK_END, &position), S_OK);
        EXPECT_EQ(s->Read(buffer, 10, &got), S_OK);
        EXPECT_EQ(got, 0u);
        // A negative absolute position is refused rather than clamped.
        EXPECT_EQ(s->Seek(Offset(-1), STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);

        // Back from the end and across sector boundaries.
        ASSERT_EQ(s->Seek(Offset(-size - 50), STREAM_SEEK_CUR, &position), S_OK);
        EXPECT_EQ(position.QuadPart, 0u);
        // The start is 150 for the 300-byte header (half its size) and 200 for the face stream. A
        // 1200-byte read from 200 crosses the 512-byte sector edges at 512 and 1024.
        const size_t from = std::min<size_t>(200, c.bytes.size() / 2);
        ASSERT_EQ(s->Seek(Offset(static_cast<LONGLONG>(from)), STREAM_SEEK_SET, nullptr), S_OK);
        ASSERT_EQ(s->Read(buffer, sizeof buffer, &got), S_OK);
        // substr clamps at the end, so for the header this compares the short 150-byte read with
        // the last 150 bytes.
        EXPECT_EQ(std::string(buffer, got), c.bytes.substr(from, sizeof buffer));

        // A clone starts where its original stands and moves on its own.
        ComPtr<IStream> clone;
        ASSERT_EQ(s->Seek(Offset(5), STREAM_SEEK_SET, nullptr), S_OK);
        // The clone is taken while the original stands at offset 5.
        ASSERT_EQ(s->Clone(&clone), S_OK);
        // Moving the original to the end must not move the clone, which still reads from 5.
        ASSERT_EQ(s->Seek(Offset(0), STREAM_SEEK_END, nullptr), S_OK);
        EXPECT_EQ(ReadRest(clone), c.bytes.substr(5));

        // The stream was opened read-only, so writing is denied even though the file itself
        // exists.
        EXPECT_EQ(s->Write("x", 1, &got), STG_E_ACCESSDENIED);
    }
}

TEST(StorageRoundTrip, StreamsCanBeRewrittenBeforeTheFileIsWritten)
{
    TempDir dir;
    const auto path = dir.wide("out.stg");
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, &root), S_OK);
        ComPtr<IStream> s;
        ASSERT_EQ(root->CreateStream(u"records", kElementCreate, 0, 0, &s), S_OK);
        // A count written as a placeholder, the records, then the count.
        const DWORD placeholder = 0;
        // The placeholder occupies bytes 0–3, and the records follow at offset 4.
        ASSERT_EQ(s->Write(&placeholder, 4, nullptr), S_OK);
        const std::string records = Pattern(9000, 5);
        ASSERT_EQ(s->Write(records.data(), static_cast<ULONG>(records.size()), nullptr), S_OK);
        ASSERT_EQ(s->Seek(Offset(0), STREAM_SEEK_SET, nullptr), S_OK);
        const DWORD count = 9000;
        // Overwrites the first 4 bytes in place. The stream stays 9004 bytes long.
        ASSERT_EQ(s->Write(&count, 4, nullptr), S_OK);
        // Read back before anything is written, then cut the tail.
        ASSERT_EQ(s->Seek(Offset(4), STREAM_SEEK_SET, nullptr), S_OK);
        // The records are read back from the stream while the file is still being built.
        EXPECT_EQ(ReadRest(s), records);
        ULARGE_INTEGER size{};
        // 4 + 8000 = 8004 keeps the count and the first 8000 record bytes, dropping the last 1000.
        size.QuadPart = 4 + 8000;
        ASSERT_EQ(s->SetSize(size), S_OK);
        // Writing past the end leaves zeros in the gap.
        ASSERT_EQ(s->Seek(Offset(8010), STREAM_SEEK_SET, nullptr), S_OK);
        ASSERT_EQ(s->Write("end", 3, nullptr), S_OK);
    }
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    const std::string bytes = ReadStreamOf(root, u"records");
    ASSERT_EQ(bytes.size(), 8013u);
    DWORD count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 9000u);
    EXPECT_EQ(bytes.substr(4, 8000), Pattern(9000, 5).substr(0, 8000));
    // From 8004 onward: six zero bytes, then "end".
    EXPECT_EQ(bytes.substr(8004), std::string(6, '\0') + "end");
}

TEST(StorageRoundTrip, CopyToCarriesEveryElementAndClassIntoAnotherFile)
{
    TempDir dir;
    WriteSampleFile(dir.wide("@job.kpj"));
    {
        ComPtr<IStorage> source = OpenSample(dir);
        ComPtr<IStorage> target;
        ASSERT_EQ(StgCreateDocfile(dir.wide("copy.kpj").c_str(), kCreate, 0, &target), S_OK);
        SNB exclude = nullptr;
        // The exclusion is spelled "EMPTY" while the stream is stored as "empty". The count of 3
        // below shows the exclusion ignores case.
        OLECHAR emptyName[] = u"EMPTY";
        // An SNB is a null-terminated array of names.
        OLECHAR* names[] = {emptyName, nullptr};
        exclude = names;
        ASSERT_EQ(source->CopyTo(0, nullptr, exclude, target), S_OK);
        // The target is committed explicitly. Leaving the scope then releases both source and
        // target.
        ASSERT_EQ(target->Commit(STGC_DEFAULT), S_OK);
    }
    ComPtr<IStorage> copy;
    ASSERT_EQ(StgOpenStorage(dir.wide("copy.kpj").c_str(), nullptr, kRead, nullptr, 0, &copy), S_OK);
    CLSID clsid{};
    ASSERT_EQ(ReadClassStg(copy, &clsid), S_OK);
    // The root's class id travels with CopyTo, as well as the class of the nested storage.
    EXPECT_EQ(clsid, kRootClass);
    EXPECT_EQ(List(copy).size(), 3u); // "empty" was left out
    ComPtr<IStorage> images;
    ASSERT_EQ(copy->OpenStorage(u"@Images", nullptr, kRead, nullptr, 0, &images), S_OK);
    ASSERT_EQ(ReadClassStg(images, &clsid), S_OK);
    EXPECT_EQ(clsid, kImagesClass);
    EXPECT_EQ(ReadStreamOf(images, u"Page 1"), Pattern(5000, 2));
    ComPtr<IStorage> bitmaps;
    ASSERT_EQ(copy->OpenStorage(u"@Bitmaps", nullptr, kRead, nullptr, 0, &bitmaps), S_OK);
    EXPECT_EQ(ReadStreamOf(bitmaps, u"face"), Pattern(70000, 4));
}

TEST(StorageRoundTrip, ElementsCanBeRenamedMovedAndDestroyedBeforeWriting)
{
    TempDir dir;
    const auto path = dir.wide("edit.stg");
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, &root), S_OK);
        ComPtr<IStorage> a = CreateStorage(root, u"a");
        ComPtr<IStorage> b = CreateStorage(root, u"b");
        WriteStream(a, u"one", "1");
        WriteStream(a, u"two", "2");
        WriteStream(root, u"gone", "x");
        ComPtr<IStream> held;
        // This write handle stays open across the destroy below.
        ASSERT_EQ(root->OpenStream(u"gone", nullptr, kElementWrite, 0, &held), S_OK);

        // Destroying by a different case still finds "gone". The open handle is then cut off and
        // answers STG_E_REVERTED.
        EXPECT_EQ(root->DestroyElement(u"GONE"), S_OK);
        EXPECT_EQ(held->Write("y", 1, nullptr), STG_E_REVERTED);
        EXPECT_EQ(root->DestroyElement(u"gone"), STG_E_FILENOTFOUND);
        // "TWO" collides with the existing "two" because names compare without case.
        EXPECT_EQ(a->RenameElement(u"one", u"TWO"), STG_E_FILEALREADYEXISTS);
        EXPECT_EQ(a->RenameElement(u"one", u"First"), S_OK);
        // A move removes "two" from a, which is why a lists one element at the end.
        EXPECT_EQ(a->MoveElementTo(u"two", b, u"second", STGMOVE_MOVE), S_OK);
        // "first" finds the element renamed to "First". A copy leaves the source in place.
        EXPECT_EQ(a->MoveElementTo(u"first", b, u"copied", STGMOVE_COPY), S_OK);
        // Nothing goes inside itself.
        EXPECT_EQ(root->MoveElementTo(u"a", a, u"loop", STGMOVE_MOVE), STG_E_ACCESSDENIED);
        // Copying the root into its own child a is refused, just like moving a into itself.
        EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, a), STG_E_ACCESSDENIED);
    }
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    ComPtr<IStream> gone;
    EXPECT_EQ(root->OpenStream(u"gone", nullptr, kRead, 0, &gone), STG_E_FILENOTFOUND);
    ComPtr<IStorage> a, b;
    ASSERT_EQ(root->OpenStorage(u"a", nullptr, kRead, nullptr, 0, &a), S_OK);
    ASSERT_EQ(root->OpenStorage(u"b", nullptr, kRead, nullptr, 0, &b), S_OK);
    EXPECT_EQ(List(a).size(), 1u);
    EXPECT_EQ(ReadStreamOf(a, u"First"), "1");
    EXPECT_EQ(ReadStreamOf(b, u"second"), "2");
    EXPECT_EQ(ReadStreamOf(b, u"copied"), "1");
}
