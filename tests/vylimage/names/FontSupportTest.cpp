// Font records and their persisted form, the logical font made from them,
// the text quality, design sizes and the point space the captions draw in.
#include <cmath>
#include <cstring>

#include "NamesFixture.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/transform.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"
#include "support/record_bytes.h"
#include "vylimage/src/EmSquare.h"
#include "vylimage/src/FontRecord.h"
#include "vylimage/src/OztArchiveMemory.h"
#include "vylimage/src/PointSpace.h"
#include "vylimage/src/TextQuality.h"
#include "vylimage/src/WorldTransformSaver.h"

namespace {

using namespace vylimage;
using test_support::Record;

using FontSupportTest = NamesTest;

// The persisted form is a leading dword of 32 followed by seven fields: size, a zero dword, weight
// and charset as words, then italic, underline and strikethrough as dwords. The face name is not
// written.
TEST_F(FontSupportTest, AFontRecordPersistsAsItsSevenFieldsAndReadsBack)
{
    FontRecord font;
    // Here 10000 units make one point, so FontSizeToPoints(120000) gives 12.
    font.size = 120000; // 12 points
    font.weight = FW_BOLD;
    font.charset = 0xEE;
    // -1 is written as the dword 0xFFFFFFFF and, because the read record must equal the original,
    // it reads back as -1.
    font.italic = -1;
    font.underline = 0;
    font.strikethrough = 1;
    font.face = u"Arial";
    COztArchiveMemory out;
    WriteFontDesc(out, font);
    const auto expected =
        Record().Dword(32).Dword(120000).Dword(0).Word(FW_BOLD).Word(0xEE).Dword(0xFFFFFFFF).Dword(0).Dword(1).bytes;
    EXPECT_EQ(out.Bytes(), expected);

    COztArchiveMemory in(out.Bytes());
    FontRecord read;
    // The face is preset so the test can show that reading leaves it untouched.
    read.face = u"kept";
    ReadFontDesc(in, read);
    EXPECT_EQ(read.face, u"kept") << "the face name is not part of the record";
    // The face is copied over so that the equality check compares only the fields the record
    // carries.
    read.face = font.face;
    EXPECT_EQ(read, font);
    EXPECT_FLOAT_EQ(FontSizeToPoints(read.size), 12.0f);
}

TEST_F(FontSupportTest, ADamagedFontRecordIsRefusedAndChangesNothing)
{
    // An intact record whose size is 140000, which is 14 points; each case damages it in one way.
    const auto whole = Record().Dword(32).Dword(140000).Dword(0).Word(400).Word(1).Dword(0).Dword(0).Dword(0).bytes;
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        bool badSchema;
    } cases[] = {
        {"size of 40", Record().Dword(40).Raw(std::vector<BYTE>(whole.begin() + 4, whole.end())).bytes, true},
        {"three bytes", std::vector<BYTE>(whole.begin(), whole.begin() + 3), true},
        {"cut in the styles", std::vector<BYTE>(whole.begin(), whole.end() - 2), false},
    };
    for (const auto& c : cases) {
        COztArchiveMemory in(c.bytes);
        // The size of 777 marks the record, so any field written before a failure would show up in
        // the check below.
        FontRecord record = DefaultCaptionFont();
        record.size = 777;
        if (c.badSchema) {
            try {
                ReadFontDesc(in, record);
                ADD_FAILURE() << c.name << ": accepted";
            } catch (const CArchiveException& e) {
                EXPECT_EQ(e.m_cause, CArchiveException::badSchema) << c.name;
            }
        } else {
            EXPECT_THROW(ReadFontDesc(in, record), COztArchive::Exception) << c.name;
        }
        // After every refusal the record keeps its marker size, so a failed read writes nothing
        // into it.
        EXPECT_EQ(record.size, 777) << c.name;
    }
}

TEST_F(FontSupportTest, TheLogicalFontTakesTheRecordsLowBytesAndTheTextQuality)
{
    FontRecord font;
    font.weight = 650;
    font.charset = 0x1A2;
    font.italic = 0x101;
    font.underline = 2;
    font.strikethrough = 0;
    font.face = u"An overly long face name of forty characters";
    LOGFONTW lf{};
    // The structure is filled with 0x55 so that every field expected to be zero must have been
    // written by the conversion.
    std::memset(&lf, 0x55, sizeof lf);
    FontDescToLogFont(font, lf);
    // The record's size is not carried over, so the height and width are left at zero.
    EXPECT_EQ(lf.lfHeight, 0);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfEscapement, 0);
    EXPECT_EQ(lf.lfWeight, 650);
    // Only the low byte is kept: italic 0x101 becomes 1, and charset 0x1A2 becomes 0xA2. Underline
    // 2 is kept as 2.
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 2);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfCharSet, 0xA2);
    EXPECT_EQ(lf.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(lf.lfClipPrecision, 0);
    EXPECT_EQ(lf.lfQuality, GetTextQuality());
    EXPECT_EQ(lf.lfPitchAndFamily, 0);
    // The face is cut to 31 characters, which leaves room in the 32-slot LF_FACESIZE array for the
    // terminator.
    EXPECT_EQ(std::u16string(lf.lfFaceName), font.face.substr(0, 31));
}

