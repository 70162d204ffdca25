/*
 * Finds a font's design height by matching the logical font against the installed fonts.
 * GetEmSquare first tries a strict enumeration, then reads the outline metrics of the font the DC
 * selects at a probe height. If that gives nothing, it copies the face, weight, styles and
 * character set the DC really used and retries strictly, then once relaxed, and finally falls back
 * to 128. MatchFontEmProc gets the request and strictness through a FontEmMatch and leaves its
 * result there.
 */
#include "vylimage/src/EmSquare.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/font.h"
#include "platform/gdi/handles.h"

namespace vylimage {

namespace {

// The design height taken when nothing tells it.
constexpr int kFallbackEm = 128;
// Weights from here on are bold enough that a face may lack them.
constexpr LONG kBoldWeight = 600;

bool SameFace(const WCHAR* a, const WCHAR* b)
{
    // Compares exactly, character by character, up to the face buffer's length. Equal names end
    // together at a terminator, and two full buffers with no terminator also count as equal.
    for (int i = 0; i < LF_FACESIZE; ++i) {
        if (a[i] != b[i])
            return false;
        if (a[i] == 0)
            return true;
    }
    return true;
}

// The EM square of the font selected on the DC from its outline metrics,
// or 0.
int OutlineEm(HDC dc)
{
    OUTLINETEXTMETRICW metrics{};
    if (GetOutlineTextMetricsW(dc, sizeof metrics, &metrics) == 0)
        return 0;
    // otmEMSquare is unsigned, so values above INT_MAX are clamped to keep the int result
    // positive.
    return static_cast<int>(std::min<UINT>(metrics.otmEMSquare, 0x7FFFFFFF));
}

// Step 5 of the probe: the copy relaxed by one rule, matched again.
int RelaxedMatch(HDC dc, LOGFONTW copy)
{
    const bool bold = copy.lfWeight >= kBoldWeight;
    // Only the first style that is set is looked at. It is dropped, and the match stays strict,
    // only when no later style and no bold weight is also set; otherwise the copy is matched
    // loosely and unchanged. For example, italic plus underline gives a loose match that keeps
    // both.
    if (copy.lfItalic) {
        if (!copy.lfUnderline && !copy.lfStrikeOut && !bold) {
            copy.lfItalic = 0;
            return MatchFontEm(dc, copy, true);
        }
        return MatchFontEm(dc, copy, false);
    }
    if (copy.lfUnderline) {
        if (!copy.lfStrikeOut && !bold) {
            copy.lfUnderline = 0;
            return MatchFontEm(dc, copy, true);
        }
        return MatchFontEm(dc, copy, false);
    }
    if (copy.lfStrikeOut) {
        if (!bold) {
            copy.lfStrikeOut = 0;
            return MatchFontEm(dc, copy, true);
        }
        return MatchFontEm(dc, copy, false);
    }
    if (bold) {
        copy.lfWeight = FW_DONTCARE;
        return MatchFontEm(dc, copy, true);
    }
    // With no style and no bold weight there is nothing to relax, so the answer is the fallback.
    return kFallbackEm;
}

} // namespace

bool IsScalableFont(const NEWTEXTMETRICW& metrics, DWORD fontType)
{
    if (fontType & TRUETYPE_FONTTYPE)
        return true;
    if (metrics.ntmFlags & (NTM_PS_OPENTYPE | NTM_TT_OPENTYPE))
        return true;
    return (metrics.ntmFlags & NTM_TYPE1) != 0;
}

int MatchFontEmProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data)
{
    auto& match = *reinterpret_cast<FontEmMatch*>(data);
    const LOGFONTW& wanted = match.wanted;
    if (match.strict) {
        // A wanted weight of 0 accepts any weight.
        if (wanted.lfWeight != 0 && wanted.lfWeight != font->lfWeight)
            return 1;
        if (wanted.lfItalic != font->lfItalic || wanted.lfUnderline != font->lfUnderline ||
            wanted.lfStrikeOut != font->lfStrikeOut)
            return 1;
    }
    if (wanted.lfCharSet != DEFAULT_CHARSET && wanted.lfCharSet != font->lfCharSet)
        return 1;
    const BYTE pitch = wanted.lfPitchAndFamily & 0x03;
    if (pitch != 0 && pitch != (font->lfPitchAndFamily & 0x03))
        return 1;
    const BYTE family = wanted.lfPitchAndFamily & 0xF0;
    if (family != 0 && family != (font->lfPitchAndFamily & 0xF0))
        return 1;
    if (!SameFace(wanted.lfFaceName, font->lfFaceName))
        return 1;
    // Enumeration hands the extended metrics for the text metrics.
    const auto& extended = *reinterpret_cast<const NEWTEXTMETRICW*>(metrics);
    if (IsScalableFont(extended, fontType)) {
        // A second scalable match makes the request ambiguous. Returning 0 stops the enumeration,
        // and MatchFontEm then answers 0 even though found is set.
        if (match.found != 0)
            return 0;
        match.found = static_cast<int>(std::min<UINT>(extended.ntmSizeEM, 0x7FFFFFFF));
        return 1;
    }
    if (wanted.lfOutPrecision == OUT_TT_ONLY_PRECIS)
        return 1;
    if (fontType & RASTER_FONTTYPE) {
        // Raster sizes keep the enumeration going and keep the largest height less internal
        // leading.
        match.found = std::max<int>(match.found, metrics->tmHeight - metrics->tmInternalLeading);
        return 1;
    }
    if (match.found != 0)
        return 0;
    match.found = kFallbackEm;
    return 1;
}

