// OLE font objects: the description they are made from, their properties,
// and the GDI font they make.
#include <gtest/gtest.h>

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/font.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/font.h"

namespace {

// Fills only the name, size, weight, charset and italic fields of the description. The CY size
// holds points scaled by 10000, so 120000 is 12 points. EXPECT_EQ does not stop the test, so a
// failed creation still returns an empty pointer.
ComPtr<IFont> MakeFont(const char16_t* name, LONGLONG size, SHORT weight = FW_NORMAL, BOOL italic = FALSE)
{
    FONTDESC description;
    description.lpstrName = const_cast<LPOLESTR>(name);
    description.cySize.int64 = size;
    description.sWeight = weight;
    description.sCharset = DEFAULT_CHARSET;
    description.fItalic = italic;
    ComPtr<IFont> font;
    EXPECT_EQ(OleCreateFontIndirect(&description, IID_IFont, font.AsVoid()), S_OK);
    return font;
}

// Copies the BSTR by SysStringLen rather than up to a terminator, then frees it, because get_Name
// hands the string to the caller.
std::u16string NameOf(IFont* font)
{
    BSTR name = nullptr;
    EXPECT_EQ(font->get_Name(&name), S_OK);
    std::u16string text(name, SysStringLen(name));
    SysFreeString(name);
    return text;
}

// Reads back the LOGFONTW behind the font's HFONT. The handle is not deleted here. GetObjectW must
// fill the whole structure for the check to pass.
LOGFONTW LogFontOf(IFont* font)
{
    HFONT handle = nullptr;
    EXPECT_EQ(font->get_hFont(&handle), S_OK);
    LOGFONTW lf{};
    EXPECT_EQ(GetObjectW(handle, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
}

TEST(FontObject, AnswersTheDescriptionItWasMadeFrom)
{
    // 125000 is 12.5 points in CY units.
    ComPtr<IFont> font = MakeFont(u"Arial", 125000, FW_BOLD, TRUE);
    ASSERT_TRUE(font);
    EXPECT_EQ(NameOf(font.Get()), u"Arial");
    CY size{};
    SHORT weight = 0, charset = 0;
    // Underline and strikethrough start TRUE, so the later FALSE checks show that the getters
    // actually wrote their outputs.
    BOOL bold = FALSE, italic = FALSE, underline = TRUE, strikethrough = TRUE;
    EXPECT_EQ(font->get_Size(&size), S_OK);
    EXPECT_EQ(font->get_Weight(&weight), S_OK);
    EXPECT_EQ(font->get_Charset(&charset), S_OK);
    EXPECT_EQ(font->get_Bold(&bold), S_OK);
    EXPECT_EQ(font->get_Italic(&italic), S_OK);
    EXPECT_EQ(font->get_Underline(&underline), S_OK);
    EXPECT_EQ(font->get_Strikethrough(&strikethrough), S_OK);
    EXPECT_EQ(size.int64, 125000);
    EXPECT_EQ(weight, FW_BOLD);
    EXPECT_EQ(charset, DEFAULT_CHARSET);
    EXPECT_TRUE(bold);
    EXPECT_TRUE(italic);
    EXPECT_FALSE(underline);
    EXPECT_FALSE(strikethrough);
    // A null out-pointer and a null description are both refused with E_POINTER.
    EXPECT_EQ(font->get_Size(nullptr), E_POINTER);
    EXPECT_EQ(OleCreateFontIndirect(nullptr, IID_IFont, font.AsVoid()), E_POINTER);
}

TEST(FontObject, BoldIsAWeightAboveMedium)
{
    const struct {
        SHORT weight;
        BOOL bold;
    } cases[] = {{FW_NORMAL, FALSE}, {FW_MEDIUM, FALSE}, {FW_SEMIBOLD, TRUE}, {FW_BOLD, TRUE}, {0, FALSE}};
    for (const auto& c : cases) {
        ComPtr<IFont> font = MakeFont(u"Arial", 100000, c.weight);
        // Starts at 2, which is neither TRUE nor FALSE, so a getter that wrote nothing fails the
        // comparison.
        BOOL bold = 2;
        EXPECT_EQ(font->get_Bold(&bold), S_OK);
        EXPECT_EQ(bold, c.bold) << c.weight;
    }
    ComPtr<IFont> font = MakeFont(u"Arial", 100000);
    SHORT weight = 0;
    // Setting Bold rewrites the weight: TRUE gives FW_BOLD and FALSE gives FW_NORMAL, not the
    // weight the font was made with.
    ASSERT_EQ(font->put_Bold(TRUE), S_OK);
    ASSERT_EQ(font->get_Weight(&weight), S_OK);
    EXPECT_EQ(weight, FW_BOLD);
    ASSERT_EQ(font->put_Bold(FALSE), S_OK);
    ASSERT_EQ(font->get_Weight(&weight), S_OK);
    EXPECT_EQ(weight, FW_NORMAL);
}

TEST(FontObject, MakesItsGdiFontAtTheRatioOfLogicalUnitsToHimetric)
{
    ComPtr<IFont> font = MakeFont(u"Times New Roman", 120000, FW_BOLD, TRUE);
    // 12 points on the 96-per-inch screen: 16 units.
    LOGFONTW lf = LogFontOf(font.Get());
    // A negative lfHeight asks for the character height rather than the cell height: 12 points ×
    // 96 / 72 = 16.
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_NE(lf.lfItalic, 0);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Times New Roman");
    // One logical unit per point: 72 units are 2540 hundredths of a mm.
    ASSERT_EQ(font->SetRatio(72, 2540), S_OK);
    EXPECT_EQ(LogFontOf(font.Get()).lfHeight, -12);
    // A zero logical extent is refused.
    EXPECT_EQ(font->SetRatio(0, 2540), E_INVALIDARG);
}

TEST(FontObject, AGdiFontHeldByTheCallerOutlivesAChange)
{
    ComPtr<IFont> font = MakeFont(u"Arial", 100000);
    HFONT first = nullptr;
    ASSERT_EQ(font->get_hFont(&first), S_OK);
    // Holding the first handle keeps it alive when put_Size makes the font build a new HFONT.
    ASSERT_EQ(font->AddRefHfont(first), S_OK);
    CY larger{};
    larger.int64 = 200000;
    ASSERT_EQ(font->put_Size(larger), S_OK);
    HFONT second = nullptr;
    ASSERT_EQ(font->get_hFont(&second), S_OK);
    EXPECT_NE(first, second);
    LOGFONTW lf{};
    EXPECT_GT(GetObjectW(first, sizeof lf, &lf), 0) << "held font was deleted";
    ASSERT_EQ(font->ReleaseHfont(first), S_OK);
    // GetObjectW returning 0 shows that the last release deleted the handle.
    EXPECT_EQ(GetObjectW(first, sizeof lf, &lf), 0) << "released font is still alive";
    // A release with no matching hold left is refused, and so is a hold on a null handle.
    EXPECT_EQ(font->ReleaseHfont(first), E_INVALIDARG);
    EXPECT_EQ(font->AddRefHfont(nullptr), E_INVALIDARG);
}

TEST(FontObject, ClonesCompareEqualUntilOneChanges)
{
    ComPtr<IFont> font = MakeFont(u"Arial", 100000, FW_NORMAL, TRUE);
    ComPtr<IFont> clone;
    ASSERT_EQ(font->Clone(&clone), S_OK);
    // Equality is checked in both directions. Changing only italic on the clone makes the pair
    // unequal (S_FALSE).
    EXPECT_EQ(font->IsEqual(clone.Get()), S_OK);
    EXPECT_EQ(clone->IsEqual(font.Get()), S_OK);
    ASSERT_EQ(clone->put_Italic(FALSE), S_OK);
    EXPECT_EQ(font->IsEqual(clone.Get()), S_FALSE);
    EXPECT_EQ(font->IsEqual(nullptr), E_POINTER);
}

TEST(FontObject, MeasuresItsTextMetricsAndLeavesTheDcAsItWas)
{
    ComPtr<IFont> font = MakeFont(u"Arial", 360000);
    TEXTMETRICOLE onScreen{};
    // With no DC set, the metrics are measured for the screen.
    ASSERT_EQ(font->QueryTextMetrics(&onScreen), S_OK);
    // 36 points at 96 per inch: a 48-unit em, the cell a little more.
    EXPECT_GE(onScreen.tmHeight, 48);
    EXPECT_LE(onScreen.tmHeight, 60);
    HDC dc = CreateCompatibleDC(nullptr);
    // Remembers the DC's current font, so the test can show that QueryTextMetrics puts it back
    // after selecting its own.
    const HGDIOBJ selected = GetCurrentObject(dc, OBJ_FONT);
    ASSERT_EQ(font->SetHdc(dc), S_OK);
    TEXTMETRICOLE onDc{};
    ASSERT_EQ(font->QueryTextMetrics(&onDc), S_OK);
    EXPECT_EQ(onDc.tmHeight, onScreen.tmHeight);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), selected);
    DeleteDC(dc);
    EXPECT_EQ(font->QueryTextMetrics(nullptr), E_POINTER);
}

} // namespace
