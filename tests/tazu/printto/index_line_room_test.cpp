// The room made for the index line: the size of an image file, and the
// paper sizes and fits of printer output, all by one rule.
#include <cmath>

#include <gtest/gtest.h>

#include "tazu/page/IndexLine.h"
#include "tazu/printto/IndexLineRoom.h"

namespace {

class IndexLineRoom : public ::testing::Test {
protected:
    void TearDown() override
    {
        GetIndexLine(false) = savedBitmaps_;
        GetIndexLine(true) = savedScripts_;
    }

    // 12 points at a gap of 50 %: the caption stands 18 points, a quarter
    // inch, from the image.
    static void Record(bool jobPage, LONG position, LONG height = 12, LONG gap = 50)
    {
        CIndexLine& line = GetIndexLine(jobPage);
        line.position = position;
        line.height = height;
        line.gap = gap;
    }

    OutputSettingsRecord settings_;

private:
    CIndexLine savedBitmaps_ = GetIndexLine(false);
    CIndexLine savedScripts_ = GetIndexLine(true);
};

std::string Text(CPage::SIZEF s) { return std::to_string(s.cx) + " x " + std::to_string(s.cy); }

TEST_F(IndexLineRoom, ThePageGrowsWhereTheCaptionGoes)
{
    const struct {
        LONG position;
        int code;
        CPage::SIZEF page;
        CPage::SIZEF expected;
    } cases[] = {
        // Beside: the width, twice for an image centred across the paper.
        {1, 8, {4, 6}, {4.5f, 6}},
        {1, 1, {4, 6}, {4.5f, 6}},
        {1, 2, {4, 6}, {4.25f, 6}},
        {1, 6, {6, 4}, {6.25f, 4}},
        // Across: the height (never the width and height exchanged), twice
        // for an image centred up and down.
        {2, 6, {4, 6}, {4, 6.5f}},
        {2, 1, {6, 4}, {6, 4.5f}},
        {2, 2, {4, 6}, {4, 6.25f}},
        {2, 8, {6, 4}, {6, 4.25f}},
        // Automatic: a corner grows across when wider than high, else
        // beside; the middle of a side grows away from it.
        {0, 2, {6, 4}, {6, 4.25f}},
        {0, 5, {4, 6}, {4.25f, 6}},
        {0, 1, {6, 4}, {6, 4.5f}},
        {0, 1, {4, 6}, {4.5f, 6}},
        {0, 6, {6, 4}, {6.25f, 4}},
        {0, 7, {4, 6}, {4.25f, 6}},
        {0, 8, {4, 6}, {4, 6.25f}},
        {0, 9, {6, 4}, {6, 4.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position) + ", code " + std::to_string(c.code) + ", " +
                     Text(c.page));
        Record(false, c.position);
        const CIndexLineRoom room(false, c.code, settings_);
        EXPECT_EQ(Text(room.AddTo(c.page)), Text(c.expected));
    }
}

TEST_F(IndexLineRoom, TheMarginIsInWholePointsAndFollowsThePageKind)
{
    // 12 * 33 / 100 is 3 in whole numbers: 15 points.
    Record(false, 2, 12, 33);
    Record(true, 2, 36, 0);
    settings_.jobIndexLine = 1;
    EXPECT_FLOAT_EQ(CIndexLineRoom(false, 2, settings_).HeightAmount(), 15.0f / 72);
    EXPECT_FLOAT_EQ(CIndexLineRoom(true, 2, settings_).HeightAmount(), 0.5f);
    EXPECT_FLOAT_EQ(CIndexLineRoom(true, 2, settings_).WidthAmount(), 0.5f);

    // Off for the kind: no room.
    settings_.jobIndexLine = 0;
    const CIndexLineRoom off(true, 2, settings_);
    EXPECT_FALSE(off.IsOn());
    EXPECT_EQ(Text(off.AddTo({4, 6})), Text({4, 6}));
    CPage::SIZEF size{4, 6};
    EXPECT_TRUE(off.AddWithinLimits(size, 1, 1));
    EXPECT_EQ(Text(size), Text({4, 6}));
    EXPECT_TRUE(off.Fits({4, 6}, {4, 6}));
    EXPECT_FALSE(off.Fits({4, 6.01f}, {4, 6}));
}

TEST_F(IndexLineRoom, WithinLimitsTheGrownSideMustKeepToItsLimit)
{
    const struct {
        const char* what;
        LONG position;
        float maxWidth, maxHeight;
        CPage::SIZEF expected;
        bool fits;
    } cases[] = {
        {"beside, within", 1, 4.25f, 0, {4.25f, 6}, true},
        {"beside, past the width", 1, 4.2f, 0, {4.25f, 6}, false},
        {"beside, no limit", 1, 0, 1, {4.25f, 6}, true},
        {"across, past the height", 2, 0, 6.2f, {4, 6.25f}, false},
        {"across, no limit", 2, 1, 0, {4, 6.25f}, true},
        {"automatic: the width when it keeps to its limit", 0, 4.25f, 0, {4.25f, 6}, true},
        {"automatic: else the height", 0, 4.2f, 0, {4, 6.25f}, true},
        {"automatic, no width limit: the height when it keeps to its limit", 0, 0, 6.25f, {4, 6.25f}, true},
        {"automatic, no width limit: else the width", 0, 0, 6.2f, {4.25f, 6}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record(false, c.position);
        CPage::SIZEF size{4, 6};
        EXPECT_EQ(CIndexLineRoom(false, 2, settings_).AddWithinLimits(size, c.maxWidth, c.maxHeight), c.fits);
        EXPECT_EQ(Text(size), Text(c.expected));
    }
}

TEST_F(IndexLineRoom, APageFitsAPaperWithItsCaption)
{
    const struct {
        LONG position;
        CPage::SIZEF paper;
        bool fits;
    } cases[] = {
        {1, {4.25f, 6}, true},  {1, {4, 6.25f}, false}, {2, {4, 6.25f}, true},
        {2, {4.25f, 6}, false}, {0, {4.25f, 6}, true},  {0, {4, 6.25f}, true},
        {0, {4.2f, 6.2f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position) + " on " + Text(c.paper));
        Record(false, c.position);
        EXPECT_EQ(CIndexLineRoom(false, 2, settings_).Fits({4, 6}, c.paper), c.fits);
    }
}

} // namespace
