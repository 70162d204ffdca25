// The pack store: filled from the profile value "Packs" or with the default
// packs, damaged and unusable records, look-ups, bounds and copies.
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Almek/Archive.h"
#include "support/packs_record.h"
#include "support/registry_sandbox.h"
#include "tazu/rip/Packs.h"

namespace {

using test_support::LensValues;
using test_support::PacksRecord;
using test_support::PackValues;
using test_support::SetValues;
using Bytes = std::vector<BYTE>;

// Lens values that a load must count as unprintable: the DamagedAndUnusableRecords cases put them
// in a lens's position or size and expect only that pack to be left out.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// SetUp names the registry key and profile application before any test loads, so every store here
// reads the "Packs" value that Loaded writes.
class PacksTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetRegistryKey(u"Kallowind");
        SetProfileApplication(u"Rastelo");
    }

    // A store loaded from the given value ("Packs" absent when null).
    static CPacks Loaded(const Bytes* value, bool* result = nullptr)
    {
        // Only a non-null value is written; for null the store is made and loaded with no "Packs"
        // value written.
        if (value)
            test_support::WritePacksValue(*value);
        // The store is made after the write, so its Load sees the bytes just written.
        CPacks packs;
        const bool loaded = packs.Load();
        // Load's answer goes out through result, but the store comes back either way, so a test
        // can check both what Load said and what it kept.
        if (result)
            *result = loaded;
        return packs;
    }

    RegistrySandbox sandbox_;
};

// kTwoUp's two 3 x 2 lenses are stacked, and its description holds a non-ASCII character. kSet's
// second item has an empty first text and accented text, so strings of every kind pass through the
// record.
const PackValues kPortrait{u"portraitPortraitPortrai", u"Portrait", {{0, 0, 4, 6}}};
const PackValues kTwoUp{u"twoUpTwoUpTwoUpTwoUpTw", u"2-up \u00BD", {{0, 0, 3, 2}, {0, 2, 3, 2}}};
const SetValues kSet{u"setSetSetSetSetSetSetSe", u"Studio", {{u"a", u"b", u"c"}, {u"", u"\u00E9t\u00E9", u"z"}}};

// Floats are compared exactly, since the record stores the same floats it was given. The ASSERT on
// the lens count returns from this helper before the loop can index past the expected lenses.
void ExpectPack(const CPacks::CPack& pack, const PackValues& expected, const std::string& what)
{
    EXPECT_EQ(pack.id.str(), expected.id) << what;
    EXPECT_EQ(pack.description.str(), expected.description) << what;
    ASSERT_EQ(pack.GetLensCount(), static_cast<int>(expected.lenses.size())) << what;
    for (int i = 0; i < pack.GetLensCount(); ++i) {
        const CPacks::CPack::LENS& lens = pack.GetLens(i);
        const LensValues& e = expected.lenses[static_cast<size_t>(i)];
        EXPECT_EQ(lens.x, e.x) << what << " lens " << i;
        EXPECT_EQ(lens.y, e.y) << what << " lens " << i;
        EXPECT_EQ(lens.cx, e.cx) << what << " lens " << i;
        EXPECT_EQ(lens.cy, e.cy) << what << " lens " << i;
    }
}

std::vector<std::u16string> Ids(const CPacks& packs)
{
    std::vector<std::u16string> ids;
    // A key with an empty id is looked up by its index alone.
    for (int i = 0; i < packs.GetCount(); ++i)
        ids.push_back(packs.GetPack({i, CString()}).id.str());
    return ids;
}

