/*
 * Pins the stored byte form of a Geometry. ToRaw must write exactly kExpected. FromRaw must read
 * it back while ignoring the padding after the units code. A units code outside the enum must
 * survive the round trip, and a Geometry's own memory must already hold the record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "oztImage/GeometryRaw.h"

using oztImage::Geometry;
using oztImage::Units;

namespace {

const oztImage::GeometryRaw kExpected = {
    0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // units 3, zero padding
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,   // 1.5
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,   // -2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x40,   // 10
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x34, 0x40,   // 20
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x3F,   // 0.25
};

TEST(GeometryRaw, ExactBytes)
{
    const Geometry g(Units::Inch, 1.5, -2, 10, 20, 0.25);
    EXPECT_EQ(oztImage::ToRaw(g), kExpected);
}

TEST(GeometryRaw, PaddingIsIgnoredOnReadAndZeroOnWrite)
{
    oztImage::GeometryRaw dirty = kExpected;
    // Bytes 4 to 7 lie between the units code and the first double. Filling them with 0xAA checks
    // that FromRaw drops them and that ToRaw writes zeros there again.
    dirty[4] = dirty[5] = dirty[6] = dirty[7] = 0xAA;
    const Geometry g = oztImage::FromRaw(dirty);
    EXPECT_EQ(g.units, Units::Inch);
    EXPECT_EQ(g.cx, 1.5);
    EXPECT_EQ(g.cy, -2);
    EXPECT_EQ(g.width, 10);
    EXPECT_EQ(g.height, 20);
    EXPECT_EQ(g.rotation, 0.25);
    EXPECT_EQ(g.padding, 0u);
    EXPECT_EQ(oztImage::ToRaw(g), kExpected);
}

TEST(GeometryRaw, UnknownUnitsCodeSurvives)
{
    const Geometry g(static_cast<Units>(-7), 0, 0, 0, 0);
    const oztImage::GeometryRaw raw = oztImage::ToRaw(g);
    // -7 is stored as a little-endian 32-bit signed value, so its lowest byte is 0xF9 and its
    // highest is 0xFF.
    EXPECT_EQ(raw[0], 0xF9);
    EXPECT_EQ(raw[3], 0xFF);
    EXPECT_EQ(oztImage::FromRaw(raw).units, g.units);
}

TEST(GeometryRaw, RecordInMemoryIsTheStoredForm)
{
    // Geometries pass by pointer between the deliverables: the bytes of the
    // record, padding included, must be the stored form.
    const Geometry g(Units::Inch, 1.5, -2, 10, 20, 0.25);
    // Copying first means the zero padding has to survive a copy, not only construction.
    const Geometry copy = g;
    std::vector<unsigned char> bytes(sizeof copy);
    std::memcpy(bytes.data(), &copy, sizeof copy);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), kExpected.begin()));
}

} // namespace
