// Numbers as the settings and dialogs write and read them. The texts do not
// depend on the process locale (Qt sets it from the environment, and a
// decimal comma would make stored values unreadable elsewhere).
#pragma once

#include <string_view>

#include "platform/mfc/cstring.h"

// The value with one decimal, as "%.1f" writes it, but with exact halves
// rounded away from zero: 8.25 gives "8.3", -0.25 gives "-0.3".
CString FormatOneDecimal(double value);

// The value rounded half away from zero to a whole number, as "%d" writes it.
// Values beyond the range of int keep all their digits rather than wrapping.
CString FormatRounded(double value);

// The value in single precision; values beyond its range become infinities
// (what the hardware gives, without relying on undefined behaviour).
float ToFloat(double value);

// The leading decimal number of the text, as atof reads it in the "C" locale:
// leading white space, an optional sign, digits with an optional '.' and an
// optional exponent. Text that does not start with a number gives 0.
double ParseDecimal(std::u16string_view text);

// The leading decimal integer of the text, as atoi reads it: leading white
// space, an optional sign, digits. Text that does not start with one gives 0;
// values beyond the range of int are clamped to it.
int ParseInteger(std::u16string_view text);
