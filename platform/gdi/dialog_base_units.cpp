/*
 * Returns the fixed units: 8 in the low word and 16 in the high.
 */
#include "platform/gdi/dialog_base_units.h"

LONG GetDialogBaseUnits()
{
    constexpr WORD kAverageWidth = 8;
    constexpr WORD kHeight = 16;
    return static_cast<LONG>(MAKELONG(kAverageWidth, kHeight));
}
