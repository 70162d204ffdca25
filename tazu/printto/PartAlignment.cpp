#include "tazu/printto/PartAlignment.h"

#include "tazu/page/PagePlacement.h"

float GetPartAlignmentOffset(LONG direction, int code, float width, float height, float paperWidth,
                             float paperHeight)
{
    // As the part is drawn: at the start of the axis, at its end, or
    // centred on it.
    const auto along = [](float free, bool atStart, bool atEnd) {
        return atStart ? 0.0f : atEnd ? free : free * 0.5f;
    };
    if (direction == 1)
        return along(paperWidth - width, code == PLACE_TOP_LEFT || code == PLACE_BOTTOM_LEFT || code == PLACE_MIDDLE_LEFT,
                     code == PLACE_TOP_RIGHT || code == PLACE_BOTTOM_RIGHT || code == PLACE_MIDDLE_RIGHT);
    if (direction == 2)
        return along(paperHeight - height,
                     code == PLACE_TOP_LEFT || code == PLACE_TOP_RIGHT || code == PLACE_TOP_CENTRE,
                     code == PLACE_BOTTOM_LEFT || code == PLACE_BOTTOM_RIGHT || code == PLACE_BOTTOM_CENTRE);
    return 0.0f;
}
