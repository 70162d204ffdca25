// Measuring, fitting and arranging the two variants of the name caption.
#include <numeric>

#include "NamesFixture.h"
#include "platform/gdi/dc.h"
#include "vylimage/src/ColumnNames.h"
#include "vylimage/src/RowNames.h"

namespace {

using namespace vylimage;
using PlacedTexts = std::vector<NameCaptions::PlacedText>;

// Fixture for the layout tests. On top of the COM setup of NamesTest it holds a memory device
// context compatible with the screen, which every EnsureLayout call here measures text with. It is
// made after the base setup and deleted before the base teardown.
class NameCaptionLayoutTest : public NamesTest {
protected:
    void SetUp() override
    {
        NamesTest::SetUp();
        dc_ = CreateCompatibleDC(nullptr);
    }
    void TearDown() override
    {
        DeleteDC(dc_);
        NamesTest::TearDown();
    }
    // Adds each group, then its names under the index AddGroup returned, so the model's groups
    // come out in the order of the list.
    static void Fill(NameCaptions& model, const NameGroups& groups)
    {
        for (const NameGroup& group : groups) {
            const int g = model.AddGroup(group.caption);
            for (const std::u16string& name : group.names)
                model.AddName(g, name);
        }
    }
    // Keeps just the strings of placed texts, in layout order, so a whole layout can be checked
    // with one EXPECT_EQ.
    static std::vector<std::u16string> Texts(const PlacedTexts& texts)
    {
        std::vector<std::u16string> out;
        for (const auto& t : texts)
            out.push_back(t.text);
        return out;
    }
    static int Advance(const NameCaptions::PlacedText& text)
    {
        return std::accumulate(text.advances.begin(), text.advances.end(), 0);
    }

