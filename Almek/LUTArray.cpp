/*
 * Reads the byte table behind a LUT VARIANT: finds its SAFEARRAY, checks that it has the
 * two-dimensional one-byte shape a table needs, and keeps it locked while its data is used.
 * Callers take the array from ArrayOf, check it with GetTableShape, then hold an ArrayLock before
 * touching pvData.
 */
#include "Almek/LUTArray.h"

namespace ozt::lut {

SAFEARRAY* ArrayOf(const VARIANT& value)
{
    if (!(value.vt & VT_ARRAY))
        return nullptr;
    if (value.vt & VT_BYREF)
        return value.byref ? *static_cast<SAFEARRAY**>(value.byref) : nullptr;
    return value.parray;
}

bool GetTableShape(SAFEARRAY* array, Shape& shape)
{
    if (!array || SafeArrayGetDim(array) != 2 || SafeArrayGetElemsize(array) != 1)
        return false;
    LONG levelLow = 0, levelHigh = 0, channelLow = 0, channelHigh = 0;
    if (FAILED(SafeArrayGetLBound(array, 1, &levelLow)) || FAILED(SafeArrayGetUBound(array, 1, &levelHigh)) ||
        FAILED(SafeArrayGetLBound(array, 2, &channelLow)) || FAILED(SafeArrayGetUBound(array, 2, &channelHigh)))
        return false;
    const bool channelsAccepted = (channelLow == 0 && (channelHigh == 2 || channelHigh == 3)) ||
                                  (channelLow == 2 && (channelHigh == 3 || channelHigh == 4));
    if (!channelsAccepted || levelHigh < levelLow)
        return false;
    // Worked in 64 bits so the span of extreme bounds cannot overflow; bounds 0..255 give 256
    // levels.
    shape.levels = static_cast<ULONG>(static_cast<long long>(levelHigh) - levelLow + 1);
    // Bounds 0..2 give 3 channels, 0..3 give 4, 2..3 give 2 and 2..4 give 3.
    shape.channels = static_cast<ULONG>(channelHigh - channelLow + 1);
    return true;
}

ArrayLock::ArrayLock(SAFEARRAY* array) : array_(array), result_(SafeArrayLock(array)) {}

ArrayLock::~ArrayLock()
{
    // A lock that failed is not undone.
    if (Locked())
        SafeArrayUnlock(array_);
}

} // namespace ozt::lut
