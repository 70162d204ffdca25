// The design size of a font (its EM square): the height at which a font
// must be made so that one logical unit is one unit of its design, so that
// text can be measured once at design size and scaled to any point size.
#pragma once

#include "platform/gdi/types.h"

namespace vylimage {

// The design height for the logical font on the DC: a strict match among
// the installed fonts when the font names its face, weight and character
// set; else the outline metrics of the font made at height 64; else matches
// of the face the DC really gave, relaxed once (styles, then weight); 128
// when nothing answers.
int GetEmSquare(HDC dc, const LOGFONTW& font);

// The design height of the installed fonts of the logical font's face and
// character set: a scalable font's EM size, the largest height less
// internal leading among raster fonts, 128 for a vector font. 0 when the
// face is empty, nothing matches, or a second scalable or vector font
// matches (the request is then ambiguous). Strict also compares the weight
// (when given) and the styles.
int MatchFontEm(HDC dc, const LOGFONTW& font, bool strict);

// A TrueType, OpenType or Type 1 font.
bool IsScalableFont(const NEWTEXTMETRICW& metrics, DWORD fontType);

// What MatchFontEm enumerates with, and its callback (one call per
// installed font; 0 stops the enumeration).
struct FontEmMatch {
    LOGFONTW wanted{};
    bool strict = false;
    int found = 0;
};
int MatchFontEmProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM match);

} // namespace vylimage