    HDC dc_ = nullptr;
};

// Three groups of two, three and one names. With one line per name, a column layout of them yields
// three captions and six name lines.
const NameGroups kThreeColumns = {
    {u"Front row", {u"Ann Berg", u"Bo Carlsen"}},
    {u"Middle", {u"Cecilie Dahl", u"Dan Eng", u"Eva Fisk"}},
    {u"Back", {u"Finn"}},
};

// At 600 by 300 nothing needs to shrink, so both fitted sizes stay at the 14 points of the default
// fonts.
TEST_F(NameCaptionLayoutTest, TextThatFitsIsLaidOutAtTheGivenSizes)
{
    ColumnNames columns;
    Fill(columns, kThreeColumns);
    // The first argument false asks for the model's own groups, not the design-view samples.
    ASSERT_TRUE(columns.EnsureLayout(false, dc_, 600, 300));
    EXPECT_EQ(columns.FittedCaptionSize(), 14);
    EXPECT_EQ(columns.FittedNamesSize(), 14);
    EXPECT_EQ(Texts(columns.CaptionTexts()), (std::vector<std::u16string>{u"Front row", u"Middle", u"Back"}));
    // Without RunTogether every name is a line of its own, without joiners.
    EXPECT_EQ(Texts(columns.NameTexts()), (std::vector<std::u16string>{u"Ann Berg", u"Bo Carlsen", u"Cecilie Dahl",
                                                                        u"Dan Eng", u"Eva Fisk", u"Finn"}));
    // Each placed text carries one advance per UTF-16 unit of its string.
    for (const auto& text : columns.NameTexts())
        EXPECT_EQ(text.advances.size(), text.text.size());

    // The row variant joins each row's names with the default separator ", " here, where the
    // column variant gave one line per name.
    RowNames rows;
    Fill(rows, kThreeColumns);
    ASSERT_TRUE(rows.EnsureLayout(false, dc_, 600, 300));
    EXPECT_EQ(rows.FittedCaptionSize(), 14);
    EXPECT_EQ(Texts(rows.NameTexts()),
              (std::vector<std::u16string>{u"Ann Berg, Bo Carlsen", u"Cecilie Dahl, Dan Eng, Eva Fisk", u"Finn"}));
}

// RunTogether 1 puts a column's names on one line, joined by the separator and closed by the
// terminator. A 200 by 100 frame gives each of the three columns a share of about 66.7, too narrow
// for the 14-point lines, so the sizes shrink until the widest line fits its share.
TEST_F(NameCaptionLayoutTest, LongNamesShrinkTheFontsUntilEveryColumnFitsOnOneLine)
{
    ColumnNames columns;
    columns.SetRunTogether(1);
    columns.SetTerminator(u".");
    Fill(columns, kThreeColumns);
    const double width = 200, height = 100;
    ASSERT_TRUE(columns.EnsureLayout(false, dc_, width, height));
    const double fitted = columns.FittedNamesSize();
    EXPECT_LT(fitted, 14);
    EXPECT_GT(fitted, 1);
    // Dividing both by the starting 14 compares their scale factors, so caption and names must
    // have shrunk by the same ratio.
    EXPECT_DOUBLE_EQ(columns.FittedCaptionSize() / 14, fitted / 14) << "both sizes scale together";
    EXPECT_EQ(Texts(columns.NameTexts()),
              (std::vector<std::u16string>{u"Ann Berg, Bo Carlsen.", u"Cecilie Dahl, Dan Eng, Eva Fisk.", u"Finn."}));
    for (const auto& line : columns.NameTexts())
        EXPECT_LE(line.width, width / 3) << "a line wider than its column's share";

    // The fitted sizes fit at once: given them, nothing shrinks further.
    ColumnNames again;
    again.SetRunTogether(1);
    again.SetTerminator(u".");
    Fill(again, kThreeColumns);
    // Font records keep sizes in ten-thousandths of a point, as 140000 stands for 14 points in the
    // default record, so the fitted sizes are converted back. The cast truncates, so the new sizes
    // are at most the fitted ones and must fit without another step down.
    FontRecord caption = again.Settings().captionFont;
    caption.size = static_cast<LONGLONG>(columns.FittedCaptionSize() * 10000);
    FontRecord names = again.Settings().namesFont;
    names.size = static_cast<LONGLONG>(fitted * 10000);
    again.SetCaptionFont(caption);
    again.SetNamesFont(names);
    ASSERT_TRUE(again.EnsureLayout(false, dc_, width, height));
    // Any further shrinking would move the fitted size away from the given size by more than the
    // tolerance.
    EXPECT_NEAR(again.FittedNamesSize(), FontSizeToPoints(names.size), 1e-6);
}

// With ScaleCaptions off, the caption font keeps its 14 points while the names alone are reduced
// to fit 200 by 60.
TEST_F(NameCaptionLayoutTest, WithoutScaledCaptionsOnlyTheNamesShrink)
{
    ColumnNames columns;
    columns.SetScaleCaptions(false);
    Fill(columns, kThreeColumns);
    ASSERT_TRUE(columns.EnsureLayout(false, dc_, 200, 60));
    EXPECT_EQ(columns.FittedCaptionSize(), 14);
    EXPECT_LT(columns.FittedNamesSize(), 14);
}

// In a 1 by 1 frame no trial size fits, so both sizes settle at the 0.1-point floor. The layout
// still places every caption and every name instead of dropping any.
TEST_F(NameCaptionLayoutTest, TextThatCannotFitIsLaidOutAtTheSmallestSize)
{
    ColumnNames columns;
    Fill(columns, kThreeColumns);
    ASSERT_TRUE(columns.EnsureLayout(false, dc_, 1, 1));
    EXPECT_NEAR(columns.FittedNamesSize(), 0.1, 1e-3);
    EXPECT_NEAR(columns.FittedCaptionSize(), 0.1, 1e-3);
    EXPECT_EQ(columns.CaptionTexts().size(), 3u);
    EXPECT_EQ(columns.NameTexts().size(), 6u);
}

TEST_F(NameCaptionLayoutTest, ColumnsBreakTheirLinesOnlyWhenNoSizeLetsThemShareOne)
{
    // Captions that keep their size and fill the frame make every trial
    // fail, so the names go down to the smallest size and break into lines
    // within the column's share.
    ColumnNames columns;
    columns.SetScaleCaptions(false);
    columns.SetRunTogether(1);
    columns.SetTerminator(u".");
    // Eight groups of 60 names. The frame width of 40 gives each column a share of 5.
    NameGroups groups(8);
    for (size_t g = 0; g < groups.size(); ++g) {
        groups[g].caption = u"Caption too wide";
        // Names run NameA to NameZ and wrap back to A, so no name holds a space, and stripping
        // spaces below cannot touch the names themselves.
        for (int n = 0; n < 60; ++n)
            groups[g].names.push_back(u"Name" + std::u16string(1, static_cast<char16_t>(u'A' + n % 26)));
    }
    Fill(columns, groups);
    const double width = 40;
    ASSERT_TRUE(columns.EnsureLayout(false, dc_, width, 400));
    EXPECT_NEAR(columns.FittedNamesSize(), 0.1, 1e-3);
    const double share = width / 8;
    std::vector<std::u16string> joined(groups.size());
    std::vector<int> lines(groups.size(), 0);
    // Only lines that joined several names, found by the full separator, are held to the share. A
    // line of a single name is not checked.
    for (const auto& line : columns.NameTexts()) {
        ++lines[line.group];
        joined[line.group] += line.text;
        if (line.text.find(u", ") != std::u16string::npos) {
            EXPECT_LE(line.width, share) << "a line of several names beyond the share";
        }
    }
    // Every group must have broken into several lines, and its lines laid end to end must give
    // back all its names in order.
    for (size_t g = 0; g < groups.size(); ++g) {
        EXPECT_GT(lines[g], 1);
        std::u16string expected;
        for (size_t n = 0; n < groups[g].names.size(); ++n)
            expected += groups[g].names[n] + (n + 1 < groups[g].names.size() ? u"," : u".");
        // Each line ends with the trimmed separator; the last with the
        // terminator.
        std::u16string compact;
        // Spaces are dropped because a line break replaces the separator ", " by its trimmed form
        // ",". With them gone both forms read as a bare comma: "NameA, NameB," then "NameC."
        // become "NameA,NameB,NameC.".
        for (char16_t c : joined[g])
            if (c != u' ')
                compact += c;
        EXPECT_EQ(compact, expected);
    }
}

// Captions only, so that every column is as wide as its caption.
struct Spread {
    const char* name;
    // Passed to SetFixedSpacing. With it false, the even case expects the free width split evenly
    // although the alignment is left.
    bool fixed;
    // Passed to SetHorizontalAlignment, including a code outside the known ones.
    LONG alignment;
    // How many captions, W, WW, WWW and on, the case adds.
    size_t groups;
    // The expected left edge of each column, from the caption widths, the
    // gap of the layout and the frame width.
    std::function<std::vector<double>(const std::vector<double>& widths, double gap, double frame)> lefts;
};

// Gives the left edges of columns laid side by side from the offset, with a gap between
// neighbours: column i starts after the widths before it plus i gaps. Widths {10, 20, 30}, gap 5
// and offset 2 give 2, 17 and 42.
std::vector<double> Running(const std::vector<double>& widths, double gap, double offset)
{
    std::vector<double> lefts;
    double x = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        lefts.push_back(x + i * gap + offset);
        x += widths[i];
    }
    return lefts;
}

