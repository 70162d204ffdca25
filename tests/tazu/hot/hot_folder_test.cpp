/*
 * Checks how a hot folder record is written to and read back from a binary archive, and how the
 * whole set of folders round-trips through the profile's "Hot" section together with the enabled
 * switch and the period. Written gives a folder's exact bytes, Sample gives a record whose fields
 * mostly differ from a new folder's, and Record builds the expected bytes field by field. The
 * HotSettings fixture resets the global folder list, switch and period before each test and
 * empties the list afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Almek/Archive.h"
#include "platform/mfc/profile.h"
#include "support/hot_folder_fields.h"
#include "support/record_bytes.h"
#include "support/registry_sandbox.h"
#include "tazu/foundation/Hot.h"

namespace {

using Bytes = std::vector<BYTE>;

using test_support::ExpectSameRecord;
using test_support::Record;

Bytes Written(const CHotFolder& folder)
{
    // The result holds just the Size() bytes written, whatever room the archive was given.
    ArchiveMemory out(4000);
    out << folder;
    return Bytes(out.Data(), out.Data() + out.Size());
}

CHotFolder Sample()
{
    // Most fields checked in DefaultsAreThoseOfANewFolder are set away from their defaults
    // (enabled 0 rather than 1, copies -2 rather than 1, prefix "p_" rather than "~",
    // afterPrinting Move rather than Delete), so a reader that skips one of them fails the round
    // trip.
    CHotFolder f;
    f.id = ObjectID(CString(u"AAAAAAAAAAAAAAAAAAAAAA"));
    f.description = u"Desk";
    f.path = u"/srv/hot";
    f.includeSubfolders = 1;
    f.enabled = 0;
    f.batchPrinting = 0;
    f.batchWhenIdle = 1;
    f.idleMinutes = 5;
    f.batchOnTriggerFile = 1;
    f.triggerFile = u"go";
    f.batchSort = 2;
    f.sortNumerically = 1;
    f.sortReverse = 0;
    f.packId = ObjectID(CString(u"pk"));
    f.cropScale.x = 0.5;
    f.cropScale.y = -0.25;
    f.cropScale.scale = 2.0;
    // Set reports whether it took the values; these same five values give the corrections bytes
    // expected in WritesEveryFieldInOrder.
    EXPECT_TRUE(f.corrections.Set(-40, 40, 0, 20, 20, 0));
    f.copies = -2;
    f.copiesFromFileName = 0;
    f.afterPrinting = AfterPrinting::Move;
    f.prefix = u"p_";
    f.subfolder = u"done";
    return f;
}

// The profile in a temporary hive, and empty globals, for each test.
class HotSettings : public testing::Test {
protected:
    void SetUp() override
    {
        SetRegistryKey(u"Kallowind");
        SetProfileApplication(u"Rastelo");
        // The globals are shared by the whole program, so they are reset here and the list is
        // emptied again in TearDown; SavedFoldersLoadBackInOrder and LoadingAppendsToTheList count
        // on an empty starting list.
        HotFolders.clear();
        HotEnabled = true;
        HotPeriod = 60;
    }
    void TearDown() override { HotFolders.clear(); }

    static void StoreBlob(const WCHAR* entry, const Bytes& bytes)
    {
        // In a void helper, ASSERT_TRUE only returns from the helper; the failure is recorded, but
        // the calling test goes on.
        ASSERT_TRUE(WriteProfileBinary(u"Hot", entry, bytes.data(), static_cast<UINT>(bytes.size())));
    }
    static bool HasValue(const WCHAR* entry)
    {
        Bytes data;
        // The bytes read are thrown away; only whether the entry could be read matters.
        return GetProfileBinary(u"Hot", entry, data);
    }

    RegistrySandbox sandbox_;
};

} // namespace

TEST(HotFolderRecord, DefaultsAreThoseOfANewFolder)
{
    // Two new folders get different 22-character ids, so each construction makes a fresh id.
    const CHotFolder a, b;
    EXPECT_EQ(a.id.Text().GetLength(), 22);
    EXPECT_FALSE(a.id == b.id);
    EXPECT_TRUE(a.path.IsEmpty());
    EXPECT_EQ(a.enabled, 1);
    EXPECT_EQ(a.includeSubfolders, 0);
    EXPECT_EQ(a.idleMinutes, 1);
    EXPECT_EQ(a.batchSort, 1u);
    EXPECT_EQ(a.copies, 1);
    EXPECT_EQ(a.copiesFromFileName, 1);
    EXPECT_EQ(a.afterPrinting, AfterPrinting::Delete);
    EXPECT_EQ(a.prefix, CString(u"~"));
    EXPECT_TRUE(a.packId.IsEmpty());
    EXPECT_EQ(a.cropScale, CropScale());
    EXPECT_EQ(a.corrections, General());
}

TEST(HotFolderRecord, WritesEveryFieldInOrder)
{
    struct Case {
        const char* what;
        int sixth;
        Bytes corrections;
    };
    // A nonzero sixth correction switches the corrections block to schema 0x0200 with a sixth
    // float (-20 is written as -0.4f); zero keeps schema 0x0100 and five floats.
    const Case cases[] = {
        {"five corrections", 0, Record().Word(0x0100).Float(0.5f).Float(3).Float(1).Float(2).Float(0.4f).bytes},
        {"six corrections", -20,
         Record().Word(0x0200).Float(0.5f).Float(3).Float(1).Float(2).Float(0.4f).Float(-0.4f).bytes},
    };
    for (const Case& c : cases) {
        CHotFolder folder = Sample();
        ASSERT_TRUE(folder.corrections.Set(-40, 40, 0, 20, 20, c.sixth));
        Record expected;
        // Record schema, id (its own schema word and text), description, path, four flag bytes,
        // idleMinutes as a word, trigger flag and text, batchSort as a dword, two sort flags, pack
        // id, then the crop/scale schema and three doubles. A text takes one length byte before
        // its characters, so "Desk" is five bytes.
        expected.Word(0x0100)
            .Word(0x0100).Text("AAAAAAAAAAAAAAAAAAAAAA")
            .Text("Desk").Text("/srv/hot")
            .Byte(1).Byte(0).Byte(0).Byte(1).Word(5).Byte(1).Text("go").Dword(2).Byte(1).Byte(0)
            .Word(0x0100).Text("pk")
            .Word(0x0100).Double(0.5).Double(-0.25).Double(2.0);
        expected.bytes.insert(expected.bytes.end(), c.corrections.begin(), c.corrections.end());
        // copies -2 goes out as the 16-bit word 0xFFFE, copiesFromFileName as a byte and
        // afterPrinting Move as the dword 3, ahead of the prefix and subfolder texts.
        expected.Word(0xFFFE).Byte(0).Dword(3).Text("p_").Text("done");
        EXPECT_EQ(Written(folder), expected.bytes) << c.what;

        CHotFolder back;
        // A sentinel in the memory-only flag shows that reading leaves it alone; it is cleared
        // again so the full-record comparison does not trip on it.
        back.cropScale.flag = 4;
        ArchiveMemory in(expected.bytes.data(), static_cast<DWORD>(expected.bytes.size()));
        in >> back;
        EXPECT_EQ(back.cropScale.flag, 4) << "memory-only field is not read";
        back.cropScale.flag = 0;
        ExpectSameRecord(back, folder);
    }
}

TEST(HotFolderRecord, ReaderRejectsOtherSchemas)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Bytes good = Written(Sample());
    Bytes badCropScale = good;
    // The crop/scale schema follows the record schema, the id, two texts,
    // the flags, the trigger file, sort fields and the pack id.
    const size_t cropAt = 2 + (2 + 23) + 5 + 9 + 4 + 2 + 1 + 3 + 4 + 2 + (2 + 3);
    // Words are little-endian: schema 0x0100 is stored as 0x00 then 0x01, so raising the second
    // byte to 0x02 turns it into 0x0200.
    ASSERT_EQ(good[cropAt], 0x00);
    ASSERT_EQ(good[cropAt + 1], 0x01);
    badCropScale[cropAt + 1] = 0x02;
    Bytes badId = good;
    // Byte 3 is the high byte of the id's schema word, which follows the two-byte record schema.
    badId[3] = 0x02;
    const Case cases[] = {
        {"record schema 0x0200", Record().Word(0x0200).bytes},
        {"id schema", badId},
        {"crop/scale schema", badCropScale},
    };
    for (const Case& c : cases) {
        CHotFolder folder;
        ArchiveMemory in(c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        // The two-byte case is enough because the reader throws on the schema before it needs any
        // more bytes.
        EXPECT_THROW(in >> folder, Archive::BadSchema) << c.what;
    }
}

TEST_F(HotSettings, SavedFoldersLoadBackInOrder)
{
    HotEnabled = false;
    // These values differ from the SetUp defaults, and the default of 7 passed below makes the
    // checks fail if a value was never written.
    HotPeriod = 15;
    HotFolders.append(Sample());
    HotFolders.append(CHotFolder());
    HotFolders[1].path = u"/srv/other";
    const QList<CHotFolder> saved = HotFolders;
    SaveHotSettings();
    EXPECT_EQ(GetProfileInt(u"Hot", u"Enabled", 7), 0u);
    EXPECT_EQ(GetProfileInt(u"Hot", u"Period", 7), 15u);
    EXPECT_EQ(GetProfileInt(u"Hot", u"NoFolders", 7), 2u);

    // The globals are set back to other values first, so the checks after LoadHotSettings pass
    // only if the load itself restored them.
    HotFolders.clear();
    HotEnabled = true;
    HotPeriod = 60;
    LoadHotSettings();
    EXPECT_FALSE(HotEnabled);
    EXPECT_EQ(HotPeriod, 15);
    ASSERT_EQ(HotFolders.size(), 2);
    ExpectSameRecord(HotFolders[0], saved[0]);
    ExpectSameRecord(HotFolders[1], saved[1]);
}

TEST_F(HotSettings, EmptySectionGivesTheDefaults)
{
    LoadHotSettings();
    EXPECT_TRUE(HotEnabled);
    EXPECT_EQ(HotPeriod, 60);
    EXPECT_TRUE(HotFolders.isEmpty());
}

TEST_F(HotSettings, LoadingAppendsToTheList)
{
    HotFolders.append(Sample());
    SaveHotSettings();
    // LoadHotSettings appends rather than replaces: the one folder still in the list plus the one
    // saved gives two.
    LoadHotSettings();
    EXPECT_EQ(HotFolders.size(), 2);
}

TEST_F(HotSettings, MissingValueGivesADefaultRecord)
{
    // Values are numbered from Folder1; with a count of 2 and only Folder1 stored, the second
    // record comes from the missing Folder2.
    WriteProfileInt(u"Hot", u"NoFolders", 2);
    StoreBlob(u"Folder1", Written(Sample()));
    LoadHotSettings();
    ASSERT_EQ(HotFolders.size(), 2);
    EXPECT_EQ(HotFolders[0].path, CString(u"/srv/hot"));
    EXPECT_TRUE(HotFolders[1].path.IsEmpty());
    EXPECT_EQ(HotFolders[1].enabled, 1);
    // The missing record still gets a fresh id of the usual length, as a new folder would.
    EXPECT_EQ(HotFolders[1].id.Text().GetLength(), 22);
}

TEST_F(HotSettings, DamagedValueLoadsDisabled)
{
    CHotFolder enabled = Sample();
    enabled.enabled = 1;
    const Bytes whole = Written(enabled);
    struct Case {
        const char* what;
        Bytes bytes;
        bool pathRead;
    };
    // 2 + 25 + 5 + 9 = 41 bytes hold the record schema, id, description and path. Dropping the
    // last 20 bytes removes the 15-byte tail (copies word, flag byte, action dword, "p_" and
    // "done") and the final 5 of the 22 corrections bytes.
    const Case cases[] = {
        // Cut after the path: enabled and the action would be defaults.
        {"cut after the path", Bytes(whole.begin(), whole.begin() + 2 + 25 + 5 + 9), true},
        {"cut in the corrections", Bytes(whole.begin(), whole.end() - 20), true},
        {"record schema 0x0200", Record().Word(0x0200).bytes, false},
    };
    for (const Case& c : cases) {
        StoreBlob(u"Folder1", c.bytes);
        CHotFolder folder;
        const ObjectID freshId = folder.id;
        // A failed load returns false and leaves the folder disabled, even when the cut comes
        // before the enabled byte or the schema is refused outright.
        EXPECT_FALSE(LoadHotFolder(folder, u"Folder1")) << c.what;
        EXPECT_EQ(folder.enabled, 0) << c.what;
        EXPECT_EQ(folder.path == CString(u"/srv/hot"), c.pathRead) << c.what;
        if (!c.pathRead) {
            // When nothing could be read, the id stays the one the record was constructed with.
            EXPECT_EQ(folder.id, freshId) << c.what;
        }
    }

    // The uncut bytes load with success and keep enabled 1, so the disabling above comes from the
    // damage.
    StoreBlob(u"Folder1", whole);
    CHotFolder folder;
    EXPECT_TRUE(LoadHotFolder(folder, u"Folder1"));
    EXPECT_EQ(folder.enabled, 1);
}

TEST_F(HotSettings, EmptyValueLeavesTheRecord)
{
    // A zero-length value counts as success and changes nothing, not even the id.
    StoreBlob(u"Folder1", {});
    CHotFolder folder;
    const ObjectID id = folder.id;
    EXPECT_TRUE(LoadHotFolder(folder, u"Folder1"));
    EXPECT_EQ(folder.id, id);
    EXPECT_EQ(folder.enabled, 1);
}

TEST_F(HotSettings, SavingFewerFoldersDeletesTheStaleValues)
{
    for (int i = 0; i < 5; ++i)
        HotFolders.append(CHotFolder());
    SaveHotSettings();
    EXPECT_TRUE(HasValue(u"Folder5"));

    HotFolders.erase(HotFolders.begin() + 3, HotFolders.end());
    SaveHotSettings();
    EXPECT_EQ(GetProfileInt(u"Hot", u"NoFolders", 0), 3u);
    EXPECT_TRUE(HasValue(u"Folder3"));
    // Values past the new count, left by the five-folder save, are removed.
    EXPECT_FALSE(HasValue(u"Folder4"));
    EXPECT_FALSE(HasValue(u"Folder5"));
}

TEST_F(HotSettings, AnAbsurdFolderCountIsBounded)
{
    WriteProfileInt(u"Hot", u"NoFolders", 2000000000);
    LoadHotSettings();
    // No values exist, so every claimed record would be a default one; the load must stop at 4096
    // or fewer instead of building two billion.
    EXPECT_LE(HotFolders.size(), 4096);
}