TEST_F(PacksTest, PacksAndSetsRoundTripThroughTheProfile)
{
    const Bytes value = PacksRecord().Store({kPortrait, kTwoUp}, {kSet}).bytes;
    bool loaded = false;
    const CPacks packs = Loaded(&value, &loaded);
    EXPECT_TRUE(loaded);
    ASSERT_EQ(packs.GetCount(), 2);
    ExpectPack(packs.GetPack({0, CString()}), kPortrait, "first pack");
    // Index -1 with an id finds the pack by id. LookUpByIndexAndById shows that -1 with no id
    // finds nothing.
    ExpectPack(packs.GetPack({-1, CString(kTwoUp.id)}), kTwoUp, "second pack");

    ASSERT_EQ(packs.GetSetCount(), 1);
    const CPacks::CSet& set = packs.GetSet(0);
    EXPECT_EQ(set.id.str(), kSet.id);
    EXPECT_EQ(set.description.str(), kSet.description);
    ASSERT_EQ(set.GetItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const CPacks::CSet::ITEM& item = set.GetItem(i);
        EXPECT_EQ(item.text1.str(), kSet.items[i][0]);
        EXPECT_EQ(item.text2.str(), kSet.items[i][1]);
        EXPECT_EQ(item.text3.str(), kSet.items[i][2]);
    }
    // One past the last item or set throws std::out_of_range rather than answering with a default.
    EXPECT_THROW(set.GetItem(2), std::out_of_range);
    EXPECT_THROW(packs.GetSet(1), std::out_of_range);
}

TEST_F(PacksTest, DefaultPacksWhenTheValueIsAbsentOrEmpty)
{
    const std::vector<PackValues> defaults = {
        {u"sJ6Gt1oIvk+1aSf5hEgbxA", u"8x10", {{0, 0, 8, 10}}},
        {u"sZ6Gt1oIvk+1aSf5hEgbxA", u"2-5x7", {{0, 0, 7, 5}, {0, 5, 7, 5}}},
        {u"sp6Gt1oIvk+1aSf5hEgbxA",
         u"4-3\u00BDx5",
         {{0, 0, 3.5f, 5}, {3.5f, 0, 3.5f, 5}, {0, 5, 3.5f, 5}, {3.5f, 5, 3.5f, 5}}},
        {u"s56Gt1oIvk+1aSf5hEgbxA",
         u"8-Wallet",
         {{0, 0, 3.5f, 2.5f},
          {3.5f, 0, 3.5f, 2.5f},
          {0, 2.5f, 3.5f, 2.5f},
          {3.5f, 2.5f, 3.5f, 2.5f},
          {0, 5, 3.5f, 2.5f},
          {3.5f, 5, 3.5f, 2.5f},
          {0, 7.5f, 3.5f, 2.5f},
          {3.5f, 7.5f, 3.5f, 2.5f}}},
    };
    const Bytes empty;
    // A null pointer leaves "Packs" unwritten, and &empty writes it with zero bytes. Both give
    // Load true and the four default packs, with no sets.
    for (const Bytes* value : {static_cast<const Bytes*>(nullptr), &empty}) {
        const std::string what = value ? "empty value" : "no value";
        bool loaded = false;
        const CPacks packs = Loaded(value, &loaded);
        EXPECT_TRUE(loaded) << what;
        ASSERT_EQ(packs.GetCount(), 4) << what;
        for (int i = 0; i < 4; ++i)
            ExpectPack(packs.GetPack({i, CString()}), defaults[static_cast<size_t>(i)], what);
        EXPECT_EQ(packs.GetSetCount(), 0) << what;
    }
}

