/*
 * Creates logical fonts and answers metric and width queries about the font selected into a DC.
 * Queries go through Selected, which realises the DC's font and gets the TextSpace whose scales
 * turn device metrics into logical units. FillTextMetrics builds TEXTMETRIC-style records from
 * those realised metrics. Per-character widths come from laying out each character as a run of its
 * own. EnumFontFamiliesExW realises each face style at a 16-pixel em and passes its description to
 * the caller's callback.
 */
#include "platform/gdi/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/text_run.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace gdi {
namespace {

// At most 65536 characters per width query.
constexpr UINT kMaxCharRange = 1 << 16;

void CopyFace(WCHAR* out, std::u16string_view face, size_t capacity)
{
    // Keeps room for the terminator and zero-fills the rest: "Arial" into capacity 4 gives "Ari"
    // and a null. Capacity must be at least 1.
    const size_t n = std::min(face.size(), capacity - 1);
    std::copy_n(face.begin(), n, out);
    std::fill(out + n, out + capacity, u'\0');
}

template <class Metrics>
void FillTextMetrics(const FontInstance& font, const LOGFONTW& lf, double height, double width, Metrics& tm)
{
    const DeviceFontMetrics& m = font.metrics;
    // Each device value is divided by its scale and rounded: an ascent of 24 at a scale of 2 gives
    // 12.
    auto h = [&](int v) { return static_cast<LONG>(std::lround(v / height)); };
    auto w = [&](int v) { return static_cast<LONG>(std::lround(v / width)); };
    tm.tmAscent = h(m.ascent);
    tm.tmDescent = h(m.descent);
    // tmHeight is the sum of the rounded parts, so it can differ by one from the rounded full
    // height.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = h(m.internalLeading);
    tm.tmExternalLeading = h(m.externalLeading);
    tm.tmAveCharWidth = w(m.aveCharWidth);
    tm.tmMaxCharWidth = w(m.maxCharWidth);
    tm.tmWeight = m.weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 255 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 255 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 255 : 0;
    // TMPF_FIXED_PITCH is set for variable-pitch fonts, the inverted sense the flag has in
    // TEXTMETRIC.
    tm.tmPitchAndFamily =
        static_cast<BYTE>(m.family | TMPF_VECTOR | TMPF_TRUETYPE | (m.fixedPitch ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = m.charSet;
}

std::shared_ptr<FontInstance> Selected(HDC hdc, std::shared_ptr<DeviceContext>& dc, TextSpace& space)
{
    dc = LookupDC(hdc);
    if (!dc)
        return nullptr;
    auto font = RealiseFont(*dc);
    // space is filled only when a font was realised, so callers check the result before reading
    // it.
    if (font)
        space = TextSpaceOf(*dc, font->font->font);
    return font;
}

// Lays out each character of [first, last] on its own and stores what
// measure makes of its run; FALSE for a bad range (ERROR_INVALID_PARAMETER),
// an unknown DC or a failed layout.
template <class Width, class Measure>
BOOL MeasureEachChar(HDC hdc, UINT first, UINT last, Width* widths, Measure measure)
{
    // The range is inclusive, so first == last asks for one width, and widths needs last - first +
    // 1 entries.
    if (!widths || last < first || last - first >= kMaxCharRange) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    for (UINT c = first; c <= last; ++c) {
        // Each code is laid out alone as one UTF-16 unit, with no neighbours to affect it.
        const char16_t text[2] = {static_cast<char16_t>(c), 0};
        TextRun run;
        if (!LayoutRun(*dc, std::u16string_view(text, 1), nullptr, run))
            return FALSE;
        widths[c - first] = measure(run);
    }
    return TRUE;
}

} // namespace
} // namespace gdi

using namespace gdi;

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<FontObject>();
    object->font = *font;
    // Forces a terminator in case the caller's face name fills the array.
    object->font.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(RegisterObject(object));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Each DWORD flag keeps only its low byte.
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // A null face leaves the name empty.
    if (face)
        CopyFace(lf.lfFaceName, std::u16string_view(face, WideLength(face)), LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics)
{
    std::shared_ptr<DeviceContext> dc;
    TextSpace space;
    auto font = Selected(hdc, dc, space);
    if (!font || !metrics)
        return FALSE;
    // Heights are divided by space.scale and widths by space.baselineScale.
    FillTextMetrics(*font, font->font->font, space.scale, space.baselineScale, *metrics);
    return TRUE;
}

UINT GetOutlineTextMetricsW(HDC hdc, UINT size, OUTLINETEXTMETRICW* metrics)
{
    std::shared_ptr<DeviceContext> dc;
    TextSpace space;
    auto font = Selected(hdc, dc, space);
    if (!font)
        return 0;
    // Without a buffer, the size needed is returned.
    if (!metrics)
        return sizeof(OUTLINETEXTMETRICW);
    if (size < sizeof(OUTLINETEXTMETRICW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const DeviceFontMetrics& m = font->metrics;
    const double h = space.scale;
    // Every outline metric uses the vertical scale only, widths included.
    auto lh = [&](int v) { return static_cast<int>(std::lround(v / h)); };
    OUTLINETEXTMETRICW otm{};
    otm.otmSize = sizeof(OUTLINETEXTMETRICW);
    FillTextMetrics(*font, font->font->font, space.scale, space.baselineScale, otm.otmTextMetrics);
    otm.otmsCharSlopeRise = 1;
    otm.otmEMSquare = static_cast<UINT>(m.unitsPerEm);
    otm.otmAscent = lh(m.ascent);
    // Descent, the bottom of the font box and the underscore position take the opposite sign to
    // their device values.
    otm.otmDescent = -lh(m.descent);
    otm.otmLineGap = static_cast<UINT>(lh(m.externalLeading));
    otm.otmMacAscent = otm.otmAscent;
    otm.otmMacDescent = otm.otmDescent;
    otm.otmMacLineGap = otm.otmLineGap;
    otm.otmrcFontBox = RECT{0, lh(m.ascent), lh(m.maxCharWidth), -lh(m.descent)};
    otm.otmusMinimumPPEM = 9;
    otm.otmsStrikeoutSize = static_cast<UINT>(lh(m.strikeoutThickness));
    otm.otmsStrikeoutPosition = lh(m.strikeoutPosition);
    otm.otmsUnderscoreSize = lh(m.underlineThickness);
    otm.otmsUnderscorePosition = -lh(m.underlinePosition);
    // Built in a local first, then copied out in one step.
    std::memcpy(metrics, &otm, sizeof otm);
    return sizeof(OUTLINETEXTMETRICW);
}

int GetTextFaceW(HDC hdc, int count, LPWSTR face)
{
    std::shared_ptr<DeviceContext> dc;
    TextSpace space;
    auto font = Selected(hdc, dc, space);
    if (!font)
        return 0;
    const std::u16string& name = font->faceName;
    // Without a buffer, returns the name length plus one for the terminator.
    if (!face)
        return static_cast<int>(name.size()) + 1;
    if (count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CopyFace(face, name, static_cast<size_t>(count));
    // Returns the units copied, terminator included: "Arial" into count 3 copies "Ar" and returns
    // 3.
    return static_cast<int>(std::min<size_t>(name.size(), static_cast<size_t>(count) - 1)) + 1;
}

int EnumFontFamiliesExW(HDC hdc, const LOGFONTW* font, FONTENUMPROCW proc, LPARAM data, DWORD)
{
    if (!LookupDC(hdc) || !font || !proc)
        return 0;
    const std::u16string face(font->lfFaceName, WideLength(font->lfFaceName));
    std::vector<FaceStyle> styles;
    // An empty face name lists each face once as a regular-weight style; a named face lists each
    // of its styles.
    if (face.empty()) {
        for (const std::u16string& name : FaceNames())
            styles.push_back(FaceStyle{name, u"Regular", FW_NORMAL, false});
    } else {
        styles = FaceStyles(face);
    }
    int result = 1;
    for (const FaceStyle& style : styles) {
        LOGFONTW lf{};
        lf.lfWeight = style.weight;
        lf.lfItalic = style.italic ? 255 : 0;
        CopyFace(lf.lfFaceName, style.face, LF_FACESIZE);
        // Metrics are reported at a 16-pixel em, the design size separately.
        auto instance = RealiseFace(lf, 16);
        // A failed realisation ends the walk and returns 0.
        if (!instance)
            return 0;
        const DeviceFontMetrics& m = instance->metrics;
        // A specific charset skips styles whose realised charset differs; DEFAULT_CHARSET takes
        // all of them.
        if (font->lfCharSet != DEFAULT_CHARSET && font->lfCharSet != m.charSet)
            continue;
        ENUMLOGFONTEXW elf{};
        elf.elfLogFont = lf;
        // Height and width come from the 16-pixel realisation.
        elf.elfLogFont.lfHeight = m.Height();
        elf.elfLogFont.lfWidth = m.aveCharWidth;
        elf.elfLogFont.lfCharSet = m.charSet;
        elf.elfLogFont.lfOutPrecision = OUT_STROKE_PRECIS;
        elf.elfLogFont.lfClipPrecision = 2;
        elf.elfLogFont.lfQuality = DRAFT_QUALITY;
        elf.elfLogFont.lfPitchAndFamily = static_cast<BYTE>(m.family | (m.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH));
        // The full name is the face alone for "Regular", otherwise the face and style joined by a
        // space.
        const std::u16string full = style.style == u"Regular" ? style.face : style.face + u" " + style.style;
        CopyFace(elf.elfFullName, full, 64);
        CopyFace(elf.elfStyle, style.style, LF_FACESIZE);
        CopyFace(elf.elfScript, m.charSet == SYMBOL_CHARSET ? u"Symbol" : u"Western", LF_FACESIZE);
        NEWTEXTMETRICEXW ntm{};
        // Scales of 1 report the 16-pixel metrics unchanged.
        FillTextMetrics(*instance, lf, 1.0, 1.0, ntm.ntmTm);
        ntm.ntmTm.ntmFlags = (style.italic ? NTM_ITALIC : 0) | (style.weight >= FW_BOLD ? NTM_BOLD : 0) |
                             (!style.italic && style.weight < FW_BOLD ? NTM_REGULAR : 0) | NTM_TT_OPENTYPE;
        ntm.ntmTm.ntmSizeEM = static_cast<UINT>(m.unitsPerEm);
        // Converts from the 16-pixel em to design units: a height of 19 with 2048 units per em
        // gives 19 * 2048 / 16 = 2432.
        ntm.ntmTm.ntmCellHeight = static_cast<UINT>(std::lround(m.Height() * m.unitsPerEm / 16.0));
        ntm.ntmTm.ntmAvgWidth = static_cast<UINT>(std::lround(m.aveCharWidth * m.unitsPerEm / 16.0));
        // A callback result of 0 stops the walk; the last callback result is returned, or 1 when
        // no style passed the filter.
        result = proc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&ntm), TRUETYPE_FONTTYPE, data);
        if (result == 0)
            break;
    }
    return result;
}

BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, INT* widths)
{
    // Each width is the run's advance in logical units.
    return MeasureEachChar(hdc, first, last, widths, [](const TextRun& run) { return LogicalWidth(run, run.width); });
}

BOOL GetCharABCWidthsW(HDC hdc, UINT first, UINT last, ABC* widths)
{
    return MeasureEachChar(hdc, first, last, widths, [](const TextRun& run) {
        // Uses the first glyph's ink box: a is the left bearing, b the ink width rounded outward,
        // and c what remains of the advance. A box from 1.2 to 7.6 with an advance of 10, at a
        // scale of 1, gives a 1, b 7 and c 2.
        const QRectF box = run.font->raw.boundingRect(run.glyphs[0]);
        const int advance = LogicalWidth(run, run.width);
        const int a = LogicalWidth(run, std::floor(box.left()));
        // An empty ink box gives b 0, so c is the advance less a.
        const int b = box.isEmpty() ? 0 : LogicalWidth(run, std::ceil(box.right()) - std::floor(box.left()));
        // b is clamped at 0 before it is stored as a UINT.
        return ABC{a, static_cast<UINT>(std::max(b, 0)), advance - a - b};
    });
}
