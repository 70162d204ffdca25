// The name-caption model: its defaults and persisted form byte for byte,
// its setters and groups, and when its layout is made again.
#include "NamesFixture.h"
#include "platform/gdi/dc.h"
#include "support/record_bytes.h"
#include "vylimage/src/ColumnNames.h"
#include "vylimage/src/OztArchiveMemory.h"
#include "vylimage/src/RowNames.h"

namespace {

using namespace vylimage;

// Builds the expected persisted bytes field by field, so the tests can compare a whole record with
// what Write produced.
struct Record : test_support::RecordBuilder<Record> {
    // A font record of DEFAULT_CHARSET without styles.
    Record& Font(LONGLONG size, WORD weight)
    {
        // The 64-bit size is written as two dwords, low half first.
        return Dword(32).Dword(static_cast<DWORD>(size)).Dword(static_cast<DWORD>(size >> 32)).Word(weight).Word(1)
            .Dword(0).Dword(0).Dword(0);
    }
    // The persisted form of a new model, up to its groups.
    Record& Defaults(bool rows)
    {
        Word(0x0100).Font(140000, 400).Font(140000, 400).Text("Times New Roman").Text("Times New Roman");
        Dword(0).Dword(0).Byte(1).Word(100).Word(20).Byte(0).Dword(0).Dword(0).Dword(0);
        // Only the row kind writes this extra dword, which makes its record four bytes longer than
        // the column kind's.
        if (rows)
            Dword(0);
        // The separator ", ", its trimmed form ",", and an empty terminator, then a word that is 1
        // for rows and 0 for columns.
        return Text(", ").Text(",").Text("").Word(rows ? 1 : 0);
    }
};

// Serializes a model into a memory archive and returns the bytes, so two models compare by their
// persisted form.
template <class Model>
std::vector<BYTE> Written(const Model& model)
{
    COztArchiveMemory out;
    model.Write(out);
    return out.Bytes();
}

using NameCaptionModelTest = NamesTest;

TEST_F(NameCaptionModelTest, ANewModelPersistsItsDefaults)
{
    // After the settings, a new model writes a group count of zero.
    EXPECT_EQ(Written(ColumnNames()), Record().Defaults(false).Dword(0).bytes);
    EXPECT_EQ(Written(RowNames()), Record().Defaults(true).Dword(0).bytes);
}

TEST_F(NameCaptionModelTest, GroupsPersistAfterTheSettingsAndReadBackByteForByte)
{
    RowNames model;
    model.AddGroup(u"Front");
    model.AddName(0, u"Ann");
    model.AddName(0, u"B\u00F8rge");
    model.AddGroup(u"");
    // Groups follow the settings as a count, then for each group its caption, a name count and the
    // names. The plain names are written as short texts, while the one with a character above
    // ASCII gets a marker, a count of five and five 16-bit units. The second group's empty caption
    // is still written, with zero names.
    const auto expected = Record()
                              .Defaults(true)
                              .Dword(2)
                              .Text("Front")
                              .Dword(2)
                              .Text("Ann")
                              .Byte(0xFF)
                              .Word(0xFFFE)
                              .Byte(5)
                              .Word('B').Word(0xF8).Word('r').Word('g').Word('e')
                              .Text("")
                              .Dword(0)
                              .bytes;
    EXPECT_EQ(Written(model), expected);

    // Values a setter would not make survive a read and a write.
    std::vector<BYTE> odd = expected;
    // The offset adds the leading word, two 28-byte font records, the two face texts at 16 bytes
    // each and two dwords, landing on the byte Defaults wrote as 1. The 7 is kept as read rather
    // than reduced to a flag, so the rewrite matches.
    odd[2 + 28 + 28 + 16 + 16 + 8] = 7; // ScaleCaptions
    COztArchiveMemory in(odd);
    RowNames read;
    read.Read(in);
    EXPECT_EQ(Written(read), odd);
    EXPECT_EQ(read.Groups().size(), 2u);
    EXPECT_EQ(read.Groups()[0].names[1], u"B\u00F8rge");
}

// Each broken record must leave the model as it was, here holding one group "kept". Read therefore
// has to change nothing until the whole record has been read.
TEST_F(NameCaptionModelTest, ARecordOfAnotherVersionOrCutShortLeavesTheModelAsItWas)
{
    // One column "Col" that claims three names but holds only "a".
    const std::vector<BYTE> whole = Record().Defaults(false).Dword(1).Text("Col").Dword(3).Text("a").bytes;
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        // Only a wrong version is reported as a bad-schema archive exception. A record cut short
        // or inconsistent raises the archive's own exception.
        bool badSchema;
    } cases[] = {
        {"version 2.0", Record().Word(0x0200).Raw(std::vector<BYTE>(whole.begin() + 2, whole.end())).bytes, true},
        {"cut in the fonts", std::vector<BYTE>(whole.begin(), whole.begin() + 20), false},
        {"fewer names than counted", whole, false},
        {"a name count cut short", std::vector<BYTE>(whole.begin(), whole.end() - 4), false},
    };
    for (const auto& c : cases) {
        ColumnNames model;
        model.AddGroup(u"kept");
        const std::vector<BYTE> before = Written(model);
        COztArchiveMemory in(c.bytes);
        if (c.badSchema) {
            try {
                model.Read(in);
                ADD_FAILURE() << c.name << ": accepted";
            } catch (const CArchiveException& e) {
                EXPECT_EQ(e.m_cause, CArchiveException::badSchema) << c.name;
            }
        } else {
            EXPECT_THROW(model.Read(in), COztArchive::Exception) << c.name;
        }
        EXPECT_EQ(Written(model), before) << c.name;
    }
}

