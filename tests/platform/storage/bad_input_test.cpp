// Files that are missing, foreign, damaged or built to harm the reader are
// refused with a storage code.
#include <gtest/gtest.h>

#include <pthread.h>

#include "compound_image.h"
#include "platform/com/com_ptr.h"
#include "platform/storage/storage.h"
#include "storage_fixture.h"
#include "support/temp_dir.h"

using namespace storage_test;

namespace {

// Opens for reading only; the returned code is what each test checks.
HRESULT Open(const std::u16string& path, ComPtr<IStorage>& root)
{
    return StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &root);
}

// Every call writes over the same input.kpj, so each case replaces the file of the one before.
HRESULT OpenBytes(const TempDir& dir, const std::vector<unsigned char>& bytes, ComPtr<IStorage>& root)
{
    WriteFileBytes(dir / "input.kpj", bytes);
    return Open(dir.wide("input.kpj"), root);
}

} // namespace

TEST(StorageBadInput, FilesThatAreNotCompoundFilesAreRefused)
{
    TempDir dir;
    ComPtr<IStorage> root;
    EXPECT_EQ(Open(dir.wide("missing.kpj"), root), STG_E_FILENOTFOUND);
    EXPECT_EQ(StgIsStorageFile(dir.wide("missing.kpj").c_str()), STG_E_FILENOTFOUND);
    // The folder itself, not a file inside it.
    EXPECT_EQ(Open(dir.wide(), root), STG_E_ACCESSDENIED);

    const std::vector<unsigned char> empty;
    // An empty file fails to open for lack of a valid header, while StgIsStorageFile only answers
    // S_FALSE rather than an error.
    EXPECT_EQ(OpenBytes(dir, empty, root), STG_E_INVALIDHEADER);
    EXPECT_EQ(StgIsStorageFile(dir.wide("input.kpj").c_str()), S_FALSE);
    const std::vector<unsigned char> garbage(4096, 'x');
    EXPECT_EQ(OpenBytes(dir, garbage, root), STG_E_INVALIDHEADER);
    EXPECT_EQ(StgIsStorageFile(dir.wide("input.kpj").c_str()), S_FALSE);
    // None of the failed opens set the pointer.
    EXPECT_FALSE(root);
}

TEST(StorageBadInput, TruncatedFilesAreRefused)
{
    TempDir dir;
    WriteSampleFile(dir.wide("@job.kpj"));
    const auto whole = FileBytes(dir / "@job.kpj");
    ASSERT_GT(whole.size(), 70000u);
    // 8 and 511 cut inside the 512-byte header, 512 keeps the header alone and 1024 keeps one more
    // sector; then come half the file and all but its last sector.
    for (size_t length : {size_t(8), size_t(511), size_t(512), size_t(1024), whole.size() / 2, whole.size() - 512}) {
        SCOPED_TRACE(length);
        ComPtr<IStorage> root;
        const HRESULT hr = OpenBytes(dir, {whole.begin(), whole.begin() + static_cast<long>(length)}, root);
        // Some cuts leave the header and directory whole, so the open can succeed; what must fail
        // then is reading data past the cut.
        if (SUCCEEDED(hr)) {
            // The directory survived the cut; the data cut off cannot be read.
            ComPtr<IStorage> bitmaps;
            ASSERT_EQ(root->OpenStorage(u"@Bitmaps", nullptr, kRead, nullptr, 0, &bitmaps), S_OK);
            ComPtr<IStream> face;
            ASSERT_EQ(bitmaps->OpenStream(u"face", nullptr, kRead, 0, &face), S_OK);
            std::vector<char> buffer(70000);
            ULONG got = 0;
            // The read fails outright and returns nothing rather than a partial buffer.
            EXPECT_EQ(face->Read(buffer.data(), 70000, &got), STG_E_DOCFILECORRUPT);
            EXPECT_EQ(got, 0u);
        } else {
            // Either code is accepted for a cut that stops the open.
            EXPECT_TRUE(hr == STG_E_INVALIDHEADER || hr == STG_E_DOCFILECORRUPT) << std::hex << hr;
        }
    }
}

TEST(StorageBadInput, DamagedHeaderFieldsAreRefused)
{
    TempDir dir;
    WriteSampleFile(dir.wide("@job.kpj"));
    const auto whole = FileBytes(dir / "@job.kpj");
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
        size_t width;
        HRESULT expected;
    } cases[] = {
        {"major version", 0x1A, 5, 2, STG_E_INVALIDHEADER},
        {"byte order", 0x1C, 0xFEFF, 2, STG_E_INVALIDHEADER},
        {"sector size", 0x1E, 20, 2, STG_E_INVALIDHEADER},
        {"mini sector size", 0x20, 9, 2, STG_E_INVALIDHEADER},
        {"small-stream cutoff", 0x38, 0x7FFFFFFF, 4, STG_E_INVALIDHEADER},
        {"table sector count", 0x2C, 0x7FFFFFFF, 4, STG_E_DOCFILECORRUPT},
        {"no table sector", 0x2C, 0, 4, STG_E_DOCFILECORRUPT},
        {"table extension count", 0x48, 3, 4, STG_E_DOCFILECORRUPT},
        {"directory start", 0x30, 0x00FFFFFF, 4, STG_E_DOCFILECORRUPT},
        {"table sector location", 0x4C, 0x00FFFFFF, 4, STG_E_DOCFILECORRUPT},
    };
    // Each case changes one field in a fresh copy of the sample.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = whole;
        // Writes value little-endian into width bytes at offset.
        for (size_t i = 0; i < c.width; ++i)
            bytes[c.offset + i] = static_cast<unsigned char>(c.value >> (8 * i));
        ComPtr<IStorage> root;
        // Fields that describe the header itself fail as an invalid header; counts and locations
        // that point into the file fail as a corrupt file.
        EXPECT_EQ(OpenBytes(dir, bytes, root), c.expected);
    }
}