// Width of the frame not covered by columns; it is negative when the columns are wider than the
// frame.
double Free(const std::vector<double>& widths, double frame)
{
    return frame - std::accumulate(widths.begin(), widths.end(), 0.0);
}

TEST_F(NameCaptionLayoutTest, ColumnsAreSpreadOrAlignedAcrossTheFreeWidth)
{
    const double frame = 400;
    // Even spacing cuts the free width into four equal parts for three columns: one before, two
    // between and one after. Fixed spacing keeps the measured gap and moves the block by the rest
    // of the free width, all of it for right and half for centre. Spread puts all free width into
    // the two gaps with no margins. A single spread column and an unknown code both start at 0,
    // the latter with columns edge to edge.
    const Spread cases[] = {
        {"even", false, kAlignLeft, 3,
         [](auto& w, double, double f) { return Running(w, Free(w, f) / 4, Free(w, f) / 4); }},
        {"left", true, kAlignLeft, 3, [](auto& w, double gap, double) { return Running(w, gap, 0); }},
        {"centre", true, kAlignCentre, 3,
         [](auto& w, double gap, double f) { return Running(w, gap, (Free(w, f) - 2 * gap) * 0.5); }},
        {"right", true, kAlignRight, 3,
         [](auto& w, double gap, double f) { return Running(w, gap, Free(w, f) - 2 * gap); }},
        {"spread", true, kAlignSpread, 3, [](auto& w, double, double f) { return Running(w, Free(w, f) / 2, 0); }},
        {"spread, one column", true, kAlignSpread, 1, [](auto& w, double, double) { return Running(w, 0, 0); }},
        {"unknown code", true, 9, 3, [](auto& w, double, double) { return Running(w, 0, 0); }},
    };
    // The gap of fixed spacing: what lies between two columns aligned left.
    ColumnNames pair;
    pair.SetFixedSpacing(true);
    pair.AddGroup(u"W");
    pair.AddGroup(u"WW");
    ASSERT_TRUE(pair.EnsureLayout(false, dc_, frame, 100));
    // Caption x is in hundredths and width in frame units. With left alignment the first caption
    // sits at 0, so the second caption's left edge less the first width is the gap.
    const double gap = pair.CaptionTexts()[1].x / 100.0 - pair.CaptionTexts()[0].width;
    EXPECT_GT(gap, 1);
    for (const Spread& c : cases) {
        ColumnNames columns;
        columns.SetFixedSpacing(c.fixed);
        columns.SetHorizontalAlignment(c.alignment);
        // Captions W, WW and WWW give columns of different widths, so an offset error in any one
        // column shows.
        for (size_t g = 0; g < c.groups; ++g)
            columns.AddGroup(std::u16string(g + 1, u'W'));
        ASSERT_TRUE(columns.EnsureLayout(false, dc_, frame, 100)) << c.name;
        std::vector<double> widths;
        for (const auto& caption : columns.CaptionTexts())
            widths.push_back(caption.width);
        const std::vector<double> lefts = c.lefts(widths, gap, frame);
        ASSERT_EQ(columns.CaptionTexts().size(), lefts.size()) << c.name;
        for (size_t i = 0; i < lefts.size(); ++i)
            EXPECT_NEAR(columns.CaptionTexts()[i].x, lefts[i] * 100, 2) << c.name << ", column " << i;
    }
}