// A damaged value makes Load false and keeps what was read before the
// damage; a pack that cannot be printed is left out and the rest kept.
TEST_F(PacksTest, DamagedAndUnusableRecords)
{
    const PackValues noLenses{u"emptyEmptyEmptyEmptyEm", u"empty", {}};
    const auto withLens = [](LensValues lens) { return PackValues{u"badBadBadBadBadBadBadBa", u"bad", {{0, 0, 1, 1}, lens}}; };
    // value builds the bytes when the case runs. loaded is the answer expected from Load, ids are
    // the packs kept in order, and sets is the number of sets kept.
    struct Case {
        const char* what;
        std::function<Bytes()> value;
        bool loaded;
        std::vector<std::u16string> ids;
        int sets;
    } cases[] = {
        {"store schema 0x0200", [] { return PacksRecord().Word(0x0200).Dword(0).Dword(0).bytes; }, false, {}, 0},
        {"store schema 0x01FF is read",
         [] {
             PacksRecord r;
             // Schema word, a pack count of 1, the pack, then a set count of 0. Schema 0x01FF is
             // read, while 0x0200 in the case before is refused.
             r.Word(0x01FF).Dword(1).Pack(kPortrait).Dword(0);
             return r.bytes;
         },
         true, {kPortrait.id}, 0},
        {"second pack's schema bad",
         [] {
             PackValues bad = kTwoUp;
             // A bad schema in the second pack fails Load but keeps kPortrait, which was read
             // before it. The sets after it are lost.
             bad.schema = 0x0000;
             return PacksRecord().Store({kPortrait, bad}, {kSet}).bytes;
         },
         false, {kPortrait.id}, 0},
        {"set's schema bad",
         [] {
             SetValues bad = kSet;
             bad.schema = 0x0200;
             return PacksRecord().Store({kPortrait}, {bad}).bytes;
         },
         false, {kPortrait.id}, 0},
        {"cut inside the second pack's lenses",
         [] {
             Bytes b = PacksRecord().Store({kPortrait, kTwoUp}).bytes;
             // Taking off 4 + 10 bytes drops the trailing 4-byte count and cuts into kTwoUp's
             // lenses, so Load fails and only kPortrait stays.
             b.resize(b.size() - 4 - 10);
             return b;
         },
         false, {kPortrait.id}, 0},
        {"lens count far beyond the data",
         [] {
             PacksRecord r;
             r.Word(0x0100).Dword(2).Pack(kPortrait);
             // The pack claims 0x7FFFFFFF lenses but carries only two floats. The load must stop
             // at the end of the data instead of trusting the count, and kPortrait survives.
             r.Word(0x0100).Id(kTwoUp.id).String(kTwoUp.description).Dword(0x7FFFFFFF).Float(0).Float(0);
             return r.bytes;
         },
         false, {kPortrait.id}, 0},
        {"pack count zero, sets still read", [] { return PacksRecord().Store({}, {kSet}).bytes; }, true, {}, 1},
        {"negative pack count means none",
         [] {
             PacksRecord r;
             // The count 0xFFFFFFFF, read as a signed -1, means no packs. The set count of 1 and
             // the set after it are still read, and Load answers true.
             r.Word(0x0100).Dword(0xFFFFFFFF).Dword(1).Set(kSet);
             return r.bytes;
         },
         true, {}, 1},
        {"pack without lenses left out", [&] { return PacksRecord().Store({noLenses, kPortrait}, {kSet}).bytes; }, true,
         {kPortrait.id}, 1},
        {"NaN lens left out", [&] { return PacksRecord().Store({withLens({kNaN, 0, 1, 1}), kTwoUp}).bytes; }, true,
         {kTwoUp.id}, 0},
        {"NaN width left out", [&] { return PacksRecord().Store({kPortrait, withLens({0, 0, kNaN, 1})}).bytes; },
         true, {kPortrait.id}, 0},
        {"infinite height left out", [&] { return PacksRecord().Store({withLens({0, 0, 1, kInf})}).bytes; }, true,
         {}, 0},
        {"bounds beyond the float range left out",
         [&] { return PacksRecord().Store({withLens({3e38f, 0, 3e38f, 1}), kPortrait}).bytes; }, true,
         {kPortrait.id}, 0},
        {"lenses too far apart left out",
         [] {
             // Each lens is finite, but together they span from -3e38 to 3e38 + 1, a width of
             // about 6e38. That is beyond float's largest value of about 3.4e38, so the pack is
             // dropped. The case before it overflows in one lens: 3e38 + 3e38.
             const PackValues far{u"farFarFarFarFarFarFarFa", u"far", {{-3e38f, 0, 1, 1}, {3e38f, 0, 1, 1}}};
             return PacksRecord().Store({far, kPortrait}).bytes;
         },
         true, {kPortrait.id}, 0},
    };
    for (const Case& c : cases) {
        // Seeded with the opposite of the expected answer, so the check fails if Loaded never sets
        // it.
        bool loaded = !c.loaded;
        const Bytes value = c.value();
        const CPacks packs = Loaded(&value, &loaded);
        EXPECT_EQ(loaded, c.loaded) << c.what;
        EXPECT_EQ(Ids(packs), c.ids) << c.what;
        EXPECT_EQ(packs.GetSetCount(), c.sets) << c.what;
    }
}

