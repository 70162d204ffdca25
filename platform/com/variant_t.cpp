/*
 * Implements _variant_t, a VARIANT subclass that owns its value: constructors start from
 * VariantInit and set one type, copies go through VariantCopy, moves take the bits and reset the
 * source with VariantInit, and the destructor runs VariantClear. Typed reads return the member
 * directly when vt already matches and otherwise convert a temporary with VariantChangeType.
 * Failures from the VARIANT calls are passed to _com_issue_error through Check.
 */
#include "platform/com/variant_t.h"

#include <cstring>
#include <utility>

#include "platform/com/com_error.h"
#include "platform/com/variant_change.h"

namespace {

// Passes any failing HRESULT to _com_issue_error; success does nothing.
void Check(HRESULT hr)
{
    if (FAILED(hr))
        _com_issue_error(hr);
}

} // namespace

_variant_t::_variant_t() noexcept { VariantInit(this); }

_variant_t::_variant_t(const VARIANT& source)
{
    VariantInit(this);
    Check(VariantCopy(this, &source));
}

_variant_t::_variant_t(const _variant_t& source) : _variant_t(static_cast<const VARIANT&>(source)) {}

// Takes source's bits and empties it, so only one object frees the value.
_variant_t::_variant_t(_variant_t&& source) noexcept : VARIANT(source) { VariantInit(&source); }

_variant_t::_variant_t(VARIANT& source, bool copy)
{
    VariantInit(this);
    if (copy) {
        Check(VariantCopy(this, &source));
    } else {
        // Without copy the value's ownership moves here and source is left VT_EMPTY.
        static_cast<VARIANT&>(*this) = source;
        VariantInit(&source);
    }
}

_variant_t::_variant_t(short value, VARTYPE type)
{
    VariantInit(this);
    // Only VT_I2 and VT_BOOL fit a short; for VT_BOOL any nonzero value becomes VARIANT_TRUE.
    if (type != VT_I2 && type != VT_BOOL)
        _com_issue_error(E_INVALIDARG);
    vt = type;
    if (type == VT_BOOL)
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    else
        iVal = value;
}

_variant_t::_variant_t(long value, VARTYPE type)
{
    VariantInit(this);
    // VT_ERROR stores value as an SCODE; types other than it and VT_I4 are refused.
    if (type != VT_I4 && type != VT_ERROR)
        _com_issue_error(E_INVALIDARG);
    vt = type;
    if (type == VT_ERROR)
        scode = static_cast<SCODE>(value);
    else
        lVal = static_cast<LONG>(value);
}

_variant_t::_variant_t(float value)
{
    VariantInit(this);
    vt = VT_R4;
    fltVal = value;
}

_variant_t::_variant_t(double value, VARTYPE type)
{
    VariantInit(this);
    if (type != VT_R8 && type != VT_DATE)
        _com_issue_error(E_INVALIDARG);
    vt = type;
    if (type == VT_DATE)
        date = value;
    else
        dblVal = value;
}

_variant_t::_variant_t(const CY& value)
{
    VariantInit(this);
    vt = VT_CY;
    cyVal = value;
}

_variant_t::_variant_t(const _bstr_t& value)
{
    VariantInit(this);
    bstrVal = value.copy();
    // A null copy counts as a failure only when value held a string, so an empty _bstr_t gives
    // VT_BSTR with a null bstrVal.
    if (!bstrVal && value.GetBSTR())
        _com_issue_error(E_OUTOFMEMORY);
    vt = VT_BSTR;
}

_variant_t::_variant_t(const WCHAR* value) : _variant_t(_bstr_t(value)) {}
_variant_t::_variant_t(const char* value) : _variant_t(_bstr_t(value)) {}

_variant_t::_variant_t(IUnknown* value, bool addRef)
{
    VariantInit(this);
    vt = VT_UNKNOWN;
    punkVal = value;
    // With addRef false the caller's reference is adopted and later released by the destructor.
    if (value && addRef)
        value->AddRef();
}

