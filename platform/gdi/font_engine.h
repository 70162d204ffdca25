// Fonts realised for a DC: the face a logical font maps to (through
// fontconfig, with the metric-compatible faces standing in for the common
// Windows faces), its metrics in device pixels as the original reports them
// (ascent and descent from the Windows metrics of the font, integer advances)
// and its glyphs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QRawFont>
#include <QTransform>

#include "platform/gdi/device_context.h"

namespace gdi {

// Metrics of a realised font in device pixels.
struct DeviceFontMetrics {
    int ppem = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = FW_NORMAL;
    int underlinePosition = 0;  // below the baseline, positive down
    int underlineThickness = 1;
    int strikeoutPosition = 0;  // above the baseline
    int strikeoutThickness = 1;
    int unitsPerEm = 2048;
    bool fixedPitch = false;
    BYTE family = FF_DONTCARE;
    BYTE charSet = ANSI_CHARSET;
    int Height() const { return ascent + descent; }
};

// One face at one size for one DC.
class FontInstance {
public:
    std::shared_ptr<FontObject> font; // the logical font it was made from
    bool antialiased = true;
    std::u16string faceName;          // the name GetTextFace reports
    QRawFont raw;                     // at ppem pixels
    DeviceFontMetrics metrics;
    double scale = 1;                 // device pixels per logical unit it was made for

    // Glyphs and integer advances (realised pixels) of each UTF-16 unit; the
    // second unit of a surrogate pair has no glyph (kNoGlyph) and no advance.
    static constexpr quint32 kNoGlyph = 0xFFFFFFFFu;
    void Shape(std::u16string_view text, std::vector<quint32>& glyphs, std::vector<int>& advances) const;
    int Advance(quint32 glyph) const;

private:
    mutable std::unordered_map<quint32, int> advanceCache_;
};

// The text space of a DC: how its logical units relate to the pixels of
// the font realised for it.
struct TextSpace {
    double scale = 1;        // device pixels per logical unit of font height
    double baselineScale = 1; // realised pixels per logical unit along the baseline
    double angle = 0;        // escapement in radians, anticlockwise on the device
    // Text space (x along the baseline, y down, realised pixels, origin at
    // the reference point) to device, without the reference point.
    QTransform toDevice;
};
TextSpace TextSpaceOf(const DeviceContext& dc, const LOGFONTW& font);

// Realises the DC's selected font (cached in the DC). Null, with the last
// error set, when fonts cannot be used (no GUI application object).
std::shared_ptr<FontInstance> RealiseFont(DeviceContext& dc);

// A face realised for a logical font at a pixel size (no DC).
std::shared_ptr<FontInstance> RealiseFace(const LOGFONTW& font, int ppem);

// True when the Qt font machinery can be used.
bool FontsAvailable();

// The families and styles the font layer offers, for enumeration.
struct FaceStyle {
    std::u16string face;  // as reported (the Windows name for a stand-in)
    std::u16string style; // "Regular", "Bold", ...
    int weight = FW_NORMAL;
    bool italic = false;
};
std::vector<FaceStyle> FaceStyles(std::u16string_view face);
std::vector<std::u16string> FaceNames();

} // namespace gdi
