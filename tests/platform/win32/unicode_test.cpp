/*
 * Tests the text conversions of unicode.h. ANSI text is treated as Windows-1252 in both
 * directions, with some bytes kept as the same code point. UTF-8 round-trips and turns malformed
 * input into replacement characters. Case-insensitive comparison folds letters beyond ASCII.
 */
#include <gtest/gtest.h>

#include "platform/win32/unicode.h"

TEST(Ansi, MapsWindows1252BothWays)
{
    struct Case {
        unsigned char byte;
        char16_t wide;
    };
    const Case cases[] = {
        {0x41, u'A'}, {0x80, 0x20AC}, {0x92, 0x2019}, {0x9F, 0x0178}, {0x81, 0x0081}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        const std::string narrow(1, static_cast<char>(c.byte));
        EXPECT_EQ(AnsiToWide(narrow), std::u16string(1, c.wide)) << int(c.byte);
        EXPECT_EQ(WideToAnsi(std::u16string(1, c.wide)), narrow) << int(c.byte);
    }
    // A character with no byte in the code page becomes a question mark.
    EXPECT_EQ(WideToAnsi(u"\u4E2D"), "?");
}

TEST(Utf8, RoundTripsAndReplacesMalformedInput)
{
    // Includes a character beyond U+FFFF, so the surrogate pair must survive the round trip.
    const std::u16string text = u"a\u00E9\u20AC\U0001F600";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(Utf8ToWide("\xC3"), u"\uFFFD");           // truncated sequence
    // Each byte of the overlong form becomes its own replacement character.
    EXPECT_EQ(Utf8ToWide("\xC0\xAF"), u"\uFFFD\uFFFD"); // overlong
    // An encoded surrogate is rejected without swallowing the byte after it.
    EXPECT_EQ(Utf8ToWide("\xED\xA0\x80x").back(), u'x');
    EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(CaseInsensitive, FoldsBeyondAscii)
{
    EXPECT_EQ(CompareNoCase(u"Software\\Kallowind", u"SOFTWARE\\kallowind"), 0);
    EXPECT_EQ(CompareNoCase(u"\u00C9t\u00E9", u"\u00E9T\u00C9"), 0);
    // Ordering follows the folded text, and a string that is a prefix of another sorts first.
    EXPECT_LT(CompareNoCase(u"abc", u"ABD"), 0);
    EXPECT_GT(CompareNoCase(u"abcd", u"ABC"), 0);
    EXPECT_FALSE(EqualsNoCase(u"ab", u"abc"));
}
