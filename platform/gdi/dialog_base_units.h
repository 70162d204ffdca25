// The system's dialog base units: the average character width (low word)
// and the character height (high word), in pixels, of the system font on
// the screen. Dialog layouts and the placeholders' labels are sized from
// them.
#pragma once

#include "platform/gdi/types.h"

// The screen here is a 96-dpi display whose system font is the classic
// 16-pixel one (the stock SYSTEM_FONT), whose base units are 8 across and
// 16 down. They are given as the system gives them rather than measured
// from the face that stands in for that font, whose rounded metrics differ
// by a pixel and would change every layout made from them.
LONG GetDialogBaseUnits();
