// Converting a VARIANT to another type. Numbers, texts, booleans and dates
// convert among each other as automation does, but always in the C locale:
// "." is the decimal point, booleans read "True"/"False" (or a number) and
// dates are written "MM/DD/YYYY HH:MM:SS" (the parts that are not zero) and
// read in that form or as "YYYY-MM-DD[ HH:MM[:SS]]".
#pragma once

#include "platform/com/variant.h"

using LCID = DWORD;

inline constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
// A boolean becomes "True" or "False" instead of "-1" or "0".
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;
inline constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
inline constexpr USHORT VARIANT_LOCALBOOL = 0x10;

// dest may be source. DISP_E_TYPEMISMATCH when the value has no form in
// the target type, DISP_E_OVERFLOW when it is out of its range,
// DISP_E_BADVARTYPE for a target type that cannot be converted to. On
// failure dest is left as it was.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* source, USHORT flags, VARTYPE type);
// The same; the locale is not used.
HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* source, LCID locale, USHORT flags, VARTYPE type);