// Only a REG_DWORD with a nonzero value asks for antialiased text. 0x100 counts because the whole
// dword is tested, while the text "1" and a binary 1 do not count.
TEST_F(FontSupportTest, TheMachineFlagAsksForAntialiasedText)
{
    const struct {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
        BYTE quality;
    } cases[] = {
        {"no value", 0, {}, NONANTIALIASED_QUALITY},
        {"dword 1", REG_DWORD, {1, 0, 0, 0}, ANTIALIASED_QUALITY},
        {"dword 0", REG_DWORD, {0, 0, 0, 0}, NONANTIALIASED_QUALITY},
        {"dword 0x100", REG_DWORD, {0, 1, 0, 0}, ANTIALIASED_QUALITY},
        {"the text 1", REG_SZ, {'1', 0, 0, 0}, NONANTIALIASED_QUALITY},
        {"binary", REG_BINARY, {1, 0, 0, 0}, NONANTIALIASED_QUALITY},
    };
    for (const auto& c : cases) {
        CRegKey key;
        // The value is deleted before each case, so no case inherits the previous one's setting.
        ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kallowind\\ImageFlags"), ERROR_SUCCESS);
        key.DeleteValue(u"AntialiasedTextQuality");
        if (c.type != 0) {
            // Four bytes are written for every type, including the string case.
            ASSERT_EQ(key.SetValue(u"AntialiasedTextQuality", c.type, c.data.data(), 4), ERROR_SUCCESS);
        }
        EXPECT_EQ(ReadTextQuality(), c.quality) << c.name;
    }
    CRegKey root;
    ASSERT_EQ(root.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kallowind"), ERROR_SUCCESS);
    // With the whole key gone, the quality falls back to non-antialiased.
    ASSERT_EQ(root.RecurseDeleteKey(u"ImageFlags"), ERROR_SUCCESS);
    EXPECT_EQ(ReadTextQuality(), NONANTIALIASED_QUALITY) << "no key";
}

TEST_F(FontSupportTest, ATrueTypeFaceGivesItsEmSquare)
{
    HDC dc = CreateCompatibleDC(nullptr);
    for (const char16_t* face : {u"Times New Roman", u"Arial", u"Courier New"}) {
        FontRecord record = DefaultCaptionFont();
        record.face = face;
        LOGFONTW lf{};
        FontDescToLogFont(record, lf);
        // All three faces give 2048 design units per em, both by name alone and with a charset
        // set.
        EXPECT_EQ(GetEmSquare(dc, lf), 2048) << WideToUtf8(face);
        // Named with a weight and a character set, the installed fonts are
        // asked first.
        lf.lfCharSet = ANSI_CHARSET;
        EXPECT_EQ(GetEmSquare(dc, lf), 2048) << WideToUtf8(face);
        // A loose probe fails with 0 here because more than one scalable style of the face
        // matches.
        EXPECT_EQ(MatchFontEm(dc, lf, false), 0) << "regular, bold, italic: more than one match";
    }
    LOGFONTW empty{};
    // A LOGFONTW with no face finds nothing, even with the strict probe.
    EXPECT_EQ(MatchFontEm(dc, empty, true), 0);
    DeleteDC(dc);
}

// A font as enumeration hands it to the probe's callback.
struct Enumerated {
    LOGFONTW font{};
    NEWTEXTMETRICW metrics{};
    // The type flags given to the callback; 0 is the case the probe counts as a vector font.
    DWORD type = 0;
};

// The face is copied up to LF_FACESIZE - 1 characters, so the zeroed array keeps its terminator.
// The charset is always ANSI, while the probe asks for DEFAULT_CHARSET, so the charset never
// blocks a match.
Enumerated Font(const char16_t* face, DWORD type, int height = 0, int leading = 0, UINT em = 0, LONG weight = 400)
{
    Enumerated e;
    std::u16string(face).copy(e.font.lfFaceName, LF_FACESIZE - 1);
    e.font.lfWeight = weight;
    e.font.lfCharSet = ANSI_CHARSET;
    e.metrics.tmHeight = height;
    e.metrics.tmInternalLeading = leading;
    e.metrics.ntmSizeEM = em;
    e.type = type;
    return e;
}

// Raster sizes give height minus leading: 13-2=11, 20-4=16 and 16-3=13, so the largest is 16. A
// scalable font gives its ntmSizeEM. A second scalable match makes the callback return 0 and keeps
// the first value, 1000. The face comparison is case-sensitive, and a strict probe skips weight
// 700 when 400 is wanted.
TEST_F(FontSupportTest, TheProbeTakesTheLargestRasterSizeAndGivesUpOnASecondScalableMatch)
{
    const struct {
        const char* name;
        std::vector<Enumerated> fonts;
        BYTE outPrecision;
        bool strict;
        int found;
        bool stopped;
    } cases[] = {
        {"raster sizes: the largest height less leading",
         {Font(u"Bits", RASTER_FONTTYPE, 13, 2), Font(u"Bits", RASTER_FONTTYPE, 20, 4),
          Font(u"Bits", RASTER_FONTTYPE, 16, 3)},
         OUT_DEFAULT_PRECIS, true, 16, false},
        {"raster fonts are skipped for TrueType-only output",
         {Font(u"Bits", RASTER_FONTTYPE, 13, 2)}, OUT_TT_ONLY_PRECIS, true, 0, false},
        {"one scalable font", {Font(u"Bits", TRUETYPE_FONTTYPE, 0, 0, 1000)}, OUT_TT_ONLY_PRECIS, true, 1000, false},
        {"a second scalable font stops the enumeration",
         {Font(u"Bits", TRUETYPE_FONTTYPE, 0, 0, 1000), Font(u"Bits", TRUETYPE_FONTTYPE, 0, 0, 2048)},
         OUT_TT_ONLY_PRECIS, true, 1000, true},
        {"a vector font counts 128", {Font(u"Bits", 0)}, OUT_DEFAULT_PRECIS, true, 128, false},
        {"another face is skipped", {Font(u"bits", TRUETYPE_FONTTYPE, 0, 0, 1000)}, OUT_TT_ONLY_PRECIS, true, 0,
         false},
        {"strict skips another weight",
         {Font(u"Bits", TRUETYPE_FONTTYPE, 0, 0, 1000, 700)}, OUT_TT_ONLY_PRECIS, true, 0, false},
        {"loose takes another weight",
         {Font(u"Bits", TRUETYPE_FONTTYPE, 0, 0, 1000, 700)}, OUT_TT_ONLY_PRECIS, false, 1000, false},
    };
    for (const auto& c : cases) {
        FontEmMatch match;
        std::u16string(u"Bits").copy(match.wanted.lfFaceName, LF_FACESIZE - 1);
        match.wanted.lfWeight = 400;
        match.wanted.lfCharSet = DEFAULT_CHARSET;
        match.wanted.lfOutPrecision = c.outPrecision;
        match.strict = c.strict;
        bool stopped = false;
        for (const Enumerated& e : c.fonts) {
            // The NEWTEXTMETRICW is passed as a TEXTMETRICW pointer and the match rides in lParam,
            // as font enumeration would pass them. A return of 0 stops the enumeration.
            if (MatchFontEmProc(&e.font, reinterpret_cast<const TEXTMETRICW*>(&e.metrics), e.type,
                                reinterpret_cast<LPARAM>(&match)) == 0) {
                stopped = true;
                break;
            }
        }
        EXPECT_EQ(match.found, c.found) << c.name;
        EXPECT_EQ(stopped, c.stopped) << c.name;
    }
}

// A font is scalable if its type is TrueType or if it carries one of the OpenType or Type 1
// ntmFlags. Raster fonts and fonts with no flags are not scalable.
TEST_F(FontSupportTest, ScalableFontsAreTrueTypeOpenTypeOrTypeOne)
{
    const struct {
        DWORD flags;
        DWORD type;
        bool scalable;
    } cases[] = {{0, TRUETYPE_FONTTYPE, true}, {NTM_PS_OPENTYPE, 0, true}, {NTM_TT_OPENTYPE, 0, true},
                 {NTM_TYPE1, 0, true},        {0, RASTER_FONTTYPE, false}, {0, 0, false}};
    for (const auto& c : cases) {
        NEWTEXTMETRICW metrics{};
        metrics.ntmFlags = c.flags;
        EXPECT_EQ(IsScalableFont(metrics, c.type), c.scalable) << std::hex << c.flags << " " << c.type;
    }
}

TEST_F(FontSupportTest, HundredthsRoundHalfUpAndStayInRange)
{
    const struct {
        double x;
        int hundredths;
    } cases[] = {{12.0, 1200},   {0.004, 0},        {0.005, 1},  {1.2345, 123}, {-0.004, 0}, {-0.02, -1},
                 {1e30, INT_MAX}, {-1e30, INT_MIN}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ToHundredths(c.x), c.hundredths) << c.x;
}

// Angles are in tenths of a degree and y grows downward, so 900 takes (10,0) to (0,-10). For 300
// (30°) around (100,50), the offset of 10 becomes 8.66 → 9 across and 5 up, giving (109,45).
TEST_F(FontSupportTest, PointsTurnAnticlockwiseInTenthsOfADegree)
{
    const struct {
        POINT centre;
        int x, y, angle;
        POINT turned;
    } cases[] = {
        {{0, 0}, 10, 0, 0, {10, 0}},      {{0, 0}, 10, 0, 900, {0, -10}},  {{0, 0}, 10, 0, 450, {7, -7}},
        {{0, 0}, 10, 0, 1800, {-10, 0}},  {{0, 0}, 10, 0, 2700, {0, 10}},  {{5, 5}, 15, 5, 900, {5, -5}},
        {{100, 50}, 110, 50, 300, {109, 45}},
    };
    for (const auto& c : cases) {
        const POINT p = RotatePointTenths(c.centre, c.x, c.y, c.angle);
        EXPECT_EQ(p.x, c.turned.x) << c.angle;
        EXPECT_EQ(p.y, c.turned.y) << c.angle;
    }
}

// Logical units are hundredths of a point. At 100 dpi, 100 pixels is one inch, which is 7200
// units. At 0.5 dpi, one pixel is two inches, which is 14400 units. At 300 dpi, 30 pixels becomes
// 720.
TEST_F(FontSupportTest, ThePointSpaceCoversTheSamePixelsAndIsGivenBack)
{
    const struct {
        Resolution resolution;
        RECT rect;
        RECT mapped;
        POINT origin;
    } cases[] = {
        {{100, 100}, {0, 0, 100, 50}, {0, 0, 7200, 3600}, {0, 0}},
        {{300, 300}, {30, 60, 330, 360}, {720, 1440, 7920, 8640}, {30, 60}},
        {{0.5, 0.5}, {0, 0, 1, 1}, {0, 0, 14400, 14400}, {0, 0}},
    };
    for (const auto& c : cases) {
        HDC dc = CreateCompatibleDC(nullptr);
        SetWindowOrgEx(dc, c.origin.x, c.origin.y, nullptr);
        RECT rect = c.rect;
        const PointMappingState state = SetPointMapping(dc, c.resolution, rect);
        EXPECT_EQ(rect.left, c.mapped.left);
        EXPECT_EQ(rect.top, c.mapped.top);
        EXPECT_EQ(rect.right, c.mapped.right);
        EXPECT_EQ(rect.bottom, c.mapped.bottom);
        // The rectangle's corners land on the device pixels they came from.
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        LPtoDP(dc, corners, 2);
        EXPECT_EQ(corners[0].x, c.rect.left - c.origin.x);
        EXPECT_EQ(corners[1].y, c.rect.bottom - c.origin.y);
        // Restoring must give back MM_TEXT and the window origin the DC had before.
        RestorePointMapping(dc, state);
        EXPECT_EQ(GetMapMode(dc), MM_TEXT);
        POINT origin{};
        GetWindowOrgEx(dc, &origin);
        EXPECT_EQ(origin.x, c.origin.x);
        EXPECT_EQ(origin.y, c.origin.y);
        DeleteDC(dc);
    }
}

TEST_F(FontSupportTest, AWorldTransformIsSetAsideAndGivenBack)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(SetGraphicsMode(dc, GM_ADVANCED));
    // A quarter turn with an offset is used, so a lost or altered transform would show in the byte
    // comparison below.
    const XFORM turn{0, -1, 1, 0, 10, 20};
    ASSERT_TRUE(SetWorldTransform(dc, &turn));
    {
        // While the saver lives, the DC is in compatible mode. When it goes out of scope, advanced
        // mode and the exact transform come back.
        WorldTransformSaver saver(dc);
        EXPECT_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
    }
    EXPECT_EQ(GetGraphicsMode(dc), GM_ADVANCED);
    XFORM back{};
    ASSERT_TRUE(GetWorldTransform(dc, &back));
    EXPECT_EQ(std::memcmp(&back, &turn, sizeof back), 0);
    DeleteDC(dc);

    HDC plain = CreateCompatibleDC(nullptr);
    // On a DC that was already compatible, Restore still reports success and leaves the mode
    // unchanged.
    WorldTransformSaver saver(plain);
    EXPECT_EQ(GetGraphicsMode(plain), GM_COMPATIBLE);
    EXPECT_TRUE(saver.Restore());
    EXPECT_EQ(GetGraphicsMode(plain), GM_COMPATIBLE);
    DeleteDC(plain);
}

} // namespace
