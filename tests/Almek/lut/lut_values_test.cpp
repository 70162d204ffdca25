/*
 * Tests LUTValues, a VARIANT that holds a two-dimensional byte SAFEARRAY indexed by level and then
 * by channel. Table builds such an array from a per-channel function, and Bytes reads one back
 * channel by channel so that two tables can be compared. The tests cover copying and by-reference
 * input. They also cover Compose, which sends each byte of this table through the same channel of
 * the other table; this includes composing with itself, with empty tables, and with tables of
 * another shape, which must leave the table unchanged.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Almek/LUT.h"
#include "platform/com/safearray.h"

namespace {

using Level = std::function<int(int channel, int level)>;

// A byte table of levels x channels, the channels numbered from firstChannel.
LUTValues Table(ULONG levels, ULONG channels, const Level& value, LONG firstChannel = 0)
{
    // The first dimension holds the levels from 0, and the second holds the channels from
    // firstChannel, so a table can start its channels at any bound.
    const SAFEARRAYBOUND bounds[2] = {{levels, 0}, {channels, firstChannel}};
    SAFEARRAY* array = SafeArrayCreate(VT_UI1, 2, bounds);
    // The function always sees channels counted from zero, while the array index adds
    // firstChannel. This lets one Level serve tables whose channels start elsewhere.
    for (LONG c = 0; c < static_cast<LONG>(channels); ++c)
        for (LONG i = 0; i < static_cast<LONG>(levels); ++i) {
            const LONG index[2] = {i, firstChannel + c};
            // The cast keeps the low byte. The shown functions already stay in 0..255.
            const BYTE b = static_cast<BYTE>(value(c, i));
            SafeArrayPutElement(array, index, &b);
        }
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = array;
    // VariantClear below destroys the built array, so the returned table depends on LUTValues
    // holding its own copy.
    LUTValues values(v);
    VariantClear(&v);
    return values;
}

// The bytes of a table, channel after channel.
std::vector<int> Bytes(const VARIANT& values)
{
    std::vector<int> bytes;
    SAFEARRAY* array = values.parray;
    // The bounds are read from the array itself, so tables that start their channels at 2 are
    // walked correctly.
    LONG levelLow, levelHigh, channelLow, channelHigh;
    SafeArrayGetLBound(array, 1, &levelLow);
    SafeArrayGetUBound(array, 1, &levelHigh);
    SafeArrayGetLBound(array, 2, &channelLow);
    SafeArrayGetUBound(array, 2, &channelHigh);
    for (LONG c = channelLow; c <= channelHigh; ++c)
        for (LONG i = levelLow; i <= levelHigh; ++i) {
            const LONG index[2] = {i, c};
            // If an element cannot be read, the byte stays 0 instead of holding garbage.
            BYTE b = 0;
            SafeArrayGetElement(array, index, &b);
            bytes.push_back(b);
        }
    return bytes;
}

const Level kIdentity = [](int, int i) { return i; };
const Level kInverse = [](int, int i) { return 255 - i; };
// Different in every channel, so a mix-up of channels shows.
const Level kMixed = [](int c, int i) { return (i * (c + 3) + 17 * c) % 256; };

} // namespace

TEST(LUTValues, CopiesOwnTheirTable)
{
    LUTValues a = Table(256, 4, kMixed);
    LUTValues b(a);
    // A copy must get a separate array with the same bytes, not share the source's pointer.
    EXPECT_NE(a.parray, b.parray);
    EXPECT_EQ(Bytes(a), Bytes(b));
    LUTValues c;
    EXPECT_TRUE(c.IsEmpty());
    c = a;
    EXPECT_EQ(Bytes(c), Bytes(a));

    // A reference to a table is copied as the table itself.
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_ARRAY | VT_UI1 | VT_BYREF;
    // The reference points at a's own array field, as a by-reference VARIANT would.
    byRef.byref = &a.parray;
    const LUTValues d(byRef);
    // The copy drops VT_BYREF and holds a plain array of its own.
    EXPECT_EQ(d.vt, VT_ARRAY | VT_UI1);
    EXPECT_NE(d.parray, a.parray);
    EXPECT_EQ(Bytes(d), Bytes(a));
}

TEST(LUTValues, ComposeAppliesThisFirstThenOther)
{
    struct Case {
        const char* what;
        ULONG levels, channels;
        LONG firstChannel;
        Level first, second;
        Level expected;
    };
    // The result at level i of channel c is second(c, first(c, i)). For example, in "three
    // channels" the second table inverts, so the expected result is 255 minus kMixed.
    const Case cases[] = {
        {"with identity", 256, 4, 0, kMixed, kIdentity, kMixed},
        {"identity with", 256, 4, 0, kIdentity, kMixed, kMixed},
        {"two inversions", 256, 4, 0, kInverse, kInverse, kIdentity},
        {"three channels", 256, 3, 0, kMixed, kInverse, [](int c, int i) { return 255 - kMixed(c, i); }},
        {"channels 2..4", 256, 3, 2, kInverse, kMixed, [](int c, int i) { return kMixed(c, 255 - i); }},
        {"channels 2..3", 256, 2, 2, kMixed, kMixed, [](int c, int i) { return kMixed(c, kMixed(c, i)); }},
        // Bytes past the last level of a short table take its last level.
        {"short table", 16, 4, 0, [](int, int i) { return i * 17; }, [](int, int i) { return 100 + i; },
         [](int, int i) { return i == 0 ? 100 : 115; }},
    };
    // Each case builds both tables with the same levels, channels and first channel, so only the
    // byte values decide the result.
    for (const Case& c : cases) {
        LUTValues values = Table(c.levels, c.channels, c.first, c.firstChannel);
        values.Compose(Table(c.levels, c.channels, c.second, c.firstChannel));
        EXPECT_EQ(Bytes(values), Bytes(Table(c.levels, c.channels, c.expected, c.firstChannel))) << c.what;
    }
}

// If Compose wrote while it read, inverting level 0 would set entry 0 to 0 first. Level 255 would
// then read that changed entry 0 and get 0 instead of 255, so the result would not be the
// identity.
TEST(LUTValues, ComposeWithItselfReadsTheTableBeforeChangingIt)
{
    LUTValues values = Table(256, 4, kInverse);
    values.Compose(values);
    EXPECT_EQ(Bytes(values), Bytes(Table(256, 4, kIdentity)));
}

// Compose must take the other table through VT_BYREF, just as the copy constructor does.
TEST(LUTValues, ComposeFollowsReferences)
{
    LUTValues other = Table(256, 4, kInverse);
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_ARRAY | VT_UI1 | VT_BYREF;
    byRef.byref = &other.parray;
    LUTValues values = Table(256, 4, kInverse);
    values.Compose(byRef);
    EXPECT_EQ(Bytes(values), Bytes(Table(256, 4, kIdentity)));
}

TEST(LUTValues, ComposeWithEmptyTables)
{
    // Composing with an empty table leaves the table as it was.
    LUTValues values = Table(256, 4, kMixed);
    values.Compose(LUTValues());
    EXPECT_EQ(Bytes(values), Bytes(Table(256, 4, kMixed)));

    LUTValues empty;
    const LUTValues other = Table(256, 4, kMixed);
    // An empty table composed with another becomes a copy of it, with its own array.
    empty.Compose(other);
    ASSERT_FALSE(empty.IsEmpty());
    EXPECT_NE(empty.parray, other.parray);
    EXPECT_EQ(Bytes(empty), Bytes(other));
}

// Each case below differs from the 256 x 4 table in one way: its channel count, its level count,
// the first channel, the element type, its dimensions, or not being an array. Each must leave the
// kMixed bytes untouched.
TEST(LUTValues, ComposeLeavesMismatchedTablesAlone)
{
    VARIANT notArray;
    VariantInit(&notArray);
    notArray.vt = VT_I4;
    notArray.lVal = 3;

    const SAFEARRAYBOUND wide[2] = {{256, 0}, {4, 0}};
    VARIANT shorts;
    VariantInit(&shorts);
    shorts.vt = VT_ARRAY | VT_I2;
    shorts.parray = SafeArrayCreate(VT_I2, 2, wide);

    const SAFEARRAYBOUND oneDim[1] = {{256, 0}};
    VARIANT vector;
    VariantInit(&vector);
    vector.vt = VT_ARRAY | VT_UI1;
    vector.parray = SafeArrayCreate(VT_UI1, 1, oneDim);

    struct Case {
        const char* what;
        // Case keeps only a reference, so the tables and VARIANTs it names must stay alive through
        // the loop below.
        const VARIANT& other;
    };
    const LUTValues threeChannels = Table(256, 3, kInverse);
    const LUTValues fewerLevels = Table(128, 4, kInverse);
    const LUTValues channelsFrom1 = Table(256, 3, kInverse, 1);
    const LUTValues fiveChannels = Table(256, 5, kInverse);
    const Case cases[] = {
        {"3 against 4 channels", threeChannels}, {"fewer levels", fewerLevels},
        {"channels from 1", channelsFrom1},      {"five channels", fiveChannels},
        {"not an array", notArray},              {"two-byte elements", shorts},
        {"one dimension", vector},
    };
    for (const Case& c : cases) {
        LUTValues values = Table(256, 4, kMixed);
        values.Compose(c.other);
        EXPECT_EQ(Bytes(values), Bytes(Table(256, 4, kMixed))) << c.what;
    }
    // notArray holds no resource, but the two arrays made with SafeArrayCreate are freed here.
    VariantClear(&shorts);
    VariantClear(&vector);
}
