// The fill's linear gradient over a rectangle, as bands of solid colour.
// The angle (in turns) picks one of four directions, a quarter turn each:
// from the first colour to the second left to right (around 0), bottom to
// top (around 0.25), right to left (0.5) or top to bottom (0.75). There
// are as many bands as the longer of the run in pixels and the largest
// change of a colour channel, so each step of colour gets its band; the
// last band has exactly the end colour.
#pragma once

#include "platform/gdi/types.h"

namespace vylimage {

class FillGradient {
public:
    FillGradient(const RECT& rect, double turns, COLORREF first, COLORREF second);

    // Paints, with solid brushes, the bands that reach `needed` (a part of
    // the rectangle), cut to it: the work is bounded by what is drawn,
    // however long the gradient runs.
    void Paint(HDC dc, const RECT& needed) const;

private:
    // The far edge of band i (1-based); band 0's is the origin.
    LONGLONG Boundary(LONGLONG i) const;
    COLORREF ColourOf(LONGLONG i) const;

    bool vertical_ = false; // top to bottom, else left to right
    COLORREF start_ = 0;
    COLORREF end_ = 0;
    LONGLONG origin_ = 0;
    LONGLONG length_ = 0;
    LONGLONG steps_ = 0;
};

// The direction of an angle in turns: 0 to 4, the nearest quarter turn of
// its part of a turn. The part of a turn of a negative angle is taken
// upwards (-0.25 is 0.75); an angle that is not a number points right.
int GradientQuarter(double turns);

} // namespace vylimage