TEST_F(PacksTest, LookUpByIndexAndById)
{
    // A second pack with kTwoUp's id at index 2. Looking up that id must give the first match,
    // index 1.
    const PackValues same{kTwoUp.id, u"second of that id", {{0, 0, 1, 1}}};
    const Bytes value = PacksRecord().Store({kPortrait, kTwoUp, same}).bytes;
    const CPacks packs = Loaded(&value);
    ASSERT_EQ(packs.GetCount(), 3);
    struct Case {
        const char* what;
        CPacks::KEY key;
        int found;
    } cases[] = {
        {"index 0", {0, CString()}, 0},
        {"last index", {2, CString()}, 2},
        {"index past the end", {3, CString()}, -1},
        {"index far past the end", {1000, CString()}, -1},
        {"index -1", {-1, CString()}, -1},
        {"id", {-1, CString(kPortrait.id)}, 0},
        {"id wins over the index", {0, CString(kTwoUp.id)}, 1},
        {"first of two equal ids", {-1, CString(kTwoUp.id)}, 1},
        {"id in another letter case", {-1, CString(u"PORTRAITPORTRAITPORTRAI")}, -1},
        {"unknown id", {-1, CString(u"nope")}, -1},
    };
    for (const Case& c : cases) {
        // Find gives the index or -1, and Contains must agree with it. A found key must give the
        // very object found by index, checked by address.
        EXPECT_EQ(packs.Find(c.key), c.found) << c.what;
        EXPECT_EQ(packs.Contains(c.key), c.found != -1) << c.what;
        if (c.found != -1) {
            EXPECT_EQ(&packs.GetPack(c.key), &packs.GetPack({c.found, CString()})) << c.what;
            continue;
        }
        try {
            packs.GetPack(c.key);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const std::out_of_range& e) {
            // A missing key throws out_of_range with this exact message, whether the index is out
            // of range or the id is unknown.
            EXPECT_STREQ(e.what(), "invalid vector<T> subscript") << c.what;
        }
    }
    // A store never filled answers as an empty one.
    const CPacks never;
    // A store never loaded answers as empty rather than with the default packs.
    EXPECT_EQ(never.GetCount(), 0);
    EXPECT_FALSE(never.Contains({0, CString()}));
    EXPECT_THROW(never.GetPack({0, CString()}), std::out_of_range);
}