TEST(StorageBadInput, HostileDirectoryShapesAreRefused)
{
    TempDir dir;
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
    };
    std::vector<Case> cases;
    // Entry 1's right sibling is 2 and entry 2's right sibling is 1, so a walk along the siblings
    // never ends.
    cases.push_back({"siblings in a cycle", {RootEntry(1), {u"a", kStreamEntry, kNone, 2}, {u"b", kStreamEntry, kNone, 1}}});
    cases.push_back({"a storage inside itself", {RootEntry(1), {u"a", kStorageEntry, kNone, kNone, 1}}});
    cases.push_back({"a link past the directory", {RootEntry(1), {u"a", kStreamEntry, kNone, 999}}});
    cases.push_back({"an unknown kind of entry", {RootEntry(1), {u"a", 7}}});
    cases.push_back({"an unused entry in the tree", {RootEntry(1), {u"a", 0}}});
    cases.push_back({"a second root", {RootEntry(1), {u"a", kRootEntry}}});
    cases.push_back({"a root with siblings", {{u"Root Entry", kRootEntry, kNone, 1}, {u"a"}}});
    cases.push_back({"a stream larger than the file", {RootEntry(1), {u"a", kStreamEntry, kNone, kNone, kNone, 0x7FFFFFFF}}});
    // 300 levels are refused while 200 are read in the next test, so the depth limit lies between
    // the two.
    cases.push_back({"storages nested too deep", NestedStorages(300)});
    // 16385 siblings are refused, while a chain of 12000 is read in a test below.
    cases.push_back({"too many elements in one storage", SiblingChain(16385)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IStorage> root;
        EXPECT_EQ(OpenBytes(dir, ComposeCompoundFile(c.entries), root), STG_E_DOCFILECORRUPT);
    }
}

TEST(StorageBadInput, DeepButSoundTreesAreRead)
{
    TempDir dir;
    ComPtr<IStorage> root;
    // 200 nested storages, all named level, which the loop opens one inside the other.
    ASSERT_EQ(OpenBytes(dir, ComposeCompoundFile(NestedStorages(200)), root), S_OK);
    ComPtr<IStorage> level = root;
    for (int i = 0; i < 200; ++i) {
        ComPtr<IStorage> inner;
        ASSERT_EQ(level->OpenStorage(u"level", nullptr, kRead, nullptr, 0, &inner), S_OK) << i;
        level = inner;
    }
    ComPtr<IStorage> none;
    // Below the deepest level there is no further storage.
    EXPECT_EQ(level->OpenStorage(u"level", nullptr, kRead, nullptr, 0, &none), STG_E_FILENOTFOUND);
}

TEST(StorageBadInput, ALongChainOfSiblingsIsReadFromAThreadWithLittleStack)
{
    // Such chains are what a libgsf writer makes of a big storage; the
    // directory is read by recursion along them.
    TempDir dir;
    WriteFileBytes(dir / "chain.kpj", ComposeCompoundFile(SiblingChain(12000)));
    struct Result {
        std::u16string path;
        HRESULT hr = E_FAIL;
        ULONG listed = 0;
        std::string last;
    } result;
    result.path = dir.wide("chain.kpj");
    auto run = [](void* argument) -> void* {
        auto& r = *static_cast<Result*>(argument);
        ComPtr<IStorage> root;
        r.hr = StgOpenStorage(r.path.c_str(), nullptr, kRead, nullptr, 0, &root);
        if (SUCCEEDED(r.hr)) {
            ComPtr<IEnumSTATSTG> elements;
            root->EnumElements(0, nullptr, 0, &elements);
            STATSTG stat{};
            // Each name that Next returns belongs to the caller and is freed here.
            while (elements && elements->Next(1, &stat, nullptr) == S_OK) {
                ++r.listed;
                CoTaskMemFree(stat.pwcsName);
            }
            ComPtr<IStream> s;
            // The last element is written as s12000; opening it as S12000 finds it, so names are
            // matched without regard to case.
            r.last = root->OpenStream(u"S12000", nullptr, kRead, 0, &s) == S_OK ? "found" : "missing";
        }
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Only 512 KiB of stack, and the whole 12000-element chain must be read within it.
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &result), 0);
    // The thread is joined before result is read; result lives on this function's stack for the
    // thread's whole run.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.listed, 12000u);
    EXPECT_EQ(result.last, "found");
}