// The row variant's own helper: the right end of a text as the layout
// measured it, in hundredths.
class RowLayoutTest : public NameCaptionLayoutTest {
protected:
    // x is already in hundredths while width is in frame units, hence the factor 100.
    static double Right(const NameCaptions::PlacedText& text) { return text.x + text.width * 100; }
};

// Rows are captioned "Row 1", "Row 2" and on, each holding names "Given Surnamea", "Given
// Surnameb" and so forth.
NameGroups ManyNames(size_t rows, size_t names)
{
    NameGroups groups(rows);
    for (size_t r = 0; r < rows; ++r) {
        groups[r].caption = u"Row " + std::u16string(1, static_cast<char16_t>(u'1' + r));
        for (size_t n = 0; n < names; ++n)
            groups[r].names.push_back(u"Given Surname" + std::u16string(1, static_cast<char16_t>(u'a' + n % 26)));
    }
    return groups;
}

TEST_F(RowLayoutTest, NamesWrapWithinTheNamesArea)
{
    RowNames rows;
    Fill(rows, ManyNames(3, 20));
    const double width = 300;
    ASSERT_TRUE(rows.EnsureLayout(false, dc_, width, 200));
    EXPECT_GT(rows.NameTexts().size(), 3u) << "no row wrapped";
    EXPECT_EQ(rows.CaptionTexts().size(), 3u);
    // The frame is 300 wide, so no line may end past 30000 hundredths, with one hundredth for
    // rounding.
    for (const auto& line : rows.NameTexts())
        EXPECT_LE(Right(line), width * 100 + 1) << "a line beyond the frame";
    // Every continued line ends with the trimmed separator.
    for (size_t i = 0; i + 1 < rows.NameTexts().size(); ++i) {
        const auto& line = rows.NameTexts()[i];
        // A line counts as continued when the next placed line belongs to the same group, so the
        // last line of each row is not checked.
        if (rows.NameTexts()[i + 1].group == line.group) {
            EXPECT_EQ(line.text.back(), u',');
        }
    }
}

