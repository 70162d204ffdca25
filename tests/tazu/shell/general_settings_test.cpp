/*
 * Checks how LoadGeneralSettings and SaveGeneralSettings move the single global GeneralSettings
 * record, reached by reference through GetGeneralSettings, to and from the General key under
 * HKEY_CURRENT_USER. The fixture resets that global before and after each test and opens the key
 * inside a registry sandbox. Its helpers write a DWORD or string value, or read one back as
 * std::nullopt when the query does not succeed. Each test loads from whatever the key holds,
 * inspects the global, then saves and reads the raw values. The cases are first-run defaults,
 * range clamping of the two choices, flag normalisation, absent values and the recent folders
 * Path1 to Path10.
 */
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "support/registry_sandbox.h"
#include "tazu/shell/GeneralSettings.h"

namespace {

class GeneralSection : public testing::Test {
protected:
    void SetUp() override
    {
        // Load keeps any field whose value is absent, so without this reset a record left by an
        // earlier test would leak into this one.
        GetGeneralSettings() = GeneralSettings{};
        // sandbox_ is declared before key_, so the sandbox is in place before the key is created,
        // and the key is destroyed before the sandbox goes.
        ASSERT_EQ(key_.Create(HKEY_CURRENT_USER, u"Software\\Kallowind\\Rastelo\\General"), ERROR_SUCCESS);
    }
    void TearDown() override { GetGeneralSettings() = GeneralSettings{}; }

    void PutNumber(const char16_t* name, DWORD value) { ASSERT_EQ(key_.SetDWORDValue(name, value), ERROR_SUCCESS); }
    void PutText(const char16_t* name, const char16_t* value)
    {
        ASSERT_EQ(key_.SetStringValue(name, value), ERROR_SUCCESS);
    }
    std::optional<DWORD> Number(const char16_t* name)
    {
        DWORD value = 0;
        // Any result other than ERROR_SUCCESS, such as a missing value, reads as nullopt.
        return key_.QueryDWORDValue(name, value) == ERROR_SUCCESS ? std::optional<DWORD>(value) : std::nullopt;
    }
    std::optional<std::u16string> Text(const char16_t* name)
    {
        std::u16string value;
        return key_.QueryStringValue(name, value) == ERROR_SUCCESS ? std::optional(value) : std::nullopt;
    }

