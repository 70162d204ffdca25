/*
 * Tests the profile functions that keep per-application settings as values under
 * HKEY_CURRENT_USER\Software\<company>\<application>\<section>, with a RegistrySandbox alive for
 * each test. Each test writes through WriteProfileInt, WriteProfileString or WriteProfileBinary,
 * reads back through the matching Get function, and sometimes opens the raw key with CRegKey to
 * check where the value landed. TearDown puts the company and application back to Kallowind and
 * Rastelo. Tests that change that pair therefore cannot leave the next test writing under another
 * key.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/mfc/profile.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "support/registry_sandbox.h"

class Profile : public ::testing::Test {
protected:
    // Runs after every test, including ones that call SetRegistryKey or SetProfileApplication. The
    // pair it restores is the one ValuesRoundTripUnderTheStationsKey finds in the raw path
    // Software\Kallowind\Rastelo\General.
    void TearDown() override
    {
        SetRegistryKey(u"Kallowind");
        SetProfileApplication(u"Rastelo");
    }
    RegistrySandbox sandbox_;
};

TEST_F(Profile, ValuesRoundTripUnderTheStationsKey)
{
    EXPECT_TRUE(WriteProfileInt(u"General", u"Period", 30));
    EXPECT_TRUE(WriteProfileInt(u"General", u"Negative", -2));
    EXPECT_TRUE(WriteProfileString(u"Index Line - Bitmaps", u"Text", u"@N \u00E9"));
    const std::vector<BYTE> packs{0x00, 0x01, 0xFF};
    EXPECT_TRUE(WriteProfileBinary(u"General", u"Packs", packs.data(), static_cast<UINT>(packs.size())));

    EXPECT_EQ(GetProfileInt(u"General", u"Period", 10), 30u);
    // Section and entry names match without regard to case, so general and NEGATIVE find General
    // and Negative. GetProfileInt returns the stored -2 as its unsigned bit pattern, and the cast
    // turns it back into -2.
    EXPECT_EQ(static_cast<int>(GetProfileInt(u"general", u"NEGATIVE", 0)), -2);
    EXPECT_EQ(GetProfileString(u"Index Line - Bitmaps", u"Text"), CString(u"@N \u00E9"));
    std::vector<BYTE> data;
    EXPECT_TRUE(GetProfileBinary(u"General", u"Packs", data));
    EXPECT_EQ(data, packs);

    // The section becomes a subkey of Software\Kallowind\Rastelo, and the int is stored there as a
    // REG_DWORD named Period.
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Kallowind\\Rastelo\\General", KEY_READ), ERROR_SUCCESS);
    DWORD period = 0;
    EXPECT_EQ(key.QueryDWORDValue(u"Period", period), ERROR_SUCCESS);
    EXPECT_EQ(period, 30u);
}

TEST_F(Profile, AbsentOrMistypedEntriesGiveTheDefault)
{
    EXPECT_EQ(GetProfileInt(u"Nowhere", u"x", 7), 7u);
    EXPECT_EQ(GetProfileString(u"Nowhere", u"x", u"dflt"), CString(u"dflt"));
    EXPECT_EQ(GetProfileString(u"Nowhere", u"x"), CString());
    // The vector starts with one byte so the check below can show that a failed GetProfileBinary
    // still clears its output.
    std::vector<BYTE> data{1};
    EXPECT_FALSE(GetProfileBinary(u"Nowhere", u"x", data));
    EXPECT_TRUE(data.empty());

    // Reads check the stored type: the string "12" is not parsed as a number, and a stored int is
    // not turned into text. Each mismatch gives the caller's default, 5 and d here.
    WriteProfileString(u"RIP", u"Mixed", u"12");
    EXPECT_EQ(GetProfileInt(u"RIP", u"Mixed", 5), 5u);
    EXPECT_FALSE(GetProfileBinary(u"RIP", u"Mixed", data));
    WriteProfileInt(u"RIP", u"Number", 3);
    EXPECT_EQ(GetProfileString(u"RIP", u"Number", u"d"), CString(u"d"));
}

TEST_F(Profile, NullValueDeletesTheEntryAndNullEntryTheSection)
{
    ASSERT_TRUE(WriteProfileString(u"Hot", u"Folder", u"/in"));
    ASSERT_TRUE(WriteProfileInt(u"Hot", u"Count", 1));
    // A null value deletes only that entry. Deleting the now-absent entry a second time reports
    // failure, and the sibling Count keeps its 1.
    EXPECT_TRUE(WriteProfileString(u"Hot", u"Folder", nullptr));
    EXPECT_EQ(GetProfileString(u"Hot", u"Folder", u"gone"), CString(u"gone"));
    EXPECT_FALSE(WriteProfileString(u"Hot", u"Folder", nullptr));
    EXPECT_EQ(GetProfileInt(u"Hot", u"Count", 0), 1u);

    // A null entry name removes the whole Hot section, so Count falls back to the default 0. A
    // null section name is refused.
    EXPECT_TRUE(WriteProfileString(u"Hot", nullptr, nullptr));
    EXPECT_EQ(GetProfileInt(u"Hot", u"Count", 0), 0u);
    EXPECT_FALSE(WriteProfileString(nullptr, u"x", u"y"));
}

TEST_F(Profile, CompanyAndApplicationAreSettable)
{
    // Changing company and application moves the profile to Software\Other Company\Tool. Switching
    // back hides the value written there, so v reads as the default 0.
    SetRegistryKey(u"Other Company");
    SetProfileApplication(u"Tool");
    ASSERT_TRUE(WriteProfileInt(u"S", u"v", 4));
    CRegKey key;
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Other Company\\Tool\\S", KEY_READ), ERROR_SUCCESS);
    SetRegistryKey(u"Kallowind");
    SetProfileApplication(u"Rastelo");
    EXPECT_EQ(GetProfileInt(u"S", u"v", 0), 0u);
}
