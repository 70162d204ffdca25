// Layouts our writer does not make by default but other writers do: 4096-byte
// sectors, and files large enough to need allocation-table extensions.
#include <gtest/gtest.h>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

#include "platform/com/com_ptr.h"
#include "platform/storage/storage.h"
#include "storage_fixture.h"
#include "support/temp_dir.h"

using namespace storage_test;

// libgsf writes this file rather than the storage functions, with 4096-byte big sectors and
// 64-byte small blocks, so the reader is checked on a layout it does not produce itself.
TEST(StorageLayout, FilesWithLargeSectorsReadBack)
{
    TempDir dir;
    const std::string path = (dir / "v4.stg").string();
    const std::string small = Pattern(100, 6);
    // At 100 bytes the first stream stays under the 4096-byte small-stream cutoff and goes to
    // small blocks. At 50000 bytes the second goes to ordinary sectors, so both allocation paths
    // are read with the large sector size.
    const std::string large = Pattern(50000, 7);
    {
        GError* error = nullptr;
        GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
        ASSERT_TRUE(sink);
        GsfOutfile* root = gsf_outfile_msole_new_full(sink, 4096, 64);
        // The storage is created as "inner" and opened below as "Inner", so the lookup is also
        // checked to ignore case in a file from another writer.
        GsfOutput* storage = gsf_outfile_new_child(root, "inner", TRUE);
        GsfOutput* a = gsf_outfile_new_child(GSF_OUTFILE(storage), "small", FALSE);
        gsf_output_write(a, small.size(), reinterpret_cast<const guint8*>(small.data()));
        gsf_output_close(a);
        GsfOutput* b = gsf_outfile_new_child(GSF_OUTFILE(storage), "large", FALSE);
        gsf_output_write(b, large.size(), reinterpret_cast<const guint8*>(large.data()));
        gsf_output_close(b);
        gsf_output_close(storage);
        // Closing the root writes the header and the directory. If this close fails, nothing on
        // disk is worth reading.
        ASSERT_TRUE(gsf_output_close(GSF_OUTPUT(root)));
        g_object_unref(a);
        g_object_unref(b);
        g_object_unref(storage);
        g_object_unref(root);
        g_object_unref(sink);
    }
    ASSERT_EQ(FileBytes(path)[0x1A], 4); // major version 4: 4096-byte sectors
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(dir.wide("v4.stg").c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    ComPtr<IStorage> inner;
    // The mixed-case name matches the stored "inner".
    ASSERT_EQ(root->OpenStorage(u"Inner", nullptr, kRead, nullptr, 0, &inner), S_OK);
    EXPECT_EQ(ReadStreamOf(inner, u"small"), small);
    EXPECT_EQ(ReadStreamOf(inner, u"large"), large);
}

TEST(StorageLayout, FilesBeyondTheHeadersTableSlotsReadBack)
{
    // The header lists 109 table sectors, enough for about 7 MiB; more need
    // extension sectors.
    TempDir dir;
    const auto path = dir.wide("big.stg");
    // 9 << 20 is 9 MiB. With 512-byte sectors, each table sector holds 128 four-byte entries, so
    // 109 × 128 × 512 bytes ≈ 6.8 MiB. That is short of the stream, so the writer must spill into
    // extension sectors.
    const std::string bytes = Pattern(9 << 20, 8);
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, &root), S_OK);
        // Leaving the scope releases the root, which is what puts the file on disk before its
        // bytes are inspected.
        WriteStream(root, u"big", bytes);
    }
    const auto file = FileBytes(dir / "big.stg");
    ASSERT_GT(file[0x48], 0); // extension sectors in use
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing both 9 MiB strings.
    EXPECT_TRUE(ReadStreamOf(root, u"big") == bytes);
}
