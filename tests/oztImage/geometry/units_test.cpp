/*
 * Checks ConvertUnits against a table. Inches, millimetres and twips convert by fixed factors: 1
 * inch is 25.4 mm and 1440 twips. Equal codes, and the listed pairs involving Pixels, Parent,
 * Mapped or a code outside the enum, return the value unchanged. The millimetre-to-twip factor
 * must match its stored literal bit for bit.
 */
#include <gtest/gtest.h>

#include "oztImage/Units.h"

using oztImage::Units;

namespace {

// One table row: converting value from one code to the other should give expected.
struct Conversion {
    double value;
    Units from;
    Units to;
    double expected;
};

TEST(ConvertUnits, Table)
{
    const Conversion cases[] = {
        {1, Units::Inch, Units::Millimetre, 25.4},
        {1, Units::Inch, Units::Twip, 1440},
        {25.4, Units::Millimetre, Units::Inch, 1},
        {1, Units::Millimetre, Units::Twip, 56.69291338582677},
        {1440, Units::Twip, Units::Inch, 1},
        {56.69291338582677, Units::Twip, Units::Millimetre, 1},
        {-2, Units::Inch, Units::Millimetre, -50.8},
        // Equal codes and every pair without a fixed physical size pass through.
        {7.5, Units::Millimetre, Units::Millimetre, 7.5},
        {1, Units::Inch, Units::Pixels, 1},
        {1, Units::Pixels, Units::Inch, 1},
        {0.5, Units::Parent, Units::Millimetre, 0.5},
        {0.5, Units::Twip, Units::Parent, 0.5},
        {3, Units::Mapped, Units::Twip, 3},
        {3, static_cast<Units>(9), Units::Inch, 3},
        {3, Units::Inch, static_cast<Units>(-1), 3},
    };
    for (const Conversion& c : cases) {
        // The codes are cast to int so the trace shows raw numbers, including the out-of-range 9
        // and -1.
        SCOPED_TRACE(testing::Message() << c.value << " from " << static_cast<int>(c.from) << " to "
                                        << static_cast<int>(c.to));
        EXPECT_DOUBLE_EQ(ConvertUnits(c.value, c.from, c.to), c.expected);
    }
}

TEST(ConvertUnits, OneMillimetreIsTheStoredTwipFactorExactly)
{
    // Records were computed with this literal; a recomputed 1440 / 25.4 may
    // differ in the last bit.
    EXPECT_EQ(ConvertUnits(1, Units::Millimetre, Units::Twip), 56.69291338582677);
    // EXPECT_EQ is used rather than EXPECT_DOUBLE_EQ, so both factors must match exactly and not
    // just within four ulps.
    EXPECT_EQ(ConvertUnits(1, Units::Inch, Units::Millimetre), 25.4);
}

} // namespace