_variant_t::_variant_t(bool value)
{
    VariantInit(this);
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

_variant_t::_variant_t(BYTE value)
{
    VariantInit(this);
    vt = VT_UI1;
    bVal = value;
}

_variant_t::_variant_t(char value)
{
    VariantInit(this);
    vt = VT_I1;
    cVal = value;
}

_variant_t::_variant_t(unsigned short value)
{
    VariantInit(this);
    vt = VT_UI2;
    uiVal = value;
}

_variant_t::_variant_t(unsigned long value)
{
    VariantInit(this);
    vt = VT_UI4;
    ulVal = static_cast<ULONG>(value);
}

_variant_t::_variant_t(int value)
{
    VariantInit(this);
    vt = VT_INT;
    intVal = value;
}

_variant_t::_variant_t(unsigned int value)
{
    VariantInit(this);
    vt = VT_UINT;
    uintVal = value;
}

_variant_t::_variant_t(long long value)
{
    VariantInit(this);
    vt = VT_I8;
    llVal = value;
}

_variant_t::_variant_t(unsigned long long value)
{
    VariantInit(this);
    vt = VT_UI8;
    ullVal = value;
}

// VariantClear's result is dropped here.
_variant_t::~_variant_t() { VariantClear(this); }

_variant_t& _variant_t::operator=(const _variant_t& source)
{
    // VariantCopy builds the copy before clearing this value, so self-assignment and a failed copy
    // both leave it unchanged.
    Check(VariantCopy(this, &source));
    return *this;
}

_variant_t& _variant_t::operator=(_variant_t&& source) noexcept
{
    if (this != &source) {
        // Clears first, so the old value is freed before source's bits replace it.
        VariantClear(this);
        static_cast<VARIANT&>(*this) = source;
        VariantInit(&source);
    }
    return *this;
}

_variant_t& _variant_t::operator=(const VARIANT& source)
{
    Check(VariantCopy(this, &source));
    return *this;
}

// Converts into a temporary, leaving this value unchanged; the temporary frees what it holds when
// it goes.
_variant_t _variant_t::Converted(VARTYPE type) const
{
    _variant_t result;
    Check(VariantChangeType(&result, this, 0, type));
    return result;
}

// An exact tag is read directly; otherwise the converted temporary is read and then destroyed,
// which frees nothing for these scalar members.
_variant_t::operator short() const { return vt == VT_I2 ? iVal : Converted(VT_I2).iVal; }
_variant_t::operator long() const { return vt == VT_I4 ? lVal : Converted(VT_I4).lVal; }
_variant_t::operator float() const { return vt == VT_R4 ? fltVal : Converted(VT_R4).fltVal; }
_variant_t::operator double() const { return vt == VT_R8 ? dblVal : Converted(VT_R8).dblVal; }
_variant_t::operator CY() const { return vt == VT_CY ? cyVal : Converted(VT_CY).cyVal; }
// Any nonzero boolVal reads as true.
_variant_t::operator bool() const { return (vt == VT_BOOL ? boolVal : Converted(VT_BOOL).boolVal) != VARIANT_FALSE; }
_variant_t::operator BYTE() const { return vt == VT_UI1 ? bVal : Converted(VT_UI1).bVal; }
_variant_t::operator char() const { return vt == VT_I1 ? cVal : Converted(VT_I1).cVal; }
_variant_t::operator unsigned short() const { return vt == VT_UI2 ? uiVal : Converted(VT_UI2).uiVal; }
_variant_t::operator unsigned long() const { return vt == VT_UI4 ? ulVal : Converted(VT_UI4).ulVal; }
_variant_t::operator int() const { return vt == VT_INT ? intVal : Converted(VT_INT).intVal; }
_variant_t::operator unsigned int() const { return vt == VT_UINT ? uintVal : Converted(VT_UINT).uintVal; }
_variant_t::operator long long() const { return vt == VT_I8 ? llVal : Converted(VT_I8).llVal; }
_variant_t::operator unsigned long long() const { return vt == VT_UI8 ? ullVal : Converted(VT_UI8).ullVal; }

_variant_t::operator _bstr_t() const
{
    if (vt == VT_BSTR)
        return _bstr_t(bstrVal, true);
    _variant_t text = Converted(VT_BSTR);
    // exchange nulls the temporary's pointer, so its destructor leaves the string to the _bstr_t,
    // which receives it with false.
    return _bstr_t(std::exchange(text.bstrVal, nullptr), false);
}

_variant_t::operator IUnknown*() const
{
    // Copying or converting adds a reference, and exchange keeps the temporary from releasing it,
    // so the caller owns one reference to the returned pointer.
    _variant_t unknown = vt == VT_UNKNOWN ? *this : Converted(VT_UNKNOWN);
    return std::exchange(unknown.punkVal, nullptr);
}

bool _variant_t::operator==(const VARIANT& other) const
{
    // Values of different vt never compare equal, even when they would convert to the same thing.
    if (vt != other.vt)
        return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_BSTR:
        // Strings compare by byte length and then bytes; zero-length strings are equal without
        // touching either pointer.
        return SysStringByteLen(bstrVal) == SysStringByteLen(other.bstrVal) &&
               (SysStringByteLen(bstrVal) == 0 ||
                std::memcmp(bstrVal, other.bstrVal, SysStringByteLen(bstrVal)) == 0);
    case VT_R4: return fltVal == other.fltVal;
    case VT_R8: return dblVal == other.dblVal;
    case VT_DATE: return date == other.date;
    case VT_BOOL: return boolVal == other.boolVal;
    // Types of the same width share one comparison of that member's bits.
    case VT_I1:
    case VT_UI1: return bVal == other.bVal;
    case VT_I2:
    case VT_UI2: return uiVal == other.uiVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR: return ulVal == other.ulVal;
    // The rest compare the full 64-bit payload, so interfaces and arrays compare by pointer and
    // VT_CY by its scaled integer.
    default: return ullVal == other.ullVal;
    }
}

void _variant_t::ChangeType(VARTYPE type, const _variant_t* source)
{
    // A null source converts this value in place, which VariantChangeType permits because it reads
    // the source fully first.
    Check(VariantChangeType(this, source ? source : this, 0, type));
}

void _variant_t::Clear() { Check(VariantClear(this)); }

void _variant_t::Attach(VARIANT& source)
{
    // The old value is freed first; source is then emptied so this object alone owns the value.
    Clear();
    static_cast<VARIANT&>(*this) = source;
    VariantInit(&source);
}

VARIANT _variant_t::Detach() noexcept
{
    // The caller takes ownership of the returned value; this object is left VT_EMPTY.
    VARIANT value = *this;
    VariantInit(this);
    return value;
}

VARIANT* _variant_t::GetAddress()
{
    // Cleared so a callee can write a new value through the pointer without leaking the old one.
    Clear();
    return this;
}
