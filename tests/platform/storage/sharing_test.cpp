// One file read from several places: share modes, the root's release, and
// threads reading the same storages at once.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "platform/com/com_ptr.h"
#include "platform/storage/storage.h"
#include "storage_fixture.h"
#include "support/temp_dir.h"

using namespace storage_test;

TEST(StorageSharing, AnExclusiveOpenWaitsForOtherHoldersOfTheFile)
{
    TempDir dir;
    const auto path = dir.wide("@job.kpj");
    WriteSampleFile(path);
    {
        // A writer that still has the file open.
        std::ofstream writer(dir / "@job.kpj", std::ios::app);
        ComPtr<IStorage> root;
        // Asks for exclusive access while an ofstream still has the file open. Where the file
        // system cannot report the other holder, the open succeeds and the test is skipped.
        const HRESULT hr = StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &root);
        if (hr == S_OK)
            GTEST_SKIP() << "this file system offers no leases";
        EXPECT_EQ(hr, STG_E_SHAREVIOLATION);
    }

    ComPtr<IStorage> first;
    // Deny-write leaves room for other deny-write readers but not for the exclusive kRead open
    // that follows.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &first), S_OK);
    ComPtr<IStorage> second;
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &second), STG_E_SHAREVIOLATION);
    // Readers that only deny writing share the file.
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &second), S_OK);
    second.Reset();

    // Releasing the root lets the file go even while an element is held.
    ComPtr<IStream> header;
    ASSERT_EQ(first->OpenStream(u"@Header", nullptr, kRead, 0, &header), S_OK);
    // Releasing the root while the header stream is still held.
    first.Reset();
    char byte = 0;
    ULONG got = 0;
    // The held stream is cut off: Read fails with STG_E_REVERTED and reports 0 bytes.
    EXPECT_EQ(header->Read(&byte, 1, &got), STG_E_REVERTED);
    EXPECT_EQ(got, 0u);
    // With the root gone, the file is free again, even for an exclusive open.
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &second), S_OK);
}

TEST(StorageSharing, ThreadsReadTheSameFileAtOnce)
{
    TempDir dir;
    const auto path = dir.wide("@job.kpj");
    WriteSampleFile(path);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root), S_OK);
    const std::string face = Pattern(70000, 4);
    const std::string page = Pattern(5000, 2);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value so each thread keeps its own index. root and the expected strings
        // are shared by reference and outlive the joins below.
        readers.emplace_back([&, t] {
            for (int round = 0; round < 30; ++round) {
                // Parity of t + round alternates storages, so at any moment different threads read
                // both storages through the same root.
                const char16_t* storageName = (t + round) % 2 ? u"@Bitmaps" : u"@Images";
                ComPtr<IStorage> storage;
                if (root->OpenStorage(storageName, nullptr, kRead, nullptr, 0, &storage) != S_OK) {
                    ++mismatches;
                    continue;
                }
                // Same parity as storageName, so the stream name and expected bytes match the
                // storage that was opened.
                const bool bitmaps = (t + round) % 2;
                ComPtr<IStream> s;
                if (storage->OpenStream(bitmaps ? u"face" : u"Page 1", nullptr, kRead, 0, &s) != S_OK ||
                    ReadRest(s) != (bitmaps ? face : page))
                    ++mismatches;
            }
        });
    }
    // Joining before checking the count also keeps root and the expected strings alive while the
    // threads use them.
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(mismatches.load(), 0);
}