int MatchFontEm(HDC dc, const LOGFONTW& font, bool strict)
{
    if (font.lfFaceName[0] == 0)
        return 0;
    FontEmMatch match;
    match.wanted = font;
    match.strict = strict;
    LOGFONTW request{};
    request.lfCharSet = font.lfCharSet;
    std::memcpy(request.lfFaceName, font.lfFaceName, sizeof request.lfFaceName);
    // The terminator is forced so that a full-length face name cannot run past the buffer.
    request.lfFaceName[LF_FACESIZE - 1] = 0;
    request.lfPitchAndFamily = 0;
    const int ended = EnumFontFamiliesExW(dc, &request, MatchFontEmProc, reinterpret_cast<LPARAM>(&match), 0);
    // EnumFontFamiliesExW returns the callback's last value, so 0 means a callback stopped it.
    return ended != 0 ? match.found : 0;
}

int GetEmSquare(HDC dc, const LOGFONTW& font)
{
    if (font.lfWeight != 0 && font.lfCharSet != DEFAULT_CHARSET && font.lfFaceName[0] != 0) {
        if (const int em = MatchFontEm(dc, font, true))
            return em;
    }
    LOGFONTW copy = font;
    copy.lfHeight = 64;
    copy.lfWidth = 0;
    const gdi::FontHandle probe(CreateFontIndirectW(&copy));
    int em = 0;
    {
        // Declared after the font handle, so the font is deselected before the handle is released
        // at the end of the block.
        const gdi::Selection selection(dc, probe.get());
        if (probe && selection) {
            em = std::max(OutlineEm(dc), 0);
            TEXTMETRICW metrics{};
            if (em == 0 && GetTextFaceW(dc, LF_FACESIZE, copy.lfFaceName) > 0 && GetTextMetricsW(dc, &metrics)) {
                // Match what the DC really gave.
                copy.lfWeight = metrics.tmWeight;
                copy.lfItalic = metrics.tmItalic;
                copy.lfCharSet = metrics.tmCharSet;
                // Keeps the family nibble and makes the low nibble exactly 2, so the pitch that
                // MatchFontEmProc compares is variable.
                copy.lfPitchAndFamily = static_cast<BYTE>((metrics.tmPitchAndFamily & 0xF2) | 2);
            }
        }
    }
    if (em == 0)
        em = MatchFontEm(dc, copy, true);
    if (em == 0)
        em = RelaxedMatch(dc, copy);
    return em != 0 ? em : kFallbackEm;
}

} // namespace vylimage