TEST_F(RowLayoutTest, ARowWithoutNamesLeavesOnlyItsGap)
{
    // Row B has no names. The test expects its caption to be left out too, while a row gap for it
    // remains.
    const NameGroups withEmpty = {{u"A", {u"Ann"}}, {u"B", {}}, {u"C", {u"Cid"}}};
    const NameGroups without = {{u"A", {u"Ann"}}, {u"C", {u"Cid"}}};
    RowNames first, second;
    Fill(first, withEmpty);
    Fill(second, without);
    ASSERT_TRUE(first.EnsureLayout(false, dc_, 300, 300));
    ASSERT_TRUE(second.EnsureLayout(false, dc_, 300, 300));
    ASSERT_EQ(first.CaptionTexts().size(), 2u);
    EXPECT_EQ(first.CaptionTexts()[1].text, u"C");
    const int line = second.NameTexts()[1].y - second.NameTexts()[0].y; // line height and row gap
    const int gap = first.NameTexts()[1].y - second.NameTexts()[1].y;
    // LineSpacing 20: the row gap is a fifth of the line height.
    EXPECT_NEAR(gap, line / 6.0, 2);
}

TEST_F(RowLayoutTest, CaptionsAndNamesAlignInTheirColumns)
{
    const double width = 400;
    RowNames rows;
    rows.SetCaptionAlignment(kAlignRight);
    rows.SetNamesAlignment(kAlignRight);
    rows.SetVerticalAlignment(kAlignRight);
    Fill(rows, {{u"Short", {u"Ann"}}, {u"A much longer caption", {u"Bo", u"Cid"}}});
    ASSERT_TRUE(rows.EnsureLayout(false, dc_, width, 300));
    const auto& captions = rows.CaptionTexts();
    ASSERT_EQ(captions.size(), 2u);
    // The two captions differ greatly in length, so ending together shows right alignment within
    // the caption column.
    EXPECT_NEAR(Right(captions[0]), Right(captions[1]), 2) << "captions end together";
    for (const auto& line : rows.NameTexts())
        EXPECT_NEAR(Right(line), width * 100, 3) << "names end at the frame's right";
    // Bottom alignment: the rows sit low in the frame.
    EXPECT_GT(captions[0].y, 300 * 100 / 2);

    // With fixed spacing and left alignment the block starts at x 0. Captions share one column,
    // and the names share another that begins after the longer caption ends.
    RowNames fixed;
    fixed.SetFixedSpacing(true);
    fixed.SetHorizontalAlignment(kAlignLeft);
    Fill(fixed, {{u"Short", {u"Ann"}}, {u"A much longer caption", {u"Bo", u"Cid"}}});
    ASSERT_TRUE(fixed.EnsureLayout(false, dc_, width, 300));
    EXPECT_EQ(fixed.CaptionTexts()[0].x, 0);
    EXPECT_EQ(fixed.CaptionTexts()[0].y, fixed.NameTexts()[0].y) << "caption and names share a baseline";
    EXPECT_EQ(fixed.NameTexts()[0].x, fixed.NameTexts()[1].x);
    EXPECT_GT(fixed.NameTexts()[0].x, Right(fixed.CaptionTexts()[1]));
}

} // namespace
