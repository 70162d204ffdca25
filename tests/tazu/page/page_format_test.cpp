// The "@" codes of captions and names, with the page's file, pack and
// corrections, at a fixed local time and in a locale of another language.
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "TestPage.h"
#include "support/comma_locale.h"
#include "tazu/page/PageFormat.h"

namespace {

std::tm LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

struct Case {
    const char16_t* format;
    const char16_t* expected;
};

// A page found as /hot/in/summer(2).jpg, printed through a pack, with
// corrections; 5 March 2024, 09:04:07.
const Case kCases[] = {
    {u"no codes at all", u"no codes at all"},
    {u"@F", u"/hot/in/summer(2).jpg"},
    {u"@f", u"summer(2).jpg"},
    {u"@D", u"5-Mar-24"},
    {u"@T", u"09:04:07"},
    {u"@F @D @T", u"/hot/in/summer(2).jpg 5-Mar-24 09:04:07"},
    {u"Order: @!", u"Order: Smith 17"},
    {u"@p", u"2-up \u00BD"},
    {u"@c", u"I+5/C0/R-3/G0/B+2"},
    {u"@@", u"@"},
    {u"@@F", u"@F"},
    {u"50%@@@c", u"50%@I+5/C0/R-3/G0/B+2"},
    {u"ends@", u"ends"},
    {u"@", u""},
    // Not codes: other letters, and the other case of the codes.
    {u"[@x@d@t@P@C@!]", u"[Smith 17]"},
    {u"\u00E9t\u00E9 @f", u"\u00E9t\u00E9 summer(2).jpg"},
};

class PageFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(corrections.Set(-3, 0, 2, 5, 0, 7));
        page.SetCorrections(corrections);
        page.pack = CPacks::CPack::SameSize(3, 2);
        page.pack.description = CString(u"2-up \u00BD");
    }

    void ExpectTable()
    {
        for (const Case& c : kCases)
            EXPECT_EQ(FormatPageText(page, c.format, u"Smith 17", time).str(), c.expected)
                << CString(c.format).ToUtf8();
    }

    General corrections;
    TestPage page{FileFoundAt(u"/hot/in/summer(2).jpg")};
    std::tm time = LocalTime(2024, 3, 5, 9, 4, 7);
};

TEST_F(PageFormatTest, EveryCode) { ExpectTable(); }

// Names and captions do not change with the machine they are printed on.
TEST_F(PageFormatTest, TheSameInALocaleOfAnotherLanguage)
{
    ScopedCommaLocale locale;
    if (locale.Name().empty())
        GTEST_SKIP() << "no locale with a decimal comma can be had";
    char month[16];
    std::strftime(month, sizeof month, "%b", &time);
    EXPECT_NE(std::string(month), "Mar") << "the locale names months in its language";
    ExpectTable();
}

TEST_F(PageFormatTest, DatesAndTimes)
{
    const struct {
        std::tm time;
        const char16_t* expected;
    } cases[] = {
        {LocalTime(2009, 12, 25, 23, 59, 58), u"25-Dec-09 23:59:58"},
        {LocalTime(2000, 1, 1, 0, 0, 0), u"1-Jan-00 00:00:00"},
        {LocalTime(2031, 7, 9, 12, 30, 5), u"9-Jul-31 12:30:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPageText(page, u"@D @T", u"", c.time).str(), c.expected);
}

TEST_F(PageFormatTest, APageWithoutPackFileOrCorrections)
{
    TestPage bare{nullptr};
    EXPECT_EQ(FormatPageText(bare, u"[@p][@F][@f][@c]", u"", time).str(), u"[][][][I0/C0/R0/G0/B0]");
}

// The page's own expansion takes the present time once for the whole text.
TEST_F(PageFormatTest, FormatTextUsesThePresentLocalTime)
{
    const auto expected = [&](std::time_t when) {
        std::tm local{};
        localtime_r(&when, &local);
        return FormatPageText(page, u"@D @T @f", u"", local).str();
    };
    const std::time_t before = std::time(nullptr);
    const std::u16string text = page.FormatText(u"@D @T @f", u"").str();
    const std::time_t after = std::time(nullptr);
    EXPECT_TRUE(text == expected(before) || text == expected(after)) << CString(text).ToUtf8();
}

} // namespace
