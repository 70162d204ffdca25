// Whole key trees: a copy taken at one moment, and a tree put in place by
// one write of the hive, or refused with nothing written.
#include <gtest/gtest.h>

#include "platform/registry/key_tree_io.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "registry_fixture.h"

using namespace registry;

namespace {

// Little-endian, as REG_DWORD data is held; 600 gives 58 02 00 00.
std::vector<BYTE> Dword(DWORD value) { return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)}; }

// Printer-like: values on the key, a subkey with subkeys of its own.
Key SampleTree(DWORD resolution)
{
    // The tree's root name is not stored: the written key takes its name from the path, as the
    // read-back name Laser shows.
    Key tree(u"ignored");
    tree.SetValue(u"Resolution", REG_DWORD, Dword(resolution));
    bool created;
    Key& papers = tree.CreateSubkey(u"Papers", created);
    papers.CreateSubkey(u"1", created).SetValue(u"Width", REG_DWORD, Dword(2100));
    papers.CreateSubkey(u"2", created).SetValue(u"Width", REG_DWORD, Dword(1480));
    return tree;
}

// Opens the machine key for reading and returns its DWORD. It returns 0 if either step fails, and
// the failure is recorded as a test error.
DWORD ReadDword(LPCWSTR key, LPCWSTR name)
{
    CRegKey open;
    DWORD value = 0;
    EXPECT_EQ(open.Open(HKEY_LOCAL_MACHINE, key, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(open.QueryDWORDValue(name, value), ERROR_SUCCESS);
    return value;
}

} // namespace

using KeyTrees = RegistryTest;

TEST_F(KeyTrees, AWrittenTreeReplacesTheKeyWholeAndReadsBackTheSame)
{
    CRegKey old;
    ASSERT_EQ(old.Create(HKEY_LOCAL_MACHINE, u"System\\Spooler\\Printers\\Laser\\Old"), ERROR_SUCCESS);
    ASSERT_EQ(old.SetDWORDValue(u"Gone", 1), ERROR_SUCCESS);

    // Replace discards everything already under Laser, so the Old subkey created above must be
    // gone afterwards.
    ASSERT_EQ(WriteKeyTree(HKEY_LOCAL_MACHINE, u"System\\Spooler\\Printers\\Laser", SampleTree(600),
                           TreeWrite::Replace),
              ERROR_SUCCESS);
    EXPECT_EQ(ReadDword(u"System\\Spooler\\Printers\\Laser", u"Resolution"), 600u);
    EXPECT_EQ(ReadDword(u"System\\Spooler\\Printers\\Laser\\Papers\\2", u"Width"), 1480u);
    CRegKey gone;
    EXPECT_EQ(gone.Open(HKEY_LOCAL_MACHINE, u"System\\Spooler\\Printers\\Laser\\Old", KEY_READ),
              ERROR_FILE_NOT_FOUND);

    Key read;
    // The path is matched without case, while the returned root carries the stored spelling,
    // Laser.
    ASSERT_EQ(ReadKeyTree(HKEY_LOCAL_MACHINE, u"system\\spooler\\printers\\LASER", read), ERROR_SUCCESS);
    EXPECT_EQ(read.Name(), u"Laser");
    ASSERT_NE(read.FindValue(u"Resolution"), nullptr);
    EXPECT_EQ(read.FindValue(u"Resolution")->data, Dword(600));
    ASSERT_NE(read.FindSubkey(u"Papers"), nullptr);
    EXPECT_EQ(read.FindSubkey(u"Papers")->Subkeys().size(), 2u);
    // The copy is the caller's: changing the hive leaves it alone.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\Spooler\\Printers\\Laser\\Papers"), ERROR_SUCCESS);
    EXPECT_EQ(read.FindSubkey(u"Papers")->Subkeys().size(), 2u);

    // Below an open key, and the key itself.
    CRegKey printers;
    ASSERT_EQ(printers.Open(HKEY_LOCAL_MACHINE, u"System\\Spooler\\Printers", KEY_READ | KEY_WRITE), ERROR_SUCCESS);
    // With an open key as the base, the path is relative to that key. A null path reads the open
    // key itself, so Printers shows both Laser and Proofer.
    ASSERT_EQ(WriteKeyTree(printers, u"Proofer", SampleTree(300), TreeWrite::Replace), ERROR_SUCCESS);
    Key all;
    ASSERT_EQ(ReadKeyTree(printers, nullptr, all), ERROR_SUCCESS);
    EXPECT_EQ(all.Name(), u"Printers");
    EXPECT_EQ(all.Subkeys().size(), 2u);
}

TEST_F(KeyTrees, AWriteThatCannotBeMadeLeavesTheHiveAsItWas)
{
    ASSERT_EQ(WriteKeyTree(HKEY_LOCAL_MACHINE, u"System\\Spooler\\Printers", SampleTree(600), TreeWrite::CreateNew),
              ERROR_SUCCESS);
    // The hive's bytes are kept so each refused write below can be shown to leave the file
    // untouched.
    const std::string before = ReadFile(MachineHivePath());

    const Key good = SampleTree(2);
    Key badName = SampleTree(1);
    bool created;
    badName.CreateSubkey(u"a\\b", created);
    Key badValue = SampleTree(1);
    badValue.SetValue(std::u16string(kMaxValueNameLength + 1, u'v'), REG_DWORD, Dword(1));
    Key tooDeep = SampleTree(1);
    Key* deepest = &tooDeep;
    // Nests kMaxKeyDepth subkeys named d below the tree's root, making the tree too deep to be
    // written.
    for (size_t i = 0; i < kMaxKeyDepth; ++i)
        deepest = &deepest->CreateSubkey(u"d", created);
    CRegKey readOnly;
    ASSERT_EQ(readOnly.Open(HKEY_LOCAL_MACHINE, u"System", KEY_READ), ERROR_SUCCESS);

    const struct {
        const char* name;
        HKEY key;
        const char16_t* subKey;
        const Key* tree;
        TreeWrite mode;
        LONG status;
    } cases[] = {
        {"a key that must be new", HKEY_LOCAL_MACHINE, u"System\\Spooler\\Printers", &good, TreeWrite::CreateNew,
         ERROR_ALREADY_EXISTS},
        {"a key name with a backslash", HKEY_LOCAL_MACHINE, u"System\\Other", &badName, TreeWrite::Replace,
         ERROR_INVALID_PARAMETER},
        {"a value name too long", HKEY_LOCAL_MACHINE, u"System\\Other", &badValue, TreeWrite::Replace,
         ERROR_INVALID_PARAMETER},
        {"a tree too deep", HKEY_LOCAL_MACHINE, u"System\\Other", &tooDeep, TreeWrite::Replace,
         ERROR_INVALID_PARAMETER},
        {"no subkey", HKEY_LOCAL_MACHINE, u"", &good, TreeWrite::Replace, ERROR_INVALID_PARAMETER},
        {"a key opened to read", readOnly, u"Other", &good, TreeWrite::Replace, ERROR_ACCESS_DENIED},
    };
    // Each case returns its own error and leaves the file byte-identical, so every check runs
    // before anything is written.
    for (const auto& c : cases) {
        EXPECT_EQ(WriteKeyTree(c.key, c.subKey, *c.tree, c.mode), c.status) << c.name;
        EXPECT_EQ(ReadFile(MachineHivePath()), before) << c.name;
    }
    Key missing;
    EXPECT_EQ(ReadKeyTree(HKEY_LOCAL_MACHINE, u"System\\Nothing", missing), ERROR_FILE_NOT_FOUND);
    CRegKey writeOnly;
    ASSERT_EQ(writeOnly.Open(HKEY_LOCAL_MACHINE, u"System", KEY_WRITE), ERROR_SUCCESS);
    // A key opened with KEY_WRITE only cannot be read, and that includes reading a tree below it.
    EXPECT_EQ(ReadKeyTree(writeOnly, u"Spooler", missing), ERROR_ACCESS_DENIED);
}
