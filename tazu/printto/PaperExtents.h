// The paper sizes a printer takes, as its driver reports them with a
// DEVMODE: the smallest and largest width and length, in tenths of a
// millimetre and in inches, and the axis along which a roll runs.
#pragma once

#include "platform/spool/devmode.h"
#include "platform/win32/types.h"

struct CPaperExtents {
    LONG minWidth = 0, minLength = 0, maxWidth = 0, maxLength = 0; // tenths of a millimetre
    float minWidthInches = 0, minLengthInches = 0, maxWidthInches = 0, maxLengthInches = 0;
    // 1 when the largest length is smaller than the largest width (the
    // length is the fixed side), else 0.
    int rollAxis = 0;

    // Asks the printer's driver; false (the last error set) when it does
    // not answer.
    bool Read(const WCHAR* printer, const DEVMODEW* mode);
};
