// The kinds' persisted forms: what a new object saves, byte for byte; a
// round trip through a stream to the same bytes; records the kinds refuse.
#include <cmath>
#include <cstring>

#include "KindsFixture.h"
#include "platform/com/bstr_t.h"
#include "platform/com/variant_t.h"
#include "support/record_bytes.h"
#include "vylimage/src/FillImageInterface.h"
#include "vylimage/src/GridImageInterfaces.h"
#include "vylimage/src/ImageClassIds.h"

namespace {

using test_support::Record;
using PersistenceTest = KindsTest;

// Takes the first vector by value so the append works on a copy, and the caller's prefix, such as
// a CommonPart result, is left as it was.
std::vector<BYTE> Joined(std::vector<BYTE> a, const std::vector<BYTE>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Gives an image of any kind content that differs from its defaults.
void SetContent(IImage* image)
{
    // The tag and the parent frame change the common part for every kind; only the grid and the
    // fill also get kind content below.
    const _bstr_t name(u"label");
    ASSERT_EQ(image->SetTag(name.GetBSTR(), _variant_t(u"first")), S_OK);
    const oztImage::ParentFrame frame(oztImage::Units::Inch, 4.0, 3.0);
    ASSERT_EQ(image->SetParentFrame(&frame), S_OK);
    if (ComQIPtr<IGridImage> grid(image); grid) {
        ASSERT_EQ(grid->SetColumns(5), S_OK);
        // A negative count is accepted and stored; the read-back test expects -3 to come back.
        ASSERT_EQ(grid->SetRows(-3), S_OK);
    }
    if (ComQIPtr<IFillImage> fill(image); fill) {
        ASSERT_EQ(fill->PutOpacity(0.25f), S_OK);
        ASSERT_EQ(fill->PutFillType(1), S_OK);
        ASSERT_EQ(fill->PutAngle(-0.125f), S_OK);
        ASSERT_EQ(fill->PutColors(RGB(1, 2, 3), RGB(250, 251, 252)), S_OK);
        ASSERT_EQ(fill->PutExtra(7.5f), S_OK);
    }
}

TEST_F(PersistenceTest, ANewObjectSavesTheCommonPartAndItsKindsDefaults)
{
    for (const KindCase& c : KindCases()) {
        ComPtr<IImage> image = NewImage(*c.clsid);
        ASSERT_TRUE(image) << c.name;
        GUID id{};
        ASSERT_EQ(image->GetId(&id), S_OK);
        // The id is read from the object because each new object carries its own, so only that
        // object can complete the expected prefix.
        EXPECT_EQ(Saved(image), Joined(CommonPart(c.schema, id), c.defaultContent)) << c.name;
        EXPECT_EQ(IsDirty(image), S_FALSE) << c.name;
    }
}

TEST_F(PersistenceTest, EachKindRoundTripsThroughAStreamToTheSameBytes)
{
    for (const KindCase& c : KindCases()) {
        ComPtr<IImage> image = NewImage(*c.clsid);
        SetContent(image);
        const std::vector<BYTE> saved = Saved(image);
        ComPtr<IImage> loaded = NewImage(*c.clsid);
        ASSERT_EQ(Load(loaded, saved), S_OK) << c.name;
        EXPECT_EQ(Saved(loaded), saved) << c.name;
        // A load leaves the object clean and takes the saved id, so both objects end up sharing
        // one id.
        EXPECT_EQ(IsDirty(loaded), S_FALSE) << c.name;
        GUID a{}, b{};
        image->GetId(&a);
        loaded->GetId(&b);
        EXPECT_EQ(a, b) << c.name;
    }
}

TEST_F(PersistenceTest, LoadedKindContentReadsBackThroughTheKindInterfaces)
{
    ComPtr<IImage> grid = NewImage(vylimage::CLSID_GridImage);
    ComPtr<IImage> fill = NewImage(vylimage::CLSID_FillImage);
    SetContent(grid);
    SetContent(fill);
    ComPtr<IGridImage> gridCopy = New<IGridImage>(vylimage::CLSID_GridImage);
    ComPtr<IFillImage> fillCopy = New<IFillImage>(vylimage::CLSID_FillImage);
    ASSERT_EQ(Load(gridCopy, Saved(grid)), S_OK);
    ASSERT_EQ(Load(fillCopy, Saved(fill)), S_OK);

    short columns = 0, rows = 0;
    gridCopy->GetColumns(&columns);
    gridCopy->GetRows(&rows);
    EXPECT_EQ(columns, 5);
    EXPECT_EQ(rows, -3);
    float opacity = 0, angle = 0, extra = 0;
    LONG type = 0;
    COLORREF first = 0, second = 0;
    fillCopy->GetOpacity(&opacity);
    fillCopy->GetFillType(&type);
    fillCopy->GetAngle(&angle);
    fillCopy->GetFirstColor(&first);
    fillCopy->GetSecondColor(&second);
    fillCopy->GetExtra(&extra);
    EXPECT_EQ(opacity, 0.25f);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(angle, -0.125f);
    EXPECT_EQ(first, RGB(1, 2, 3));
    EXPECT_EQ(second, RGB(250, 251, 252));
    EXPECT_EQ(extra, 7.5f);
}

TEST_F(PersistenceTest, AnOpacityOutsideItsRangeIsKeptAsStored)
{
    // Drawing holds the opacity to what the blend can use; the value itself
    // is the caller's and travels unchanged.
    for (float opacity : {std::nanf(""), 2.5f, -1.0f}) {
        ComPtr<IFillImage> fill = New<IFillImage>(vylimage::CLSID_FillImage);
        ASSERT_EQ(fill->PutOpacity(opacity), S_OK);
        ComPtr<IFillImage> loaded = New<IFillImage>(vylimage::CLSID_FillImage);
        ASSERT_EQ(Load(loaded, Saved(fill)), S_OK);
        float read = 0;
        ASSERT_EQ(loaded->GetOpacity(&read), S_OK);
        // Compares the bits, since NaN never equals itself under ==; this proves that even the NaN
        // comes back unchanged.
        EXPECT_EQ(std::memcmp(&read, &opacity, sizeof read), 0) << opacity;
    }
}

TEST_F(PersistenceTest, ARecordOfAnotherMajorVersionOrCutShortChangesNothing)
{
    for (const KindCase& c : KindCases()) {
        ComPtr<IImage> image = NewImage(*c.clsid);
        SetContent(image);
        const std::vector<BYTE> saved = Saved(image);
        ComPtr<IImage> target = NewImage(*c.clsid);
        const std::vector<BYTE> before = Saved(target);

        std::vector<BYTE> otherMajor = saved;
        // The second byte is the high byte of the schema word, which this test treats as the major
        // version: 0x0200 kinds get 0x01 and 0x0100 kinds get 0x02.
        otherMajor[1] = c.schema == 0x0200 ? 0x01 : 0x02;
        EXPECT_TRUE(FAILED(Load(target, otherMajor))) << c.name;
        // A minor version of its own major loads.
        std::vector<BYTE> otherMinor = saved;
        // Only the first byte, the low byte of the schema word, changes, so the major version
        // stays the kind's own.
        otherMinor[0] = 0x7F;
        ComPtr<IImage> minor = NewImage(*c.clsid);
        EXPECT_EQ(Load(minor, otherMinor), S_OK) << c.name;

        // Cut inside the kind's content, or, for kinds without one, inside
        // the child frame.
        const size_t cut = c.defaultContent.empty() ? saved.size() - 3 : saved.size() - c.defaultContent.size() / 2;
        // With the grid's 4 content bytes the cut falls 2 bytes short of the end, and with the
        // fill's 24 bytes it falls 12 short; kinds without content lose their last 3 bytes, which
        // lie in the child frame.
        EXPECT_EQ(Load(target, std::vector<BYTE>(saved.begin(), saved.begin() + cut)), E_FAIL) << c.name;
        // Both failed loads, the other major version and the cut record, must leave target saving
        // exactly what it saved when it was new.
        EXPECT_EQ(Saved(target), before) << c.name;
    }
}

TEST_F(PersistenceTest, GridCountsSetAfterALoadLeaveTheGridCleanAndAreSaved)
{
    ComPtr<IGridImage> grid = New<IGridImage>(vylimage::CLSID_GridImage);
    ASSERT_EQ(Load(grid, Saved(ComQIPtr<IImage>(grid))), S_OK);
    ASSERT_EQ(grid->SetColumns(7), S_OK);
    ASSERT_EQ(grid->SetRows(0), S_OK);
    // Counts set after a load do not mark the grid modified, yet the next save still carries them.
    EXPECT_EQ(IsDirty(grid), S_FALSE);
    const std::vector<BYTE> saved = Saved(grid);
    // The two counts close the record, columns first.
    ASSERT_GE(saved.size(), 4u);
    // Record writes each count as a 2-byte word, so 7 followed by 0 fills the last 4 bytes.
    EXPECT_EQ(std::vector<BYTE>(saved.end() - 4, saved.end()), Record().Word(7).Word(0).bytes);
}

TEST_F(PersistenceTest, FillPutsMarkTheImageModifiedOnlyForANewValue)
{
    struct Case {
        const char* what;
        HRESULT (*put)(IFillImage*, bool changed);
    } cases[] = {
        {"opacity", [](IFillImage* f, bool changed) { return f->PutOpacity(changed ? 0.5f : 1.0f); }},
        {"type", [](IFillImage* f, bool changed) { return f->PutFillType(changed ? 1 : 0); }},
        {"angle", [](IFillImage* f, bool changed) { return f->PutAngle(changed ? 0.25f : 0.75f); }},
        {"colours", [](IFillImage* f, bool changed) { return f->PutColors(0x808080, changed ? 0x404041 : 0x404040); }},
        {"extra", [](IFillImage* f, bool changed) { return f->PutExtra(changed ? 1.0f : 0.0f); }},
    };
    // Each unchanged value equals the new fill's default from KindCases (opacity 1.0, type 0,
    // angle 0.75, colours 0x808080 and 0x404040, extra 0), so the first put must change nothing;
    // the colours case differs from the default only by one in the second colour.
    for (const Case& c : cases) {
        ComPtr<IFillImage> fill = New<IFillImage>(vylimage::CLSID_FillImage);
        const std::vector<BYTE> before = Saved(fill);
        ASSERT_EQ(c.put(fill, false), S_OK) << c.what;
        // S_FALSE means clean: putting the value the fill already holds neither dirties the image
        // nor changes its bytes.
        EXPECT_EQ(IsDirty(fill), S_FALSE) << c.what;
        EXPECT_EQ(Saved(fill), before) << c.what;
        ASSERT_EQ(c.put(fill, true), S_OK) << c.what;
        // A new value dirties the image, which IsDirty reports as S_OK, and it changes the saved
        // bytes.
        EXPECT_EQ(IsDirty(fill), S_OK) << c.what;
        EXPECT_NE(Saved(fill), before) << c.what;
    }
}

TEST_F(PersistenceTest, ACloneCarriesTheKindsContentUnderANewId)
{
    for (const KindCase& c : KindCases()) {
        ComPtr<IImage> image = NewImage(*c.clsid);
        SetContent(image);
        ComPtr<IImage> clone;
        ASSERT_EQ(image->Clone(&clone), S_OK) << c.name;
        GUID a{}, b{};
        image->GetId(&a);
        clone->GetId(&b);
        EXPECT_NE(a, b) << c.name;
        // Apart from the id, the clone saves what the source saves.
        std::vector<BYTE> cloned = Saved(clone);
        const std::vector<BYTE> source = Saved(image);
        ASSERT_EQ(cloned.size(), source.size()) << c.name;
        // Bytes 2 to 17 are the sixteen id bytes that follow the two-byte schema word; copying the
        // source's id into the clone leaves every other byte to be compared.
        std::copy(source.begin() + 2, source.begin() + 18, cloned.begin() + 2);
        EXPECT_EQ(cloned, source) << c.name;
        ComPtr<IUnknown> kind;
        // The clone must still expose the kind's own interface, not only IImage.
        EXPECT_EQ(clone->QueryInterface(*c.kindInterface, kind.AsVoid()), S_OK) << c.name;
    }
}

} // namespace
