// A line of text laid out in the DC's text space and drawn from a logical
// reference point; TextOut, ExtTextOut and DrawText all draw through it, so
// what is measured is what is drawn.
#pragma once

#include <string_view>
#include <vector>

#include "platform/gdi/font_engine.h"

namespace gdi {

struct TextRun {
    std::shared_ptr<FontInstance> font;
    TextSpace space;
    std::vector<quint32> glyphs;
    std::vector<double> positions; // text-space x of each unit's origin
    double width = 0;              // text-space advance of the whole run
};

// Lays out text with the DC's font; advances (logical units, one per UTF-16
// unit) replace the font's when given. False when no font can be realised.
bool LayoutRun(DeviceContext& dc, std::u16string_view text, const INT* advances, TextRun& run);

struct RunOptions {
    UINT align = TA_LEFT | TA_TOP;
    bool opaqueRect = false;  // ETO_OPAQUE: fill rect with the background colour
    bool clipToRect = false;  // ETO_CLIPPED
    const RECT* rect = nullptr;
    int underlineUnit = -1;   // a prefix underline under this unit (DrawText)
};

// Draws the run with its reference point at the logical point; the text
// space end point of the run (for TA_UPDATECP) comes back in end.
bool DrawRun(DeviceContext& dc, const TextRun& run, POINT reference, const RunOptions& options, POINT* end);

// Logical units of a text-space width and height.
int LogicalWidth(const TextRun& run, double width);
int LogicalHeight(const TextRun& run, double height);

} // namespace gdi