TEST_F(NameCaptionModelTest, NegativeGroupCountsReadAsNoGroups)
{
    // A count of 0xFFFFFFFF reads as a negative number and gives no groups. The read still
    // replaces the group the model had before.
    COztArchiveMemory in(Record().Defaults(false).Dword(0xFFFFFFFF).bytes);
    ColumnNames model;
    model.AddGroup(u"gone");
    model.Read(in);
    EXPECT_TRUE(model.Groups().empty());
}

TEST_F(NameCaptionModelTest, TheSeparatorKeepsATrimmedFormForTheEndsOfLines)
{
    const struct {
        std::u16string separator;
        std::u16string trimmed;
    } cases[] = {{u" - ", u" -"}, {u", ", u","}, {u";\t \n", u";"}, {u"   ", u""}, {u"", u""}, {u"/", u"/"}};
    for (const auto& c : cases) {
        ColumnNames model;
        model.SetSeparator(c.separator);
        EXPECT_EQ(model.Settings().separator, c.separator);
        EXPECT_EQ(model.Settings().trimmedSeparator, c.trimmed);
    }
}

// Indices count from zero in each list. Any group outside 0 to count minus 1, including INT_MIN
// and INT_MAX, is refused with E_INVALIDARG from source "RowNames". A refused call adds nothing,
// as the name counts after the loop show.
TEST_F(NameCaptionModelTest, ANameGoesOnlyIntoAGroupThatExists)
{
    RowNames model;
    EXPECT_EQ(model.AddGroup(u"a"), 0);
    EXPECT_EQ(model.AddGroup(u"b"), 1);
    EXPECT_EQ(model.AddName(1, u"x"), 0);
    EXPECT_EQ(model.AddName(1, u"y"), 1);
    for (int group : {-1, 2, 5, INT_MIN, INT_MAX}) {
        try {
            model.AddName(group, u"z");
            ADD_FAILURE() << group << ": accepted";
        } catch (const COztOleException& e) {
            EXPECT_EQ(e.GetHResult(), E_INVALIDARG) << group;
            EXPECT_EQ(e.Source(), u"RowNames");
        }
    }
    EXPECT_EQ(model.Groups()[0].names.size(), 0u);
    EXPECT_EQ(model.Groups()[1].names.size(), 2u);
}

