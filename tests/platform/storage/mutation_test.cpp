// Every reader entry point is run over damaged copies of a small valid file:
// each must end in success or a storage code, never in a crash, a hang or a
// huge allocation.
#include <gtest/gtest.h>

#include <random>

#include "platform/com/com_ptr.h"
#include "platform/storage/storage.h"
#include "storage_fixture.h"
#include "support/temp_dir.h"

using namespace storage_test;

namespace {

bool IsStorageCode(HRESULT hr) { return SUCCEEDED(hr) || HRESULT_FACILITY(hr) == FACILITY_STORAGE; }

// Reads everything reachable from a storage, as any caller might.
void Exercise(IStorage* storage, int depth, int& failures)
{
    STATSTG self{};
    if (storage->Stat(&self, STATFLAG_DEFAULT) == S_OK)
        CoTaskMemFree(self.pwcsName);
    ComPtr<IEnumSTATSTG> elements;
    HRESULT hr = storage->EnumElements(0, nullptr, 0, &elements);
    failures += !IsStorageCode(hr);
    if (FAILED(hr))
        return;
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        const std::u16string name = stat.pwcsName;
        CoTaskMemFree(stat.pwcsName);
        if (stat.type == STGTY_STREAM) {
            ComPtr<IStream> s;
            hr = storage->OpenStream(name.c_str(), nullptr, kRead, 0, &s);
            failures += !IsStorageCode(hr) && hr != STG_E_INVALIDNAME;
            if (SUCCEEDED(hr)) {
                char buffer[4096];
                ULONG got = 0;
                s->Seek(Offset(0), STREAM_SEEK_SET, nullptr);
                while ((hr = s->Read(buffer, sizeof buffer, &got)) == S_OK && got) {
                }
                failures += !IsStorageCode(hr);
            }
        } else if (depth < 4) {
            ComPtr<IStorage> inner;
            hr = storage->OpenStorage(name.c_str(), nullptr, kRead, nullptr, 0, &inner);
            failures += !IsStorageCode(hr) && hr != STG_E_INVALIDNAME;
            if (SUCCEEDED(hr))
                Exercise(inner, depth + 1, failures);
        }
    }
}

} // namespace

TEST(StorageMutation, DamagedCopiesOfAValidFileNeverBreakTheReader)
{
    TempDir dir;
    WriteSampleFile(dir.wide("seed.kpj"));
    const auto seed = FileBytes(dir / "seed.kpj");
    ASSERT_GT(seed.size(), 4096u);
    // The structures live in the header and in the last sectors (directory
    // and tables), where most of the damage is aimed.
    const size_t tail = seed.size() - 4096;

    std::mt19937 random(20240611);
    const auto path = dir.wide("mutant.kpj");
    int opened = 0;
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        auto bytes = seed;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            size_t at = 0;
            switch (random() % 4) {
            case 0: at = random() % 512; break;
            case 1: at = tail + random() % 4096; break;
            default: at = random() % bytes.size(); break;
            }
            bytes[at] = random() % 3 == 0 ? 0xFF : static_cast<unsigned char>(random());
        }
        if (random() % 16 == 0)
            bytes.resize(random() % bytes.size());
        WriteFileBytes(dir / "mutant.kpj", bytes);

        ComPtr<IStorage> root;
        const HRESULT hr = StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &root);
        ASSERT_TRUE(IsStorageCode(hr)) << std::hex << hr << " in round " << std::dec << round;
        if (SUCCEEDED(hr)) {
            ++opened;
            Exercise(root, 0, failures);
        }
        (void)StgIsStorageFile(path.c_str());
    }
    EXPECT_EQ(failures, 0);
    // The damage must leave some files readable, or the readers were never
    // reached.
    EXPECT_GT(opened, 100);
}