    RegistrySandbox sandbox_;
    CRegKey key_;
};

TEST_F(GeneralSection, FirstRunWritesTheDefaults)
{
    LoadGeneralSettings();
    // Saving straight after loading an empty key writes every default, so the reads below see the
    // defaults as stored values.
    SaveGeneralSettings();
    EXPECT_EQ(Text(u"LastDirectory"), u"");
    EXPECT_EQ(Number(u"FilesSortBy"), 1u);
    EXPECT_EQ(Number(u"FilesSortNumerically"), 0u);
    EXPECT_EQ(Number(u"FilesSortReverse"), 0u);
    EXPECT_EQ(Number(u"FilesAfterAction"), 0u);
    EXPECT_EQ(Number(u"PrintedToList"), 1u);
    EXPECT_EQ(Number(u"PrintedMayReprint"), 1u);
    // Empty recent folders are not written, so neither the first nor the last Path value exists.
    for (const char16_t* path : {u"Path1", u"Path10"})
        EXPECT_EQ(Text(path), std::nullopt);
}

TEST_F(GeneralSection, ChoicesAreBroughtIntoRange)
{
    const struct {
        bool sortBy; // FilesSortBy, else FilesAfterAction
        DWORD stored;
        int loaded;
    } cases[] = {
        {true, 2, 2},
        {true, 3, 0},
        {true, 5, 0},
        {true, 0xFFFFFFFF, 0}, // -1, out of range as unsigned
        {false, 3, 3},
        {false, 4, 3},
        {false, 7, 3},
        {false, 0x80000000, 3},
    };
    // Each stored value goes through load and save. FilesSortBy outside 0 to 2 comes back as 0,
    // while FilesAfterAction above 3 is clamped to 3. For example, 0xFFFFFFFF gives 0 and
    // 0x80000000 gives 3.
    for (const auto& c : cases) {
        const char16_t* name = c.sortBy ? u"FilesSortBy" : u"FilesAfterAction";
        SCOPED_TRACE(testing::Message() << (c.sortBy ? "FilesSortBy = " : "FilesAfterAction = ") << c.stored);
        // The reset makes the loaded value come only from the registry and not from the previous
        // case's result.
        GetGeneralSettings() = GeneralSettings{};
        PutNumber(name, c.stored);
        LoadGeneralSettings();
        const GeneralSettings& s = GetGeneralSettings();
        EXPECT_EQ(c.sortBy ? s.FilesSortBy : s.FilesAfterAction, c.loaded);
        SaveGeneralSettings();
        // Saving writes the corrected value back, so the key no longer holds the out-of-range one.
        EXPECT_EQ(Number(name), static_cast<DWORD>(c.loaded));
    }
}

// Any non-zero DWORD, here 5, loads as true, and saving normalises it to 1.
TEST_F(GeneralSection, FlagsAreAnyNonZeroValueAndSavedAsOneOrZero)
{
    PutNumber(u"FilesSortNumerically", 5);
    PutNumber(u"FilesSortReverse", 0);
    PutNumber(u"PrintedToList", 0);
    // PrintedMayReprint missing: it keeps its default, 1.
    LoadGeneralSettings();
    const GeneralSettings& s = GetGeneralSettings();
    EXPECT_TRUE(s.FilesSortNumerically);
    EXPECT_FALSE(s.FilesSortReverse);
    EXPECT_FALSE(s.PrintedToList);
    EXPECT_TRUE(s.PrintedMayReprint);
    SaveGeneralSettings();
    EXPECT_EQ(Number(u"FilesSortNumerically"), 1u);
    EXPECT_EQ(Number(u"PrintedToList"), 0u);
    EXPECT_EQ(Number(u"PrintedMayReprint"), 1u);
}

// The key holds nothing here, so loading must leave every value set in memory as it was.
TEST_F(GeneralSection, MissingValuesKeepTheCurrentOnes)
{
    GeneralSettings& s = GetGeneralSettings();
    s.FilesSortBy = 2;
    s.FilesAfterAction = 1;
    s.PrintedToList = false;
    LoadGeneralSettings();
    EXPECT_EQ(s.FilesSortBy, 2);
    EXPECT_EQ(s.FilesAfterAction, 1);
    EXPECT_FALSE(s.PrintedToList);
}

// PathN maps to RecentFolders[N-1]. Saving deletes the value of any empty entry and rewrites the
// others, non-ASCII text included.
TEST_F(GeneralSection, EmptyRecentFoldersAreRemovedOthersKept)
{
    PutText(u"LastDirectory", u"/srv/jobs");
    PutText(u"Path1", u"/srv/jobs/a");
    PutText(u"Path4", u"");
    PutText(u"Path5", u"/srv/jobs/\u00E9t\u00E9");
    PutText(u"Path10", u"/srv/last");
    LoadGeneralSettings();
    const GeneralSettings& s = GetGeneralSettings();
    EXPECT_EQ(s.LastDirectory, CString(u"/srv/jobs"));
    EXPECT_EQ(s.RecentFolders[0], CString(u"/srv/jobs/a"));
    EXPECT_EQ(s.RecentFolders[4], CString(u"/srv/jobs/\u00E9t\u00E9"));
    EXPECT_EQ(s.RecentFolders[9], CString(u"/srv/last"));

    SaveGeneralSettings();
    EXPECT_EQ(Text(u"LastDirectory"), u"/srv/jobs");
    EXPECT_EQ(Text(u"Path1"), u"/srv/jobs/a");
    EXPECT_EQ(Text(u"Path4"), std::nullopt);
    EXPECT_EQ(Text(u"Path5"), u"/srv/jobs/\u00E9t\u00E9");
    EXPECT_EQ(Text(u"Path10"), u"/srv/last");

    // A folder cleared during the run is removed at exit.
    GetGeneralSettings().RecentFolders[0].Empty();
    // Saving an entry emptied in memory deletes its value from the key.
    SaveGeneralSettings();
    EXPECT_EQ(Text(u"Path1"), std::nullopt);
}

} // namespace
