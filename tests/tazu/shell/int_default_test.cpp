/*
 * Checks DDX_IntDefault on QLineEdit fields in both directions. Called with true, it reads the
 * field's text into the int and falls back to the given default when the text is not a whole
 * number. Called with false, it writes the int into the field as decimal text. The reading cases
 * fix exactly which texts count as whole numbers.
 */
#include <climits>
#include <optional>
#include <string>

#include <QLineEdit>
#include <gtest/gtest.h>

#include "tazu/shell/IntDefault.h"
#include "tazu/shell/UpDownEdit.h"

namespace {

// Blanks and tabs around the number are skipped and one sign is allowed. A signed zero, inner
// blanks, hex, decimals, trailing letters and any value outside int all give the default.
TEST(IntDefault, SavingTakesWholeNumbersElseTheDefault)
{
    constexpr int kDefault = 100;
    const struct {
        const char16_t* text;
        int expected;
    } cases[] = {
        {u" 42 ", 42},
        {u"-7", -7},
        {u"+7", 7},
        {u"0", 0},
        {u"00", 0},
        {u"\t5\t", 5},
        {u"2147483647", INT_MAX},
        {u"-2147483648", INT_MIN},
        {u"", kDefault},
        {u"   ", kDefault},
        {u"abc", kDefault},
        {u"-0", kDefault},
        {u"+0", kDefault},
        {u"12a", kDefault},
        {u"0x10", kDefault},
        {u"- 5", kDefault},
        {u"5 5", kDefault},
        {u"1.5", kDefault},
        // Beyond int: the default, never the low bits of a wider number.
        {u"2147483648", kDefault},
        {u"-2147483649", kDefault},
        {u"4294967338", kDefault}, // 2^32 + 42
        {u"99999999999999999999999999", kDefault},
    };
    QLineEdit field;
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        field.setText(text);
        // It starts at -1, which no case expects, so each check proves that the call wrote its
        // result.
        int value = -1;
        DDX_IntDefault(true, &field, value, kDefault);
        EXPECT_EQ(value, c.expected);
    }
}

TEST(IntDefault, OnlyTheFirst31CharactersAreRead)
{
    QLineEdit field;
    // The '7' and 30 blanks make thirty-one characters. The 'x' is the thirty-second and is never
    // seen, so 7 is read.
    field.setText(QStringLiteral("7") + QString(30, QLatin1Char(' ')) + QStringLiteral("x"));
    int value = 0;
    DDX_IntDefault(true, &field, value, 1);
    EXPECT_EQ(value, 7);
    // Here the '7' is the thirty-second character, so only blanks are read and the default 1
    // results.
    field.setText(QString(31, QLatin1Char(' ')) + QStringLiteral("7"));
    DDX_IntDefault(true, &field, value, 1);
    EXPECT_EQ(value, 1);
}

TEST(IntDefault, LoadingWritesTheDecimalTextThatTheFieldNormalises)
{
    QLineEdit plain;
    // A field whose range goes below zero shows positive values with a plus sign, and reading "+5"
    // back still gives 5.
    CUpDownEdit signedField(-40, 40, 1);
    CUpDownEdit percent(15, 500, 1);
    const struct {
        QLineEdit* field;
        int value;
        const char* shown;
    } cases[] = {
        {&plain, 5, "5"},      {&plain, -12, "-12"},     {&signedField, 5, "+5"},
        {&signedField, 0, "0"}, {&percent, 700, "700"}, // not clamped until the field is left
    };
    for (const auto& c : cases) {
        int value = c.value;
        DDX_IntDefault(false, c.field, value, 0);
        EXPECT_EQ(c.field->text().toStdString(), c.shown);
        int back = 0;
        // Each written text is read back with a default that no case uses, so a text that failed
        // to parse would show up as 99.
        DDX_IntDefault(true, c.field, back, 99);
        EXPECT_EQ(back, c.value) << c.shown;
    }
}

} // namespace
