// The records as bytes: each field where clients built elsewhere read it,
// little-endian, and the caller's bytes carried through a copy.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "oztImage/ImageRecords.h"

namespace {

// Copies the record's whole object representation, padding included, so the tests can read raw
// bytes at fixed offsets, as a client compiled elsewhere would.
template <class Record>
std::vector<BYTE> BytesOf(const Record& r)
{
    std::vector<BYTE> b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

// Builds the 64-bit pattern from byte at+7 down to byte at, which makes b[at] the least
// significant byte. The bytes are therefore read as little-endian whatever the host's order;
// memcpy then reinterprets the bits as a double.
double DoubleAt(const std::vector<BYTE>& b, std::size_t at)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | b[at + i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Little-endian 32-bit read. The top byte is widened to uint32 before the shift, because an int
// shifted left by 24 overflows for bytes of 0x80 and up, such as the top byte of -2147483648.
std::int32_t Int32At(const std::vector<BYTE>& b, std::size_t at)
{
    return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24));
}

// A Geometry occupies 48 bytes: a 32-bit units code, four bytes that must read zero, then cx, cy,
// width, height and rotation as doubles at 8, 16, 24, 32 and 40.
void ExpectGeometryAt(const std::vector<BYTE>& b, std::size_t at, const oztImage::Geometry& g)
{
    EXPECT_EQ(Int32At(b, at), static_cast<std::int32_t>(g.units));
    EXPECT_EQ(Int32At(b, at + 4), 0) << "padding";
    EXPECT_EQ(DoubleAt(b, at + 8), g.cx);
    EXPECT_EQ(DoubleAt(b, at + 16), g.cy);
    EXPECT_EQ(DoubleAt(b, at + 24), g.width);
    EXPECT_EQ(DoubleAt(b, at + 32), g.height);
    EXPECT_EQ(DoubleAt(b, at + 40), g.rotation);
}

} // namespace

TEST(RecordLayout, DrawContextFieldsSitAtTheirOffsets)
{
    ImageDrawContext c;
    c.originX = 1.5;
    c.originY = -2.25;
    c.deviceOriginX = 640;
    c.deviceOriginY = 480.5;
    c.units = oztImage::Units::Millimetre;
    c.unitsPerPixelX = 0.0846;
    c.unitsPerPixelY = 0.0847;
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit in an int
    // literal; it checks that the sign bit survives at offset 196.
    c.deviceRect = {-10, 20, 3000, -2147483647 - 1};
    std::memset(c.callerData0, 0x11, sizeof c.callerData0);
    std::memset(c.callerData4, 0x44, sizeof c.callerData4);

    // The bytes are read from a copy, so the caller areas filled by memset must be carried through
    // copying as well.
    const ImageDrawContext copy = c;
    const std::vector<BYTE> b = BytesOf(copy);
    // 208 bytes in all: callerData0 spans bytes 0 to 71 and callerData4 bytes 200 to 207, and both
    // are checked at each end below.
    ASSERT_EQ(b.size(), 208u);
    EXPECT_EQ(DoubleAt(b, 72), 1.5);
    EXPECT_EQ(DoubleAt(b, 80), -2.25);
    EXPECT_EQ(DoubleAt(b, 104), 640);
    EXPECT_EQ(DoubleAt(b, 112), 480.5);
    // Units::Millimetre is expected to be stored as the code 4.
    EXPECT_EQ(Int32At(b, 128), 4);
    EXPECT_EQ(DoubleAt(b, 136), 0.0846);
    EXPECT_EQ(DoubleAt(b, 144), 0.0847);
    EXPECT_EQ(Int32At(b, 184), -10);
    EXPECT_EQ(Int32At(b, 188), 20);
    EXPECT_EQ(Int32At(b, 192), 3000);
    EXPECT_EQ(Int32At(b, 196), -2147483647 - 1);
    EXPECT_EQ(b[0], 0x11);
    EXPECT_EQ(b[71], 0x11);
    EXPECT_EQ(b[200], 0x44);
    EXPECT_EQ(b[207], 0x44);
}

TEST(RecordLayout, ClipFrameHoldsItsGeometriesInPlace)
{
    ImageClipFrame f;
    f.kind = oztImage::kClipIntersection;
    f.geometry = oztImage::Geometry(oztImage::Units::Inch, 1, 2, 3, 4, 0.25);
    f.count = 8;
    for (int i = 0; i < 8; ++i)
        f.geometries[i] = oztImage::Geometry(oztImage::Units::Twip, i, 10 + i, 20 + i, 30 + i, i * 0.125);

    const std::vector<BYTE> b = BytesOf(f);
    // 448 = 8 (kind and padding) + 48 (geometry) + 8 (count and padding) + 8 × 48 for the
    // geometries, which start at byte 64.
    ASSERT_EQ(b.size(), 448u);
    EXPECT_EQ(Int32At(b, 0), 2);
    EXPECT_EQ(Int32At(b, 4), 0) << "padding";
    ExpectGeometryAt(b, 8, f.geometry);
    // count is a 16-bit field: 8 is stored as low byte 0x08 and high byte 0x00, followed by six
    // padding bytes that must read zero.
    EXPECT_EQ(b[56], 8);
    EXPECT_EQ(b[57], 0);
    for (std::size_t i = 58; i < 64; ++i)
        EXPECT_EQ(b[i], 0) << "padding at " << i;
    for (int i = 0; i < 8; ++i)
        ExpectGeometryAt(b, 64 + 48 * static_cast<std::size_t>(i), f.geometries[i]);
}

TEST(RecordLayout, FramesDefaultToTheParentsCentre)
{
    const oztImage::ParentFrame parent;
    const std::vector<BYTE> p = BytesOf(parent);
    ASSERT_EQ(p.size(), 32u);
    // Units::Parent is stored as 2; a default ParentFrame is 1 x 1 with no rotation, and a default
    // Point sits at (0.5, 0.5).
    EXPECT_EQ(Int32At(p, 0), 2);
    EXPECT_EQ(DoubleAt(p, 8), 1.0);
    EXPECT_EQ(DoubleAt(p, 16), 1.0);
    EXPECT_EQ(DoubleAt(p, 24), 0.0);

    const oztImage::Point child;
    const std::vector<BYTE> c = BytesOf(child);
    ASSERT_EQ(c.size(), 24u);
    EXPECT_EQ(Int32At(c, 0), 2);
    EXPECT_EQ(DoubleAt(c, 8), 0.5);
    EXPECT_EQ(DoubleAt(c, 16), 0.5);
}
