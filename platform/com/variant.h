// VARIANT and the automation types it carries.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using DATE = double;

// True has all bits set; readers in this code test against VARIANT_FALSE, so any nonzero value
// counts as true.
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// A 64-bit currency value that the conversions read through int64 as ten-thousandths of a unit.
union CY {
    struct {
        ULONG Lo;
        LONG Hi;
    } s;
    LONGLONG int64;
};

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    // VT_ARRAY and VT_BYREF are flags OR'd onto a base type, and VT_TYPEMASK keeps only the base.
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

struct SAFEARRAY;
struct IDispatch;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        // punkVal and pdispVal share storage, so VariantClear releases a VT_DISPATCH value through
        // punkVal.
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        void* byref;
        struct {
            void* pvRecord;
            void* pRecInfo;
        } record;
    };
};
// An 8-byte header and a 16-byte union; VariantInit relies on the record pair covering the whole
// union.
static_assert(sizeof(VARIANT) == 24);

using VARIANTARG = VARIANT;

// Makes the value VT_EMPTY with reserved words and payload zeroed, freeing nothing; a null pointer
// is ignored.
void VariantInit(VARIANT* v);
// Frees what the VARIANT owns and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANT* v);
// Deep copy into a cleared target.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
