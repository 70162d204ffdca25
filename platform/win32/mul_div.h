// MulDiv: a * b / c with a 64-bit intermediate, rounded half away from zero.
#pragma once

#include "platform/win32/types.h"

// -1 when c is 0 or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);
