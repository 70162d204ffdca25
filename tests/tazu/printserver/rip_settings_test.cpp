/*
 * Checks the RIP section's global settings against the registry under HKEY_CURRENT_USER: loading
 * when no values are present, a save followed by a load, and how empty values are written. Each
 * test starts and ends with the globals reset, so one test's values cannot reach the next.
 * ValueNames reads the key directly, so the tests see what was written, not only what the load
 * reads back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/registry/reg_key.h"
#include "platform/registry/registry.h"
#include "platform/win32/error_codes.h"
#include "support/registry_sandbox.h"
#include "tazu/printserver/RIPSettings.h"

namespace {

// The key the tests open to inspect what SaveRIPSettings wrote.
constexpr const WCHAR* kSectionKey = u"Software\\Kallowind\\Rastelo\\RIP";

class RIPSection : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Resets the path choice to 1; the round-trip test relies on a load leaving it at that value.
    static void Reset()
    {
        RipDpi = 0;
        RipServerName.Empty();
        RipPath.Empty();
        RipPathChoice = 1;
    }

    // The names of the section's values, in the order the hive lists them.
    std::vector<std::u16string> ValueNames()
    {
        CRegKey key;
        std::vector<std::u16string> names;
        // A missing key gives an empty list, not a failure.
        if (key.Open(HKEY_CURRENT_USER, kSectionKey, KEY_READ) != ERROR_SUCCESS)
            return names;
        for (DWORD i = 0;; ++i) {
            WCHAR name[64];
            // Reset on each pass because RegEnumValueW overwrites it with the name's length in
            // characters; a longer name makes the call fail and ends the listing.
            DWORD length = 64;
            if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            // Built from the returned length, which does not count the terminator.
            names.emplace_back(name, length);
        }
        return names;
    }

    RegistrySandbox sandbox_;
};

TEST_F(RIPSection, AnEmptySectionKeepsTheDpiAndEmptiesTheTexts)
{
    // Non-empty values first, so the test can see that the load cleared the texts but left the DPI
    // at 150.
    RipDpi = 150;
    RipServerName = u"OLD";
    RipPath = u"/old";
    LoadRIPSettings();
    EXPECT_EQ(RipDpi, 150);
    EXPECT_TRUE(RipServerName.IsEmpty());
    EXPECT_TRUE(RipPath.IsEmpty());
}

TEST_F(RIPSection, SavedValuesAreReadBackAndThePathChoiceIsNeverStored)
{
    RipDpi = 300;
    RipServerName = u"PRINTSRV";
    RipPath = u"/srv/rip";
    RipPathChoice = 0;
    SaveRIPSettings();
    // Exactly three values: the path choice set to 0 above is not among them.
    EXPECT_EQ(ValueNames(), (std::vector<std::u16string>{u"DPI", u"Dunmerrow", u"Path"}));

    Reset();
    LoadRIPSettings();
    EXPECT_EQ(RipDpi, 300);
    EXPECT_EQ(RipServerName, CString(u"PRINTSRV"));
    EXPECT_EQ(RipPath, CString(u"/srv/rip"));
    // What the dialog chose lasts only while the program runs.
    EXPECT_EQ(RipPathChoice, 1);
}

TEST_F(RIPSection, EmptyTextsAreStoredAsEmpty)
{
    // Saved right after Reset: empty texts are still written as values, and a DPI of 0 is written
    // as 0.
    SaveRIPSettings();
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kSectionKey, KEY_READ), ERROR_SUCCESS);
    // Set beforehand to non-empty and non-zero values, so the checks show that the queries
    // overwrote them.
    std::u16string text = u"x";
    EXPECT_EQ(key.QueryStringValue(u"Dunmerrow", text), ERROR_SUCCESS);
    EXPECT_EQ(text, u"");
    DWORD dpi = 1;
    EXPECT_EQ(key.QueryDWORDValue(u"DPI", dpi), ERROR_SUCCESS);
    EXPECT_EQ(dpi, 0u);
}

} // namespace
