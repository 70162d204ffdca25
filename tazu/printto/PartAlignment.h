// Where a part of a page sits on its paper along the cut direction: the
// cut positions the maker's driver is given are measured from the part's
// edge, and the part is placed on the paper by its placement code, so the
// positions move by the part's offset from the paper's edge.
#pragma once

#include "platform/win32/types.h"

// The offset in inches of a part of width x height on a paper of
// paperWidth x paperHeight, placed by code (an effective placement code),
// for cuts in direction 1 (positions across the width) or 2 (down the
// height); 0 for any other direction.
float GetPartAlignmentOffset(LONG direction, int code, float width, float height, float paperWidth,
                             float paperHeight);