// Assign replaces the copy's own group as well as its settings, so both models write the same
// bytes.
TEST_F(NameCaptionModelTest, AssignCopiesSettingsAndGroups)
{
    ColumnNames source;
    source.SetCaptionColor(RGB(1, 2, 3));
    source.SetTerminator(u".");
    source.AddGroup(u"c");
    source.AddName(0, u"n");
    ColumnNames copy;
    copy.AddGroup(u"old");
    copy.Assign(source);
    EXPECT_EQ(Written(copy), Written(source));
}

// A model with a layout made at a frame size, for the tests of when it is
// made again.
class LayoutKeyTest : public NamesTest {
protected:
    // Every test starts from a layout already made at 300 by 200 for one group with one name.
    void SetUp() override
    {
        NamesTest::SetUp();
        dc_ = CreateCompatibleDC(nullptr);
        model_.AddGroup(u"First");
        model_.AddName(0, u"Ann");
        ASSERT_TRUE(model_.EnsureLayout(false, dc_, 300, 200));
        ASSERT_EQ(model_.CaptionTexts().size(), 1u);
    }
    void TearDown() override
    {
        DeleteDC(dc_);
        NamesTest::TearDown();
    }
    std::vector<std::u16string> Captions() const
    {
        std::vector<std::u16string> texts;
        for (const auto& t : model_.CaptionTexts())
            texts.push_back(t.text);
        return texts;
    }

    HDC dc_ = nullptr;
    ColumnNames model_;
};

// The frame and device context stay the same throughout, so each new caption list shows that the
// group change itself discarded the layout.
TEST_F(LayoutKeyTest, EveryChangeOfTheGroupsMakesTheLayoutAgain)
{
    model_.AddGroup(u"Second");
    ASSERT_TRUE(model_.EnsureLayout(false, dc_, 300, 200));
    EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"First", u"Second"}));

    model_.AddName(1, u"Bo");
    ASSERT_TRUE(model_.EnsureLayout(false, dc_, 300, 200));
    EXPECT_EQ(model_.NameTexts().size(), 2u);

    model_.ClearGroups();
    ASSERT_TRUE(model_.EnsureLayout(false, dc_, 300, 200));
    EXPECT_TRUE(model_.CaptionTexts().empty());
    EXPECT_TRUE(model_.NameTexts().empty());

    ColumnNames other;
    for (const char16_t* caption : {u"A", u"B", u"C"})
        other.AddGroup(caption);
    // Reading a record of three captions replaces the groups and must discard the layout too.
    COztArchiveMemory record;
    other.Write(record);
    COztArchiveMemory in(record.Bytes());
    model_.Read(in);
    ASSERT_TRUE(model_.EnsureLayout(false, dc_, 300, 200));
    EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"A", u"B", u"C"}));

    ColumnNames fourth;
    fourth.AddGroup(u"D");
    model_.Assign(fourth);
    ASSERT_TRUE(model_.EnsureLayout(false, dc_, 300, 200));
    EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"D"}));
}

TEST_F(LayoutKeyTest, TheSampleGroupsAreLaidOutOnlyForDesignView)
{
    // Design view lays out four sample captions instead of the model's group. The next non-design
    // call lays out the real group again, so the flag is part of what decides a new layout.
    ASSERT_TRUE(model_.EnsureLayout(true, dc_, 300, 200));
    EXPECT_EQ(Captions(),
              (std::vector<std::u16string>{u"First Column", u"Second Column", u"Third Column", u"Fourth Column"}));
    ASSERT_TRUE(model_.EnsureLayout(false, dc_, 300, 200));
    EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"First"}));
}

// A colour change leaves the placed texts as they are. A spacing change empties them and resets
// the fitted size to 0 until EnsureLayout runs again.
TEST_F(LayoutKeyTest, SettersDiscardTheLayoutAndColoursDoNot)
{
    model_.SetCaptionColor(RGB(255, 0, 0));
    EXPECT_EQ(model_.CaptionTexts().size(), 1u);
    model_.SetItemSpacing(50);
    EXPECT_TRUE(model_.CaptionTexts().empty());
    EXPECT_EQ(model_.FittedCaptionSize(), 0);
}

} // namespace
