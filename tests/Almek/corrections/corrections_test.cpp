/*
 * Exercises the archive records and lookup tables of General's six correction values, and the
 * archive records of CropScale and SharpenValues. Written and ReadInto push a value through an
 * in-memory archive, so each test compares exact bytes or round-trips them. TableOf unpacks the
 * 256-by-4 byte SAFEARRAY from GetLUTValues into per-channel vectors, and Gamma builds the curves
 * they are compared with. Most refused reads are also checked to leave their target unchanged.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Almek/Archive.h"
#include "Almek/CropScale.h"
#include "Almek/General.h"
#include "Almek/LUT.h"
#include "Almek/SharpenValues.h"
#include "platform/com/safearray.h"
#include "support/record_bytes.h"

namespace {

using Bytes = std::vector<BYTE>;

using test_support::Record;

// Copies out exactly Size() bytes, so comparisons see the record and nothing past it.
template <class T>
Bytes Written(const T& value)
{
    ArchiveMemory out(64);
    out << value;
    return Bytes(out.Data(), out.Data() + out.Size());
}

// Exceptions from the read reach the caller, which is how tests observe BadSchema and EndOfFile.
template <class T>
void ReadInto(const Bytes& bytes, T& value)
{
    ArchiveMemory in(bytes.data(), static_cast<DWORD>(bytes.size()));
    in >> value;
}

// Set is checked here so an out-of-range argument fails the test at once instead of quietly
// yielding an unset General.
General Make(int red, int green, int blue, int intensity, int contrast, int sixth)
{
    General g;
    EXPECT_TRUE(g.Set(red, green, blue, intensity, contrast, sixth));
    return g;
}

// ---- The correction table ----

struct Table {
    std::vector<BYTE> master, red, green, blue;
};

// The array is indexed level first, then channel: levels 0..255 by channels 0..3, read as master,
// red, green, blue in that order. Each dimension's bounds are checked before any element is read.
Table TableOf(const General& general)
{
    LUTValues values;
    general.GetLUTValues(values);
    EXPECT_EQ(values.vt, VT_ARRAY | VT_UI1);
    SAFEARRAY* array = values.parray;
    EXPECT_EQ(SafeArrayGetDim(array), 2u);
    LONG low = -1, high = -1;
    SafeArrayGetLBound(array, 1, &low);
    SafeArrayGetUBound(array, 1, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 255);
    SafeArrayGetLBound(array, 2, &low);
    SafeArrayGetUBound(array, 2, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 3);
    Table table;
    std::vector<BYTE>* channels[4] = {&table.master, &table.red, &table.green, &table.blue};
    for (LONG c = 0; c < 4; ++c)
        for (LONG i = 0; i < 256; ++i) {
            const LONG index[2] = {i, c};
            BYTE b = 0;
            EXPECT_EQ(SafeArrayGetElement(array, index, &b), S_OK);
            channels[c]->push_back(b);
        }
    return table;
}

// The curve t^(1/g) over levels 0..255, rounded.
std::vector<BYTE> Gamma(double g)
{
    std::vector<BYTE> curve;
    for (int i = 0; i < 256; ++i)
        curve.push_back(static_cast<BYTE>(std::lround(std::pow(i / 255.0, 1 / g) * 255)));
    return curve;
}

std::vector<BYTE> Identity() { return Gamma(1.0); }

} // namespace

TEST(GeneralSet, AcceptsOnlyValuesInTheirRanges)
{
    struct Case {
        int values[6];
        bool accepted;
    };
    // These cases prove balance and intensity span -40..40, contrast -20..20 and the sixth
    // -20..40. A refused call leaves every field as it was.
    const Case cases[] = {
        {{-40, -40, -40, -40, -20, -20}, true},
        {{40, 40, 40, 40, 20, 40}, true},
        {{41, 0, 0, 0, 0, 0}, false},
        {{0, -41, 0, 0, 0, 0}, false},
        {{0, 0, 41, 0, 0, 0}, false},
        {{0, 0, 0, -41, 0, 0}, false},
        {{0, 0, 0, 0, 21, 0}, false},
        {{0, 0, 0, 0, -21, 0}, false},
        {{0, 0, 0, 0, 0, 41}, false},
        {{0, 0, 0, 0, 0, -21}, false},
    };
    for (const Case& c : cases) {
        General g = Make(1, 2, 3, 4, 5, 6);
        const General before = g;
        const int* v = c.values;
        EXPECT_EQ(g.Set(v[0], v[1], v[2], v[3], v[4], v[5]), c.accepted) << v[0] << v[1] << v[2] << v[3] << v[4] << v[5];
        if (c.accepted)
            EXPECT_EQ(g.Red(), v[0]);
        else
            EXPECT_EQ(g, before);
    }
}

TEST(GeneralArchive, WritesTheStoredFloats)
{
    struct Case {
        General general;
        Bytes bytes;
    };
    // A balance or intensity v is stored as 1 + v/20 above zero and 1 + v/80 below (40 → 3, -20 →
    // 0.75), while contrast and sixth become v/50 (20 → 0.4). In these cases schema 0x0200 with a
    // sixth float appears only when the sixth value is nonzero.
    const Case cases[] = {
        {General(), Record().Word(0x0100).Float(1).Float(1).Float(1).Float(1).Float(0).bytes},
        {Make(-40, 40, 0, 20, 20, 0), Record().Word(0x0100).Float(0.5f).Float(3).Float(1).Float(2).Float(0.4f).bytes},
        {Make(-20, 10, 0, 0, -20, 0), Record().Word(0x0100).Float(0.75f).Float(1.5f).Float(1).Float(1).Float(-0.4f).bytes},
        {Make(0, 0, 0, 0, 0, 40), Record().Word(0x0200).Float(1).Float(1).Float(1).Float(1).Float(0).Float(0.8f).bytes},
        {Make(0, 0, 0, 0, 0, -20), Record().Word(0x0200).Float(1).Float(1).Float(1).Float(1).Float(0).Float(-0.4f).bytes},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.general), c.bytes);
        // A five-value record keeps the sixth value the target held.
        General back = Make(7, 7, 7, 7, 7, 0);
        ReadInto(c.bytes, back);
        // The target's sixth is 0, matching every case here, so equality holds whether the record
        // carries five values or six.
        EXPECT_EQ(back, c.general);
    }
    // A two-byte schema word plus five four-byte floats make 22.
    EXPECT_EQ(Written(General()).size(), 22u);
}

TEST(GeneralArchive, EveryValueOfEveryFieldSurvivesARoundTrip)
{
    for (int field = 0; field < 6; ++field) {
        // Fields 0 to 2 are the three balances. The base sixth value of 1 is nonzero, so these
        // records use schema 0x0200 except when field 5 itself is 0.
        const General::Range range = field < 3 ? General::kBalanceRange
                                     : field == 3 ? General::kIntensityRange
                                     : field == 4 ? General::kContrastRange
                                                  : General::kSixthRange;
        for (int v = range.low; v <= range.high; ++v) {
            int values[6] = {3, -3, 5, -5, 2, 1};
            values[field] = v;
            const General g = Make(values[0], values[1], values[2], values[3], values[4], values[5]);
            General back;
            ReadInto(Written(g), back);
            ASSERT_EQ(back, g) << "field " << field << " value " << v;
        }
    }
}

TEST(GeneralArchive, FiveValueRecordKeepsTheSixth)
{
    General g = Make(0, 0, 0, 0, 0, 33);
    // A minor version of 0xFF is still read as schema 1. The float 1.5 converts back to red 10,
    // and the absent sixth stays 33.
    ReadInto(Record().Word(0x01FF).Float(1.5f).Float(1).Float(1).Float(1).Float(0).bytes, g);
    EXPECT_EQ(g, Make(10, 0, 0, 0, 0, 33));
}

TEST(GeneralArchive, RejectsValuesThatAreNotInRange)
{
    // Non-finite and out-of-range floats are refused as BadSchema. For example, 3.05 is balance 41
    // (1 + 41/20) and 0.4875 is balance -41 (1 - 41/80). Each failed read must leave all six
    // values untouched.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float floats[6];
    };
    // Six floats after schema 0x0200; the one under test replaces a neutral value.
    const Case cases[] = {
        {"NaN balance", {nan, 1, 1, 1, 0, 0}},
        {"infinite intensity", {1, 1, 1, inf, 0, 0}},
        {"negative infinite contrast", {1, 1, 1, 1, -inf, 0}},
        {"NaN sixth", {1, 1, 1, 1, 0, nan}},
        {"balance 41", {3.05f, 1, 1, 1, 0, 0}},
        {"balance -41", {1, 1, 0.4875f, 1, 0, 0}},
        {"intensity beyond any integer", {1, 1, 1, 1e30f, 0, 0}},
        {"intensity far below", {1, 1, 1, -1e30f, 0, 0}},
        {"contrast 21", {1, 1, 1, 1, 0.42f, 0}},
        {"contrast -21", {1, 1, 1, 1, -0.42f, 0}},
        {"sixth 41", {1, 1, 1, 1, 0, 0.82f}},
        {"sixth -21", {1, 1, 1, 1, 0, -0.42f}},
    };
    for (const Case& c : cases) {
        Record record;
        record.Word(0x0200);
        for (float f : c.floats)
            record.Float(f);
        General g = Make(1, 2, 3, 4, 5, 6);
        const General before = g;
        EXPECT_THROW(ReadInto(record.bytes, g), Archive::BadSchema) << c.what;
        EXPECT_EQ(g, before) << c.what;
    }
}

TEST(GeneralArchive, RejectsOtherSchemasAndShortRecords)
{
    General g = Make(1, 2, 3, 4, 5, 6);
    const General before = g;
    // Unknown schemas throw BadSchema, while a 0x0200 record with only five floats runs out of
    // data and throws EndOfFile; none of the three reads touches g.
    EXPECT_THROW(ReadInto(Record().Word(0x0300).Float(1).Float(1).Float(1).Float(1).Float(0).Float(0).bytes, g),
                 Archive::BadSchema);
    EXPECT_THROW(ReadInto(Record().Word(0x0000).bytes, g), Archive::BadSchema);
    EXPECT_THROW(ReadInto(Record().Word(0x0200).Float(1).Float(1).Float(1).Float(1).Float(0).bytes, g),
                 Archive::EndOfFile);
    EXPECT_EQ(g, before);
}

TEST(GeneralTable, NoCorrectionIsTheIdentityInEveryChannel)
{
    const Table t = TableOf(General());
    EXPECT_EQ(t.master, Identity());
    EXPECT_EQ(t.red, Identity());
    EXPECT_EQ(t.green, Identity());
    EXPECT_EQ(t.blue, Identity());
}

TEST(GeneralTable, CurvesFollowTheirExponents)
{
    struct Case {
        const char* what;
        General general;
        double master, red, green, blue;
    };
    // Exponents follow the stored-float scale: intensity 40 gives 1 + 40/20 = 3, intensity -40
    // gives 1 - 40/80 = 0.5, and the re-centred 20 and -10 give 2.0 and 0.875.
    const Case cases[] = {
        {"intensity 40", Make(0, 0, 0, 40, 0, 0), 3.0, 1, 1, 1},
        {"intensity -40", Make(0, 0, 0, -40, 0, 0), 0.5, 1, 1, 1},
        // Red 40 re-centres to red 20 and green, blue -10.
        {"red 40", Make(40, 0, 0, 0, 0, 0), 1, 2.0, 0.875, 0.875},
        {"blue -40", Make(0, 0, -40, 0, 0, 0), 1, 1.5, 1.5, 0.75},
        // The sixth value shapes nothing.
        {"sixth", Make(0, 0, 0, 0, 0, 40), 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const Table t = TableOf(c.general);
        EXPECT_EQ(t.master, Gamma(c.master)) << c.what;
        EXPECT_EQ(t.red, Gamma(c.red)) << c.what;
        EXPECT_EQ(t.green, Gamma(c.green)) << c.what;
        EXPECT_EQ(t.blue, Gamma(c.blue)) << c.what;
    }
}

TEST(GeneralTable, ContrastNarrowsTheMasterCurve)
{
    const Table steeper = TableOf(Make(0, 0, 0, 0, 20, 0));
    // With contrast 20, levels up to 51 clip to 0 and levels from 204 clip to 255, while 128 stays
    // put; contrast reshapes only the master curve.
    for (int i = 0; i <= 51; ++i)
        EXPECT_EQ(steeper.master[i], 0) << i;
    for (int i = 204; i <= 255; ++i)
        EXPECT_EQ(steeper.master[i], 255) << i;
    EXPECT_EQ(steeper.master[128], 128);
    EXPECT_EQ(steeper.red, Identity());

    // Negative contrast squeezes the curve into 51..204. Level 128 maps to 51 + round(128/255 *
    // 153) = 51 + 77 = 128, and the curve must never fall.
    const Table flatter = TableOf(Make(0, 0, 0, 0, -20, 0));
    EXPECT_EQ(flatter.master[0], 51);
    EXPECT_EQ(flatter.master[255], 204);
    EXPECT_EQ(flatter.master[128], 51 + std::lround(128 / 255.0 * 153));
    for (int i = 1; i < 256; ++i)
        EXPECT_LE(flatter.master[i - 1], flatter.master[i]);
}

TEST(GeneralTable, ReplacesWhatTheVariantHeld)
{
    LUTValues values;
    Make(0, 0, 0, 40, 0, 0).GetLUTValues(values);
    // The second call must replace the intensity-40 table; if that table stayed, master level 100
    // would read about 187 instead of 100.
    General().GetLUTValues(values);
    ASSERT_EQ(values.vt, VT_ARRAY | VT_UI1);
    const LONG index[2] = {100, 0};
    BYTE b = 0;
    SafeArrayGetElement(values.parray, index, &b);
    EXPECT_EQ(b, 100);
}

TEST(CropScaleArchive, WritesThreeDoublesAndKeepsTheMemoryFields)
{
    CropScale c;
    c.x = 0.25;
    c.y = -1.5;
    c.scale = 2.0;
    // The record is the schema word, then x, y and scale as doubles. Reading accepts minor 0xAB
    // and leaves flag and value1 as they were, since those fields lie outside the record.
    const Bytes expected = Record().Word(0x0100).Double(0.25).Double(-1.5).Double(2.0).bytes;
    EXPECT_EQ(Written(c), expected);

    CropScale back;
    back.flag = 9;
    back.value1 = 7;
    ReadInto(Record().Word(0x01AB).Double(0.25).Double(-1.5).Double(2.0).bytes, back);
    EXPECT_EQ(back.x, 0.25);
    EXPECT_EQ(back.y, -1.5);
    EXPECT_EQ(back.scale, 2.0);
    EXPECT_EQ(back.flag, 9);
    EXPECT_EQ(back.value1, 7);

    const CropScale defaults;
    EXPECT_EQ(defaults.scale, 1.0);
    EXPECT_EQ(defaults.flag, 0);
    EXPECT_EQ(defaults.value1, 1);
    EXPECT_EQ(defaults.value2, 1);

    CropScale untouched;
    // Both failed reads leave the object equal to a default one.
    EXPECT_THROW(ReadInto(Record().Word(0x0200).Double(1).Double(1).Double(1).bytes, untouched), Archive::BadSchema);
    EXPECT_THROW(ReadInto(Record().Word(0x0100).Double(1).Double(1).bytes, untouched), Archive::EndOfFile);
    EXPECT_EQ(untouched, CropScale());
}

TEST(SharpenValuesArchive, ReadsTheMarkedRecord)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool accepted;
        SharpenValues expected;
    };
    // A record is a '*' marker byte, the schema word, then one byte and two words. A wrong marker
    // or schema 2 throws BadSchema and leaves the values at their defaults.
    const Case cases[] = {
        {"record", Record().Byte('*').Word(0x0100).Byte(1).Word(5).Word(250).bytes, true, {1, 5, 250}},
        {"minor version", Record().Byte('*').Word(0x01FF).Byte(0).Word(3).Word(100).bytes, true, {0, 3, 100}},
        {"no marker", Record().Byte('+').Word(0x0100).Byte(1).Word(5).Word(250).bytes, false, {}},
        {"schema 2", Record().Byte('*').Word(0x0200).Byte(1).Word(5).Word(250).bytes, false, {}},
    };
    for (const Case& c : cases) {
        SharpenValues v;
        if (c.accepted) {
            ReadInto(c.bytes, v);
            EXPECT_EQ(v, c.expected) << c.what;
        } else {
            EXPECT_THROW(ReadInto(c.bytes, v), Archive::BadSchema) << c.what;
            EXPECT_EQ(v, SharpenValues()) << c.what;
        }
    }
    SharpenValues v;
    // Dropping the last word ends the data early, giving EndOfFile rather than BadSchema.
    EXPECT_THROW(ReadInto(Record().Byte('*').Word(0x0100).Byte(1).Word(5).bytes, v), Archive::EndOfFile);
}
