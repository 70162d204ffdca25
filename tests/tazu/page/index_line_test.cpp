// The index-line records in the profile: defaults, reading with the checks
// of each value, and saving.
#include <climits>

#include <gtest/gtest.h>

#include "platform/mfc/profile.h"
#include "support/registry_sandbox.h"
#include "tazu/page/IndexLine.h"

namespace {

// Each test runs inside a registry sandbox. The two index-line records are process-wide and
// returned by reference from GetIndexLine, so the fixture copies them when it is built and puts
// them back afterwards; tests can then assign to them freely.
class IndexLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Key and application name inside the sandbox, so loading and saving read and write only
        // there.
        SetRegistryKey(u"Kallowind");
        SetProfileApplication(u"Rastelo");
    }
    void TearDown() override
    {
        // The tests assign to the records directly, and loading also overwrites them, so both are
        // restored here for the tests that follow.
        GetIndexLine(false) = savedBitmaps_;
        GetIndexLine(true) = savedScripts_;
    }

    RegistrySandbox sandbox_;
    // Member initialisers run before SetUp, so these copies hold the records as they stood before
    // this test touched them.
    CIndexLine savedBitmaps_ = GetIndexLine(false);
    CIndexLine savedScripts_ = GetIndexLine(true);
};

// Compares every field of a record; the text is compared as its UTF-16 string.
void ExpectRecord(const CIndexLine& r, LONG height, LONG gap, LONG position, LONG align, const char16_t* text)
{
    EXPECT_EQ(r.height, height);
    EXPECT_EQ(r.gap, gap);
    EXPECT_EQ(r.position, position);
    EXPECT_EQ(r.align, align);
    EXPECT_EQ(r.text.str(), text);
}

TEST_F(IndexLineTest, AnEmptyProfileKeepsTheDefaults)
{
    LoadIndexLines();
    // The false record is the one saved under "Index Line - Bitmaps" and the true one under "Index
    // Line - Scripts"; both start at height 12 and gap 50.
    ExpectRecord(GetIndexLine(false), 12, 50, 0, 0, u"@F @D @T");
    ExpectRecord(GetIndexLine(true), 12, 50, 0, 0, u"@!");
    // The margin is the height plus gap percent of it, in whole points: 12 + 12 * 50 / 100 = 18.
    EXPECT_EQ(GetIndexLine(false).GetMarginPoints(), 18);
}

TEST_F(IndexLineTest, SavedRecordsReadBackInTheirOwnSections)
{
    GetIndexLine(false) = CIndexLine(10, 33, 1, 2, CString(u"@f \u00E9t\u00E9"));
    GetIndexLine(true) = CIndexLine(24, 0, 2, 1, CString(u"Job @!"));
    SaveIndexLines();
    // The default of -1 would show if the entry had not been written.
    EXPECT_EQ(GetProfileInt(u"Index Line - Bitmaps", u"Gap", -1), 33u);
    EXPECT_EQ(GetProfileString(u"Index Line - Scripts", u"Text").str(), u"Job @!");

    // The records are reset before loading, so the values checked below can only have come from
    // the profile.
    GetIndexLine(false) = savedBitmaps_;
    GetIndexLine(true) = savedScripts_;
    LoadIndexLines();
    ExpectRecord(GetIndexLine(false), 10, 33, 1, 2, u"@f \u00E9t\u00E9");
    ExpectRecord(GetIndexLine(true), 24, 0, 2, 1, u"Job @!");
    // 10 + 10 * 33 / 100 = 13.3, which becomes 13 points.
    EXPECT_EQ(GetIndexLine(false).GetMarginPoints(), 13) << "10 + 330 / 100 in whole points";
}

// Stored values are outside input: a side or alignment that does not exist
// means the first one; a height or gap beyond reason is brought within it,
// so no font, margin or page of an absurd size is ever made from it.
TEST_F(IndexLineTest, ValuesOutOfRangeAreBroughtIntoIt)
{
    // Each case names an entry, the raw value stored, a pointer to the field it loads into, and
    // what that field holds after loading. A position or alignment outside its set goes to 0,
    // while a height is kept within 1..288 and a gap within 0..400.
    const struct {
        const char16_t* entry;
        int stored;
        LONG CIndexLine::*field;
        LONG read;
    } cases[] = {
        {u"Position", 7, &CIndexLine::position, 0},
        {u"Position", -1, &CIndexLine::position, 0},
        {u"Position", 2, &CIndexLine::position, 2},
        {u"Align", 3, &CIndexLine::align, 0},
        {u"Align", INT_MIN, &CIndexLine::align, 0},
        {u"Align", 1, &CIndexLine::align, 1},
        {u"Height", 0, &CIndexLine::height, 1},
        {u"Height", -12, &CIndexLine::height, 1},
        {u"Height", INT_MAX, &CIndexLine::height, 288},
        {u"Height", 288, &CIndexLine::height, 288},
        {u"Gap", -50, &CIndexLine::gap, 0},
        {u"Gap", 1000000, &CIndexLine::gap, 400},
        {u"Gap", 0, &CIndexLine::gap, 0},
    };
    for (const auto& c : cases) {
        // Each case is checked in both sections, since the records are read separately.
        for (const bool jobPage : {false, true}) {
            SCOPED_TRACE(CString(c.entry).ToUtf8() + " " + std::to_string(c.stored));
            const WCHAR* section = jobPage ? kIndexLineScriptsSection : kIndexLineBitmapsSection;
            ASSERT_TRUE(WriteProfileInt(section, c.entry, c.stored));
            LoadIndexLines();
            EXPECT_EQ(GetIndexLine(jobPage).*c.field, c.read);
            // A null string removes the entry again, so the next case reads only its own stored
            // value.
            ASSERT_TRUE(WriteProfileString(section, c.entry, nullptr));
            // LoadIndexLines changed the record, so it is put back before the next case.
            GetIndexLine(jobPage) = jobPage ? savedScripts_ : savedBitmaps_;
        }
    }
}

} // namespace