TEST_F(PacksTest, Bounds)
{
    // The expected bounds are the smallest rectangle holding every lens. For offset lenses
    // {1,2,3,4} and {0.5,3,1,5}: x = 0.5, y = 2, right = max(4, 1.5) = 4 so cx = 3.5, bottom =
    // max(6, 8) = 8 so cy = 6.
    const struct Case {
        const char* what;
        std::vector<LensValues> lenses;
        float x, y, cx, cy;
    } cases[] = {
        {"one lens", {{0, 0, 8, 10}}, 0, 0, 8, 10},
        {"offset lenses", {{1, 2, 3, 4}, {0.5f, 3, 1, 5}}, 0.5f, 2, 3.5f, 6},
        {"overlapping lenses", {{0, 0, 4, 4}, {1, 1, 1, 1}}, 0, 0, 4, 4},
        {"negative origin", {{-2, -1, 1, 1}, {0, 0, 1, 1}}, -2, -1, 3, 2},
    };
    for (const Case& c : cases) {
        const Bytes value = PacksRecord().Store({{u"p", u"p", c.lenses}}).bytes;
        const CPacks packs = Loaded(&value);
        ASSERT_EQ(packs.GetCount(), 1) << c.what;
        // Seeded with -1 so that any output GetBounds leaves unwritten shows up.
        float x = -1, y = -1, cx = -1, cy = -1;
        packs.GetPack({0, CString()}).GetBounds(x, y, cx, cy);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
        EXPECT_EQ(cx, c.cx) << c.what;
        EXPECT_EQ(cy, c.cy) << c.what;
    }
    // No lenses: no size rather than a negative one.
    float x = -1, y = -1, cx = -1, cy = -1;
    // With no lenses, every output is written as 0.
    CPacks::CPack().GetBounds(x, y, cx, cy);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
}

TEST_F(PacksTest, SameSizeAndTheEmptyPack)
{
    // SameSize gives a pack with an empty id and description and one lens of the given size at the
    // origin.
    const CPacks::CPack same = CPacks::CPack::SameSize(2.5f, 1.25f);
    ExpectPack(same, {u"", u"", {{0, 0, 2.5f, 1.25f}}}, "same size");
    const CPacks::CPack none;
    ExpectPack(none, {u"", u"", {}}, "empty pack");
    // Both -1 and the lens count are out of range, for the one-lens pack as for the empty one.
    EXPECT_THROW(none.GetLens(0), std::out_of_range);
    EXPECT_THROW(same.GetLens(-1), std::out_of_range);
    EXPECT_THROW(same.GetLens(1), std::out_of_range);
}

// Copies share their payload until one of them changes.
TEST_F(PacksTest, ChangingACopyLeavesTheOriginal)
{
    const Bytes value = PacksRecord().Store({kPortrait, kTwoUp}, {kSet}).bytes;
    const CPacks original = Loaded(&value);

    // pack is a copy of the original's second pack. Reading other bytes into it must leave the
    // original's pack as kTwoUp.
    CPacks::CPack pack = original.GetPack({1, CString()});
    const Bytes other = PacksRecord().Pack(kPortrait).bytes;
    ArchiveMemory packArchive(other.data(), static_cast<DWORD>(other.size()));
    packArchive >> pack;
    ExpectPack(pack, kPortrait, "copy read again");
    ExpectPack(original.GetPack({1, CString()}), kTwoUp, "pack copied from");

    // The same holds for a set: reading a set with no items into the copy leaves the original's
    // two items.
    CPacks::CSet set = original.GetSet(0);
    const Bytes otherSet = PacksRecord().Set({u"s", u"t", {}}).bytes;
    ArchiveMemory setArchive(otherSet.data(), static_cast<DWORD>(otherSet.size()));
    setArchive >> set;
    EXPECT_EQ(set.GetItemCount(), 0);
    EXPECT_EQ(original.GetSet(0).GetItemCount(), 2);

    // A whole store copied and then read again from an archive: the copy holds only kTwoUp, while
    // the original keeps both packs and its set.
    CPacks copy = original;
    const Bytes store = PacksRecord().Store({kTwoUp}).bytes;
    ArchiveMemory storeArchive(store.data(), static_cast<DWORD>(store.size()));
    storeArchive >> copy;
    EXPECT_EQ(Ids(copy), std::vector<std::u16string>{kTwoUp.id});
    EXPECT_EQ(Ids(original), (std::vector<std::u16string>{kPortrait.id, kTwoUp.id}));
    EXPECT_EQ(original.GetSetCount(), 1);
}

} // namespace
