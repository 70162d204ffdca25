/*
 * Tests that the global options load from and save to the General section of a user profile kept
 * in a temporary folder. Before each test the fixture points XDG_CONFIG_HOME at that folder and
 * names the registry key and the application. Afterwards it restores the options and the variable,
 * so no test sees another's profile or options.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/mfc/profile.h"
#include "support/temp_dir.h"
#include "tazu/foundation/Options.h"

namespace {

// The user hive in a temporary folder, and the options put back afterwards.
class OptionsProfile : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = GetOptions().Get();
        const char* home = std::getenv("XDG_CONFIG_HOME");
        if (home)
            savedHome_ = home;
        // Remembers whether the variable existed, so TearDown can unset it instead of leaving it
        // set to a value it never had.
        hadHome_ = home != nullptr;
        ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
        SetRegistryKey(u"Kallowind");
        SetProfileApplication(u"Rastelo");
    }
    void TearDown() override
    {
        GetOptions().Set(saved_);
        if (hadHome_)
            ::setenv("XDG_CONFIG_HOME", savedHome_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    static std::string Text(const WCHAR* entry)
    {
        // The fallback text marks an entry that was never written.
        return GetProfileString(u"General", entry, u"<absent>").ToUtf8();
    }

    TempDir folder_;
    COptions::Values saved_;
    std::string savedHome_;
    bool hadHome_ = false;
};

TEST_F(OptionsProfile, FirstStartAndExit)
{
    GetOptions().Set({true, 1, 2, true});
    // Loading from an empty profile replaces every field with its default, not only the fields
    // found in the profile.
    GetOptions().Load();
    EXPECT_TRUE((GetOptions().Get() == COptions::Values{false, 11.0f, 11.0f, false}));

    GetOptions().Save();
    // The fallback 7 shows that the entry was written, as 0.
    EXPECT_EQ(GetProfileInt(u"General", u"UseMetricUnits", 7), 0u);
    EXPECT_EQ(Text(u"ViewSizeWidth"), "11.0");
    EXPECT_EQ(Text(u"ViewSizeHeight"), "11.0");
    EXPECT_EQ(GetProfileInt(u"General", u"BmpSizeHeader", 7), 0u);
}

TEST_F(OptionsProfile, SavedValuesKeepOneDecimal)
{
    GetOptions().Set({true, 8.25f, -0.25f, true});
    GetOptions().Save();
    EXPECT_EQ(GetProfileInt(u"General", u"UseMetricUnits", 7), 1u);
    // 8.25f is saved as 8.3 and -0.25f as -0.3, with halves rounded away from zero, and reloading
    // gives back the rounded values.
    EXPECT_EQ(Text(u"ViewSizeWidth"), "8.3");
    EXPECT_EQ(Text(u"ViewSizeHeight"), "-0.3");
    EXPECT_EQ(GetProfileInt(u"General", u"BmpSizeHeader", 7), 1u);

    GetOptions().Set({});
    GetOptions().Load();
    EXPECT_TRUE((GetOptions().Get() == COptions::Values{true, 8.3f, -0.3f, true}));
}

TEST_F(OptionsProfile, LoadsWhatTheProfileHolds)
{
    const struct {
        const WCHAR* text;
        float value;
    } cases[] = {
        {u"abc", 0.0f}, {u"", 0.0f}, {u"8.3", 8.3f}, {u" 12.5 inches", 12.5f}, {u"8,5", 8.0f}, {u"1e3", 1000.0f},
        {u"-2", -2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        WriteProfileString(u"General", u"ViewSizeWidth", c.text);
        // Any nonzero number reads as true for the metric flag; entries never written keep their
        // defaults, 11 and false.
        WriteProfileInt(u"General", u"UseMetricUnits", 5);
        GetOptions().Load();
        const COptions::Values v = GetOptions().Get();
        EXPECT_EQ(v.ViewSizeWidth, c.value);
        EXPECT_EQ(v.ViewSizeHeight, 11.0f);
        EXPECT_TRUE(v.UseMetricUnits);
        EXPECT_FALSE(v.BmpSizeHeader);
    }
}

} // namespace
