/*
 * Tests the Win32-style registry calls and the CRegKey wrapper against hive files set up by the
 * RegistryTest fixture. Key names match without case but keep their first spelling. Value data of
 * any type is stored and returned byte for byte. Other tests cover size reporting for queries and
 * missing values, enumeration order, deleting keys, HKEY_CLASSES_ROOT mapping onto the machine's
 * Software\Classes, access and argument checks, and the text layout of the user hive.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry/hive_file.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"
#include "registry_fixture.h"

namespace {

// Lets byte lists be written with plain ints such as 0xE9, each cut to its low byte.
std::vector<BYTE> Bytes(std::initializer_list<int> list)
{
    std::vector<BYTE> bytes;
    for (int b : list)
        bytes.push_back(static_cast<BYTE>(b));
    return bytes;
}

// Asks twice: first with a null buffer to learn the size, then with a buffer of that size to get
// the data.
std::vector<BYTE> Query(HKEY key, LPCWSTR name, DWORD& type)
{
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    std::vector<BYTE> data(size);
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
    return data;
}

} // namespace

using Registry = RegistryTest;

TEST_F(Registry, KeysCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    CRegKey created;
    DWORD disposition = 0;
    // Creates three levels in one call and reports REG_CREATED_NEW_KEY in disposition.
    ASSERT_EQ(created.Create(HKEY_CURRENT_USER, u"Software\\Kallowind\\Rastelo", nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(created.SetDWORDValue(u"Period", 10), ERROR_SUCCESS);

    CRegKey again;
    // A differently cased path with a trailing backslash finds the same key. Disposition says it
    // already existed, and the value is found under another case.
    ASSERT_EQ(again.Create(HKEY_CURRENT_USER, u"SOFTWARE\\kallowind\\RASTELO\\", nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    DWORD period = 0;
    EXPECT_EQ(again.QueryDWORDValue(u"PERIOD", period), ERROR_SUCCESS);
    EXPECT_EQ(period, 10u);

    CRegKey software;
    ASSERT_EQ(software.Open(HKEY_CURRENT_USER, u"software", KEY_READ), ERROR_SUCCESS);
    WCHAR name[64];
    DWORD length = 64;
    // Enumeration returns the spelling used when the key was first created, and length counts the
    // 9 characters of Kallowind without the terminator.
    ASSERT_EQ(software.EnumKey(0, name, &length), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Kallowind");
    EXPECT_EQ(length, 9u);
}

TEST_F(Registry, TypedValuesComeBackAsStored)
{
    struct Case {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // Data is stored as given, with no check against its type: an unterminated REG_SZ, an
    // odd-length REG_SZ, a two-byte REG_DWORD and empty binary data all come back unchanged.
    const Case cases[] = {
        {u"", REG_SZ, Bytes({'d', 0, 0, 0})},
        {u"Text", REG_SZ, Bytes({'a', 0, 0xE9, 0, 0, 0})},
        {u"Expand", REG_EXPAND_SZ, Bytes({'%', 0, 'X', 0, '%', 0, 0, 0})},
        {u"Unterminated", REG_SZ, Bytes({'a', 0, 'b', 0})},
        {u"OddLength", REG_SZ, Bytes({'a', 0, 'b'})},
        {u"Number", REG_DWORD, Bytes({0x78, 0x56, 0x34, 0x12})},
        {u"ShortNumber", REG_DWORD, Bytes({1, 2})},
        {u"Blob", REG_BINARY, Bytes({0, 1, 0xFF, 0x80})},
        {u"Empty", REG_BINARY, {}},
        {u"Multi", REG_MULTI_SZ, Bytes({'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0})},
        {u"Quad", REG_QWORD, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
    };
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, u"Software\\Test"), ERROR_SUCCESS);
    for (const auto& c : cases)
        ASSERT_EQ(key.SetValue(c.name, c.type, c.data.data(), static_cast<ULONG>(c.data.size())), ERROR_SUCCESS)
            << WideToUtf8(c.name);

    // A second hive object on the same file reads what a new process would.
    registry::Hive fresh(registry::MachineHivePath(), 0644, 0755);
    ASSERT_EQ(fresh.Read([&](const registry::Key& root) -> LONG {
        // FindKey matches software\TEST without case, just as paths do in the API.
        const registry::Key* test = registry::FindKey(root, {u"software", u"TEST"});
        if (!test)
            return ERROR_FILE_NOT_FOUND;
        for (const auto& c : cases) {
            const registry::Value* value = test->FindValue(c.name);
            EXPECT_TRUE(value) << WideToUtf8(c.name);
            if (value) {
                EXPECT_EQ(value->type, c.type) << WideToUtf8(c.name);
                EXPECT_EQ(value->data, c.data) << WideToUtf8(c.name);
            }
        }
        return ERROR_SUCCESS;
    }),
              ERROR_SUCCESS);

    for (const auto& c : cases) {
        DWORD type = 0;
        EXPECT_EQ(Query(key, c.name, type), c.data) << WideToUtf8(c.name);
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(Registry, QueriesReportSizesAndMissingValues)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Q"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(u"S", u"hello"), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"S", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    // hello is 5 UTF-16 characters, 10 bytes, plus a 2-byte terminator, so 12.
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);
    BYTE small[4];
    size = sizeof small;
    // A buffer that is too small gives ERROR_MORE_DATA and still sets size to the 12 bytes needed.
    EXPECT_EQ(RegQueryValueExW(key, u"S", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A null name asks for the default value, which this key does not have.
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

    std::u16string text;
    EXPECT_EQ(key.QueryStringValue(u"S", text), ERROR_SUCCESS);
    EXPECT_EQ(text, u"hello");
    WCHAR buffer[3];
    ULONG chars = 3;
    // This form counts characters: 5 plus the terminator is 6, reported through chars when 3 is
    // too few.
    EXPECT_EQ(key.QueryStringValue(u"S", buffer, &chars), ERROR_MORE_DATA);
    EXPECT_EQ(chars, 6u);
    DWORD number = 0;
    // A REG_SZ value is not converted to a number, so the query fails with ERROR_INVALID_DATA.
    EXPECT_EQ(key.QueryDWORDValue(u"S", number), ERROR_INVALID_DATA);

    // The name matches without case, and a second delete finds nothing.
    EXPECT_EQ(key.DeleteValue(u"s"), ERROR_SUCCESS);
    EXPECT_EQ(key.DeleteValue(u"s"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nowhere", 0, KEY_READ, &key.m_hKey), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, EnumerationOrders)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\E"), ERROR_SUCCESS);
    // Subkeys and values are added out of order and in mixed case so the two enumeration orders
    // can be told apart.
    for (const char16_t* sub : {u"beta", u"Alpha", u"gamma"}) {
        CRegKey child;
        ASSERT_EQ(child.Create(key, sub), ERROR_SUCCESS);
    }
    for (const char16_t* value : {u"z", u"a", u"M"})
        ASSERT_EQ(key.SetDWORDValue(value, 1), ERROR_SUCCESS);

    std::vector<std::u16string> keys, values;
    WCHAR name[32];
    for (DWORD i = 0;; ++i) {
        DWORD length = 32;
        const LONG status = key.EnumKey(i, name, &length);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        keys.emplace_back(name, length);
    }
    for (DWORD i = 0;; ++i) {
        DWORD length = 32, type = 0, size = 0;
        const LONG status = RegEnumValueW(key, i, name, &length, nullptr, &type, nullptr, &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(type, REG_DWORD);
        EXPECT_EQ(size, 4u);
        values.emplace_back(name, length);
    }
    // Subkeys come back sorted without regard to case, values in the order they were first set.
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
    EXPECT_EQ(values, (std::vector<std::u16string>{u"z", u"a", u"M"}));

    DWORD tight = 5; // "Alpha" needs room for its terminator
    EXPECT_EQ(key.EnumKey(0, name, &tight), ERROR_MORE_DATA);
}

TEST_F(Registry, DeletingKeys)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\D\\Child\\Grandchild"), ERROR_SUCCESS);
    CRegKey parent;
    ASSERT_EQ(parent.Open(HKEY_CURRENT_USER, u"Software\\D"), ERROR_SUCCESS);
    // DeleteSubKey refuses a key that still has subkeys, with ERROR_ACCESS_DENIED, but removes a
    // leaf given by a two-level path.
    EXPECT_EQ(parent.DeleteSubKey(u"Child"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(parent.DeleteSubKey(u"Child\\Grandchild"), ERROR_SUCCESS);
    // The handle still open on the deleted Grandchild now fails with ERROR_KEY_DELETED.
    EXPECT_EQ(key.SetDWORDValue(u"x", 1), ERROR_KEY_DELETED);
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\D\\Child\\Grandchild"), ERROR_SUCCESS);
    // RecurseDeleteKey removes the whole subtree, matched without case. A second call finds
    // nothing.
    EXPECT_EQ(parent.RecurseDeleteKey(u"child"), ERROR_SUCCESS);
    EXPECT_EQ(parent.RecurseDeleteKey(u"child"), ERROR_FILE_NOT_FOUND);
    CRegKey gone;
    EXPECT_EQ(gone.Open(HKEY_CURRENT_USER, u"Software\\D\\Child"), ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(parent.SetDWORDValue(u"v", 1), ERROR_SUCCESS);
    ASSERT_EQ(key.Create(parent, u"Sub"), ERROR_SUCCESS);
    // With a null subkey, RegDeleteTreeW removes the key's values and subkeys but keeps the key
    // itself, which can still be opened.
    EXPECT_EQ(RegDeleteTreeW(parent, nullptr), ERROR_SUCCESS);
    DWORD v;
    EXPECT_EQ(parent.QueryDWORDValue(u"v", v), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(gone.Open(parent, u"Sub"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(gone.Open(HKEY_CURRENT_USER, u"Software\\D"), ERROR_SUCCESS);
}

TEST_F(Registry, ClassesRootIsTheMachinesSoftwareClasses)
{
    CRegKey clsid;
    // A key made under HKEY_CLASSES_ROOT is stored under the machine's Software\Classes, found
    // there without case, and nothing appears under the user's Software\Classes.
    ASSERT_EQ(clsid.Create(HKEY_CLASSES_ROOT, u"CLSID\\{X}"), ERROR_SUCCESS);
    ASSERT_EQ(clsid.SetStringValue(nullptr, u"Kallowind.Thing"), ERROR_SUCCESS);
    CRegKey machine;
    ASSERT_EQ(machine.Open(HKEY_LOCAL_MACHINE, u"Software\\Classes\\clsid\\{x}", KEY_READ), ERROR_SUCCESS);
    std::u16string text;
    EXPECT_EQ(machine.QueryStringValue(nullptr, text), ERROR_SUCCESS);
    EXPECT_EQ(text, u"Kallowind.Thing");
    CRegKey user;
    EXPECT_EQ(user.Open(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID", KEY_READ), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, AccessAndArgumentsAreChecked)
{
    CRegKey writable;
    ASSERT_EQ(writable.Create(HKEY_CURRENT_USER, u"Software\\A"), ERROR_SUCCESS);
    CRegKey readOnly;
    ASSERT_EQ(readOnly.Open(HKEY_CURRENT_USER, u"Software\\A", KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(readOnly.SetDWORDValue(u"x", 1), ERROR_ACCESS_DENIED);
    CRegKey child;
    EXPECT_EQ(child.Create(readOnly, u"New"), ERROR_ACCESS_DENIED);
    CRegKey writeOnly;
    ASSERT_EQ(writeOnly.Open(HKEY_CURRENT_USER, u"Software\\A", KEY_WRITE), ERROR_SUCCESS);
    DWORD v;
    EXPECT_EQ(writeOnly.QueryDWORDValue(u"x", v), ERROR_ACCESS_DENIED);

    HKEY out;
    // A leading backslash, an empty path component and a 256-character component are each rejected
    // with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"\\Leading", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"a\\\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
              ERROR_INVALID_PARAMETER);
    const std::u16string longName(256, u'k');
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out,
                              nullptr),
              ERROR_INVALID_PARAMETER);
    int bogus = 0;
    // An address the registry never handed out is rejected with ERROR_INVALID_HANDLE by both close
    // and query.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&bogus)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(reinterpret_cast<HKEY>(&bogus), u"x", nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
}

TEST_F(Registry, HiveFileIsReadableText)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Kallowind\\Rastelo\\General"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"Period", 10), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(u"Say \"hi\"", u"a\\b"), ERROR_SUCCESS);
    const std::string text = ReadFile(registry::UserHivePath());
    // The user hive file lives at config/rastelo/user-hive.txt below the fixture's dir_.
    EXPECT_EQ(registry::UserHivePath(), (dir_ / "config" / "rastelo" / "user-hive.txt").string());
    // Keys appear as bracketed full paths and DWORDs as eight hex digits, 10 giving 0000000a.
    // Quotes and backslashes in names and strings are escaped with a backslash.
    EXPECT_NE(text.find("[Software\\Kallowind\\Rastelo\\General]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Period\"=dword:0000000a\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Say \\\"hi\\\"\"=sz:\"a\\\\b\"\n"), std::string::npos) << text;
}
