/*
 * Tests how cut-mark records are read from and written to their stored form, and how they divide a
 * page into segments. Record builds a stored record field by field, Read streams it through an
 * ArchiveMemory into a CutMarks, and Written gives the exact bytes of a Marks so they can be
 * compared. Default units come from the global options, which WithOptions switches for one scope
 * and then puts back. The segment table reads each record and checks each segment's centre, size,
 * closing flag, direction and mark offsets against a page size in the target unit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Almek/Archive.h"
#include "tazu/foundation/CutMarks.h"
#include "tazu/foundation/Options.h"

using oztImage::Units;
using Bytes = std::vector<BYTE>;

namespace {

// One stored position, written as its double and then its flag byte, nine bytes in all, as
// ReadsTheStoredForm spells out.
struct RawPosition {
    double position;
    BYTE flags; // bit 0 cut, bit 1 second
};

// kMark is no flag at all: a position whose cut bit is clear becomes an offset inside a segment,
// not a segment end.
constexpr BYTE kCut = 1, kSecond = 2, kMark = 0;

// The stored form of a cut-mark record.
Bytes Record(BYTE orientation, LONG units, const std::vector<RawPosition>& positions, WORD schema = 0x0100)
{
    ArchiveMemory out(256);
    // Fields go out as a 2-byte schema, the orientation byte, 4-byte units and a 4-byte count, low
    // byte first, so the count sits at offset 2 + 1 + 4 = 7, where HugeCountAllocatesNothingAhead
    // overwrites it.
    out << schema << orientation << units << static_cast<DWORD>(positions.size());
    for (const RawPosition& p : positions)
        out << p.position << p.flags;
    return Bytes(out.Data(), out.Data() + out.Size());
}

// Exceptions from the archive reach the caller, so a record that fails to read leaves the caller
// with no result.
CutMarks Read(const Bytes& bytes)
{
    ArchiveMemory in(bytes.data(), static_cast<DWORD>(bytes.size()));
    CutMarks marks;
    in >> marks;
    return marks;
}

Bytes Written(const CutMarks::Marks& marks)
{
    ArchiveMemory out(64);
    out << marks;
    return Bytes(out.Data(), out.Data() + out.Size());
}

// Runs a test body with the options' metric flag set as given, then puts the
// options back.
class WithOptions {
public:
    // Copies all the option values and changes only the metric flag, so the other options keep
    // their values during the test.
    explicit WithOptions(bool metric) : saved_(GetOptions().Get())
    {
        COptions::Values v = saved_;
        v.UseMetricUnits = metric;
        GetOptions().Set(v);
    }
    // Runs on any exit from the scope, so the next test sees the options as they were.
    ~WithOptions() { GetOptions().Set(saved_); }

private:
    COptions::Values saved_;
};

TEST(CutMarks, DefaultsFollowTheOptionsUnit)
{
    {
        WithOptions inches(false);
        // Made while the inch setting is active, so its unit is inches; orientation 1 is the one
        // that cuts along the width in the segment table.
        const CutMarks marks;
        EXPECT_TRUE(marks.IsEmpty());
        EXPECT_EQ(marks.GetOrientation(), 1);
        EXPECT_EQ(marks.GetUnits(), Units::Inch);
    }
    {
        WithOptions millimetres(true);
        // The same construction with the metric flag on gives millimetres, so the unit is taken
        // from the options when the object is made.
        EXPECT_EQ(CutMarks().GetUnits(), Units::Millimetre);
    }
}

TEST(CutMarks, ReadsTheStoredForm)
{
    const Bytes bytes = {
        0x00, 0x01,                                     // schema
        0x00,                                           // orientation: along the height
        0x05, 0x00, 0x00, 0x00,                         // twips
        0x03, 0x00, 0x00, 0x00,                         // three positions
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F, // 1.5
        0x01,                                           // cut
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x40, // 10
        0x02,                                           // second flag only
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x34, 0x40, // 20
        0xFF,                                           // both, and bits that mean nothing
    };
    const CutMarks marks = Read(bytes);
    EXPECT_FALSE(marks.IsEmpty());
    EXPECT_EQ(marks.GetOrientation(), 0);
    EXPECT_EQ(marks.GetUnits(), Units::Twip);
    const std::vector<CutMarks::Position>& p = marks.GetPositions();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].position, 1.5);
    EXPECT_TRUE(p[0].cut);
    EXPECT_FALSE(p[0].second);
    EXPECT_EQ(p[1].position, 10);
    EXPECT_FALSE(p[1].cut);
    EXPECT_TRUE(p[1].second);
    // 0xFF sets both bits; the six other bits are ignored, not rejected.
    EXPECT_TRUE(p[2].cut);
    EXPECT_TRUE(p[2].second);
    // Record must rebuild these hand-written bytes exactly, 0xFF flags included, which ties the
    // helper used by every other test to this layout.
    EXPECT_EQ(Record(0, 5, {{1.5, kCut}, {10, kSecond}, {20, 0xFF}}), bytes);
}

TEST(CutMarks, SchemaIsCheckedByItsHighByte)
{
    // 0x01FF is accepted because only the high byte, 1, is compared; the low byte can be anything.
    EXPECT_EQ(Read(Record(1, 4, {{5, kCut}}, 0x01FF)).GetPositions().size(), 1u);
    // High bytes 0, 2 and 0xFF are rejected, and the message must name the source file that threw.
    for (WORD schema : {0x0000, 0x0200, 0xFF00}) {
        SCOPED_TRACE(schema);
        const Bytes bytes = Record(0, 5, {{5, kCut}}, schema);
        ArchiveMemory in(bytes.data(), static_cast<DWORD>(bytes.size()));
        CutMarks marks;
        try {
            in >> marks;
            FAIL() << "no exception";
        } catch (const Archive::BadSchema& e) {
            EXPECT_NE(e.Message().find("CutMarks.cpp"), std::string::npos) << e.Message();
        }
        // A rejected schema leaves the target as it was made: still empty and still with
        // orientation 1.
        EXPECT_TRUE(marks.IsEmpty());
        EXPECT_EQ(marks.GetOrientation(), 1);
    }
}

TEST(CutMarks, ShortRecordChangesNothing)
{
    const CutMarks before = Read(Record(0, 5, {{7, kCut}}));
    const Bytes whole = Record(1, 4, {{5, kCut}, {6, kCut}});
    // The whole record is 2 + 1 + 4 + 4 + 2 × 9 = 29 bytes; the cuts fall inside the schema (1),
    // just after the orientation (3), inside the count (10) and before the last flag byte (28).
    for (size_t length : {size_t(1), size_t(3), size_t(10), whole.size() - 1}) {
        SCOPED_TRACE(length);
        ArchiveMemory in(whole.data(), static_cast<DWORD>(length));
        // The target already holds a good record, and each failed read must leave it whole
        // (orientation 0, twips, the single position 7), never a mix of old and new fields.
        CutMarks marks = before;
        EXPECT_THROW(in >> marks, Archive::EndOfFile);
        EXPECT_EQ(marks.GetOrientation(), 0);
        EXPECT_EQ(marks.GetUnits(), Units::Twip);
        ASSERT_EQ(marks.GetPositions().size(), 1u);
        EXPECT_EQ(marks.GetPositions()[0].position, 7);
    }
}

TEST(CutMarks, HugeCountAllocatesNothingAhead)
{
    Bytes bytes = Record(1, 4, {{5, kCut}});
    const DWORD huge = std::numeric_limits<DWORD>::max();
    // Sets the count to 0xFFFFFFFF although only one position follows, so the read must fail with
    // EndOfFile on the missing bytes and not while sizing storage from the count.
    std::memcpy(bytes.data() + 7, &huge, 4);
    ArchiveMemory in(bytes.data(), static_cast<DWORD>(bytes.size()));
    CutMarks marks;
    EXPECT_THROW(in >> marks, Archive::EndOfFile);
    EXPECT_TRUE(marks.IsEmpty());
}

TEST(CutMarks, CopiesShareThePositions)
{
    const CutMarks marks = Read(Record(1, 4, {{5, kCut}, {6, kCut}}));
    const CutMarks copy = marks;
    // Equal addresses show that the copy refers to the same positions vector instead of holding
    // its own.
    EXPECT_EQ(&copy.GetPositions(), &marks.GetPositions());
}

// One expected segment: its centre and size in the target unit, the closing flag it must carry,
// and the offsets of the marks inside it.
struct ExpectedSegment {
    double cx, cy, width, height;
    BYTE closing;
    std::vector<float> offsets;
};

// One row of the table: the record's fields, the target unit and page size, and the segments that
// must come out, in order.
struct SegmentCase {
    const char* name;
    BYTE orientation;
    LONG units;
    std::vector<RawPosition> positions;
    Units target;
    float width, height;
    std::vector<ExpectedSegment> segments;
};

TEST(CutMarksGetSegments, Table)
{
    // Unit code 4 is millimetres and 5 is twips, as the conversion rows show: 63.5 mm is 2.5
    // inches and 1440 twips is one inch; code 9 has no conversion.
    const SegmentCase cases[] = {
        {"no positions: the whole page", 1, 4, {}, Units::Millimetre, 100, 50, {{50, 25, 100, 50, 0, {}}}},
        {"two cuts",
         1, 4, {{30, kCut}, {60, kCut}}, Units::Millimetre, 100, 50,
         {{15, 25, 30, 50, 0, {}}, {45, 25, 30, 50, 0, {}}, {80, 25, 40, 50, 0, {}}}},
        {"a mark inside the first segment",
         1, 4, {{20, kMark}, {50, kCut}}, Units::Millimetre, 100, 50,
         {{25, 25, 50, 50, 0, {20}}, {75, 25, 50, 50, 0, {}}}},
        {"marks are measured from the segment's start",
         1, 4, {{30, kCut}, {45, kMark}, {70, kMark}}, Units::Millimetre, 100, 50,
         {{15, 25, 30, 50, 0, {}}, {65, 25, 70, 50, 0, {15, 40}}}},
        {"a cut at 0 makes no empty segment",
         1, 4, {{0, kCut}, {40, kCut}}, Units::Millimetre, 100, 50,
         {{20, 25, 40, 50, 0, {}}, {70, 25, 60, 50, 0, {}}}},
        {"the second flag goes to the segment the position closes",
         1, 4, {{30, kCut | kSecond}, {60, kCut}}, Units::Millimetre, 100, 50,
         {{15, 25, 30, 50, 1, {}}, {45, 25, 30, 50, 0, {}}, {80, 25, 40, 50, 0, {}}}},
        {"a mark closes nothing, whatever its second flag",
         1, 4, {{20, kMark | kSecond}}, Units::Millimetre, 100, 50, {{50, 25, 100, 50, 0, {20}}}},
        // Positions at or beyond the edge are ignored, their flags included:
        // the last segment ends at the edge and nothing closes it.
        {"positions at and beyond the edge",
         1, 4, {{50, kCut}, {100, kCut | kSecond}, {120, kMark | kSecond}}, Units::Millimetre, 100, 50,
         {{25, 25, 50, 50, 0, {}}, {75, 25, 50, 50, 0, {}}}},
        {"a mark beyond the edge",
         1, 4, {{150, kMark | kSecond}}, Units::Millimetre, 100, 50, {{50, 25, 100, 50, 0, {}}}},
        {"along the height",
         0, 4, {{50, kCut}}, Units::Millimetre, 80, 200,
         {{40, 25, 80, 50, 0, {}}, {40, 125, 80, 150, 0, {}}}},
        {"millimetres cut into inches",
         1, 4, {{63.5, kMark}, {127, kCut}}, Units::Inch, 10, 5,
         {{2.5, 2.5, 5, 5, 0, {2.5f}}, {7.5, 2.5, 5, 5, 0, {}}}},
        {"twips cut into inches",
         1, 5, {{720, kMark}, {1440, kCut}}, Units::Inch, 2, 1,
         {{0.5, 0.5, 1, 1, 0, {0.5f}}, {1.5, 0.5, 1, 1, 0, {}}}},
        {"an unknown unit is used unconverted",
         1, 9, {{4, kCut}}, Units::Inch, 10, 2,
         {{2, 1, 4, 2, 0, {}}, {7, 1, 6, 2, 0, {}}}},
        // A position ending a segment becomes a float; a mark is computed
        // from the double position and stored as a float.
        {"ends are single precision",
         1, 4, {{10.1, kMark}, {33.3, kCut}}, Units::Millimetre, 100, 50,
         {{33.3f * 0.5, 25, 33.3f, 50, 0, {10.1f}}, {33.3f + (100 - 33.3f) * 0.5, 25, 100 - 33.3f, 50, 0, {}}}},
        {"an empty page has no segment", 1, 4, {{5, kCut}}, Units::Millimetre, 0, 50, {}},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case goes through the stored form; for "two cuts", cuts at 30 and 60 on a page 100
        // mm wide give segments 0–30, 30–60 and 60–100, centred at 15, 45 and 80, each with the
        // full height of 50.
        const CutMarks marks = Read(Record(c.orientation, c.units, c.positions));
        const std::vector<CutMarks::Segment> segments = marks.GetSegments(c.target, c.width, c.height);
        ASSERT_EQ(segments.size(), c.segments.size());
        for (size_t i = 0; i < segments.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "segment " << i);
            const CutMarks::Segment& s = segments[i];
            const ExpectedSegment& e = c.segments[i];
            EXPECT_EQ(s.geometry.units, c.target);
            EXPECT_NEAR(s.geometry.cx, e.cx, 1e-9);
            EXPECT_NEAR(s.geometry.cy, e.cy, 1e-9);
            EXPECT_NEAR(s.geometry.width, e.width, 1e-9);
            EXPECT_NEAR(s.geometry.height, e.height, 1e-9);
            EXPECT_EQ(s.geometry.rotation, 0);
            EXPECT_EQ(s.closing, e.closing);
            // Orientation 1 must give direction 1 and orientation 0 direction 2, in every segment.
            EXPECT_EQ(s.marks.direction, c.orientation ? 1 : 2);
            EXPECT_EQ(s.marks.offsets, e.offsets);
        }
    }
}

TEST(CutMarksGetSegments, NonsensePageSizesEnd)
{
    // The cut at -5 lies before the page's start; with an infinite width the call still returns
    // two segments, and a NaN or negative width gives none.
    const CutMarks marks = Read(Record(1, 4, {{-5, kCut}, {10, kMark}, {20, kCut}}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(marks.GetSegments(Units::Millimetre, nan, 10).empty());
    EXPECT_EQ(marks.GetSegments(Units::Millimetre, inf, 10).size(), 2u);
    EXPECT_TRUE(marks.GetSegments(Units::Millimetre, -10, 10).empty());
}

TEST(CutMarksMarks, StoredFormExactly)
{
    CutMarks::Marks marks;
    // A default Marks writes schema 0x0100 low byte first, direction 1 and a count of zero, ten
    // bytes in all.
    EXPECT_EQ(Written(marks), (Bytes{0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    marks.direction = 2;
    marks.offsets = {1.5f, 2.0f};
    EXPECT_EQ(Written(marks), (Bytes{0x00, 0x01,                // schema
                                     0x02, 0x00, 0x00, 0x00,    // direction
                                     0x02, 0x00, 0x00, 0x00,    // count
                                     0x00, 0x00, 0xC0, 0x3F,    // 1.5
                                     0x00, 0x00, 0x00, 0x40})); // 2
}

} // namespace
