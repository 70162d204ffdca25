// Tag values as the persisted form can keep them.
#include <cmath>
#include <limits>

#include "vylimage/src/ImageBase.h"
#include "vylimage/src/OztArchive.h"
#include "platform/win32/hresult.h"

namespace vylimage {

namespace {

// The source name given with every overflow or bad-type error raised here.
constexpr char kSource[] = "ImageBase";

// The largest magnitude below which every integer is a double exactly.
constexpr double kExactInDouble = 9007199254740992.0; // 2^53

// Values within LONG become VT_I4; others become VT_R8 only up to 2^53 in magnitude, so they read
// back exactly, e.g. 5,000,000,000 is stored as the double 5e9.
_variant_t FromSigned(LONGLONG value)
{
    if (value >= std::numeric_limits<LONG>::min() && value <= std::numeric_limits<LONG>::max())
        return _variant_t(static_cast<long>(value));
    if (std::abs(static_cast<double>(value)) > kExactInDouble)
        ThrowOleException(DISP_E_OVERFLOW, kSource, __LINE__);
    return _variant_t(static_cast<double>(value));
}

// Anything above LONGLONG's maximum overflows at once; the rest go through FromSigned, so
// 4,000,000,000 from a VT_UI4 ends up a double.
_variant_t FromUnsigned(ULONGLONG value)
{
    if (value > static_cast<ULONGLONG>(std::numeric_limits<LONGLONG>::max()))
        ThrowOleException(DISP_E_OVERFLOW, kSource, __LINE__);
    return FromSigned(static_cast<LONGLONG>(value));
}

} // namespace

// Kept types are copied unchanged; VT_I1 widens to VT_I2 and VT_UI2 to VT_I4 since each fits,
// wider unsigned and 64-bit types go through the range checks, and any other type raises
// DISP_E_BADVARTYPE.
_variant_t StorableTagValue(const VARIANT& value)
{
    if (IsStoredVariantType(value.vt))
        return _variant_t(value);
    switch (value.vt) {
    case VT_I1: return _variant_t(static_cast<short>(value.cVal));
    case VT_UI2: return _variant_t(static_cast<long>(value.uiVal));
    case VT_UI4:
    case VT_UINT: return FromUnsigned(value.ulVal);
    case VT_INT: return _variant_t(static_cast<long>(value.intVal));
    case VT_I8: return FromSigned(value.llVal);
    case VT_UI8: return FromUnsigned(value.ullVal);
    default: ThrowOleException(DISP_E_BADVARTYPE, kSource, __LINE__);
    }
}

} // namespace vylimage
