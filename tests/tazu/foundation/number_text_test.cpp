/*
 * Tests the helpers that turn numbers into text and text into numbers: formatting to one decimal
 * and to a whole number, narrowing a double to a float, and lenient parsing of decimal and integer
 * UTF-16 text. Each table row is checked on its own. The last test repeats a format and a parse
 * under a locale with a decimal comma, to show that neither depends on the process locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <string>

#include "support/comma_locale.h"
#include "tazu/foundation/NumberText.h"

namespace {

// Turns a result into UTF-8 so it can be compared with the narrow literals in the tables.
std::string Narrow(const CString& text)
{
    return text.ToUtf8();
}

TEST(FormatOneDecimal, Table)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {11, "11.0"},
        {0, "0.0"},
        {8.25, "8.3"},     // an exact half rounds away from zero
        {-8.25, "-8.3"},
        {0.25, "0.3"},
        {0.75, "0.8"},
        {8.35f, "8.4"},    // the float lies above the half
        {8.35, "8.3"},     // the double lies below it
        {10.98f, "11.0"},
        {0.04, "0.0"},
        {-0.04, "-0.0"},
        {12345678.95f, "12345679.0"},
        {1e20, "100000000000000000000.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Narrow(FormatOneDecimal(c.value)), c.text);
    }
    // Infinity has no digits to round and comes out as the text "inf", with no decimal.
    EXPECT_EQ(Narrow(FormatOneDecimal(std::numeric_limits<double>::infinity())), "inf");
}

TEST(FormatRounded, Table)
{
    // Halves round away from zero here too, and -0.2 gives a plain "0", while FormatOneDecimal
    // keeps the sign of -0.04.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {279.4, "279"}, {279.5, "280"}, {-279.5, "-280"}, {-0.2, "0"}, {0, "0"}, {3e10, "30000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Narrow(FormatRounded(c.value)), c.text);
    }
}

TEST(ToFloat, BeyondTheRangeBecomesInfinity)
{
    EXPECT_EQ(ToFloat(8.25), 8.25f);
    // A double beyond the float range becomes the infinity of its sign, and NaN stays NaN.
    EXPECT_EQ(ToFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ToFloat(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(ToFloat(std::numeric_limits<double>::quiet_NaN())));
}

TEST(ParseDecimal, Table)
{
    // Parsing reads the longest decimal prefix after spaces and a sign: an exponent with no digits
    // is dropped ("2e" gives 2), a comma or letter ends the number ("0x10" stops after the 0), and
    // text with no leading digit gives 0.
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"11", 11},
        {u"8.3", 8.3},
        {u"  -2.5", -2.5},
        {u"+4", 4},
        {u".5", 0.5},
        {u"5.", 5},
        {u"1e3", 1000},
        {u"2e", 2},
        {u"2e+", 2},
        {u"1.5E-1x", 0.15},
        {u"12.5mm", 12.5},
        {u"8,3", 8},       // a decimal comma is not a decimal point
        {u"abc", 0},
        {u"", 0},
        {u"-", 0},
        {u".", 0},
        {u"0x10", 0},      // decimal only
        {u"inf", 0},
        {u"nan", 0},
        {u"\u0661", 0},   // digits of other scripts are not decimal digits here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        EXPECT_DOUBLE_EQ(ParseDecimal(c.text), c.value);
    }
    // Overflow gives infinity and underflow gives 0; neither is reported as an error.
    EXPECT_TRUE(std::isinf(ParseDecimal(u"1e999")));
    EXPECT_EQ(ParseDecimal(u"1e-999"), 0.0);
}

TEST(ParseInteger, Table)
{
    // The integer parse stops at a decimal point (" 12.5" gives 12) and clamps to the int range:
    // 2147483648 and anything longer give 2147483647.
    const struct {
        const char16_t* text;
        int value;
    } cases[] = {
        {u"279", 279},
        {u" 12.5", 12},
        {u"-25", -25},
        {u"+7", 7},
        {u"abc", 0},
        {u"", 0},
        {u"2147483647", 2147483647},
        {u"2147483648", 2147483647},
        {u"99999999999999999999", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"-99999999999999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        EXPECT_EQ(ParseInteger(c.text), c.value);
    }
}

// Qt sets the process locale from the environment; a locale with a decimal
// comma must change neither the texts written nor those read.
TEST(NumberText, IndependentOfTheProcessLocale)
{
    std::string written;
    double read = 0;
    char probe[16];
    {
        ScopedCommaLocale comma;
        if (comma.Name().empty())
            GTEST_SKIP() << "no locale with a decimal comma can be had";
        // The C library formats the probe under the comma locale; checking it after the scope
        // shows the locale really took effect, without which the test would prove nothing.
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        written = Narrow(FormatOneDecimal(8.25));
        read = ParseDecimal(u"8.3");
    }
    ASSERT_STREQ(probe, "0,5") << "the locale has no decimal comma";
    EXPECT_EQ(written, "8.3");
    EXPECT_DOUBLE_EQ(read, 8.3);
}

} // namespace
