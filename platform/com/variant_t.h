// _variant_t: a VARIANT that owns its value, built from and converted to
// the usual C++ types. Conversions use VariantChangeType; failures raise
// _com_error with its HRESULT.
#pragma once

#include "platform/com/bstr_t.h"
#include "platform/com/variant.h"

class _variant_t : public VARIANT {
public:
    _variant_t() noexcept;
    _variant_t(const VARIANT& source);
    _variant_t(const _variant_t& source);
    _variant_t(_variant_t&& source) noexcept;
    // Takes over source when copy is false (source is left VT_EMPTY).
    _variant_t(VARIANT& source, bool copy);
    // type VT_I2 or VT_BOOL.
    _variant_t(short value, VARTYPE type = VT_I2);
    // type VT_I4 or VT_ERROR.
    _variant_t(long value, VARTYPE type = VT_I4);
    _variant_t(float value);
    // type VT_R8 or VT_DATE.
    _variant_t(double value, VARTYPE type = VT_R8);
    _variant_t(const CY& value);
    _variant_t(const _bstr_t& value);
    _variant_t(const WCHAR* value);
    _variant_t(const char* value);
    // Adds a reference unless addRef is false.
    _variant_t(IUnknown* value, bool addRef = true);
    _variant_t(bool value);
    _variant_t(BYTE value);
    _variant_t(char value);
    _variant_t(unsigned short value);
    _variant_t(unsigned long value);
    _variant_t(int value);
    _variant_t(unsigned int value);
    _variant_t(long long value);
    _variant_t(unsigned long long value);
    ~_variant_t();

    _variant_t& operator=(const _variant_t& source);
    _variant_t& operator=(_variant_t&& source) noexcept;
    _variant_t& operator=(const VARIANT& source);

    explicit operator short() const;
    explicit operator long() const;
    explicit operator float() const;
    explicit operator double() const;
    explicit operator CY() const;
    explicit operator _bstr_t() const;
    // A new reference, or null.
    explicit operator IUnknown*() const;
    explicit operator bool() const;
    explicit operator BYTE() const;
    explicit operator char() const;
    explicit operator unsigned short() const;
    explicit operator unsigned long() const;
    explicit operator int() const;
    explicit operator unsigned int() const;
    explicit operator long long() const;
    explicit operator unsigned long long() const;

    // Same type and equal value (texts by content).
    bool operator==(const VARIANT& other) const;
    bool operator!=(const VARIANT& other) const { return !(*this == other); }
    // Two of these compare as VARIANTs (the exact match keeps C++20 from
    // weighing the comparison both ways round).
    bool operator==(const _variant_t& other) const { return *this == static_cast<const VARIANT&>(other); }

    // Converts in place (or from source when given).
    void ChangeType(VARTYPE type, const _variant_t* source = nullptr);
    void Clear();
    // Takes over source (left VT_EMPTY); gives up the value.
    void Attach(VARIANT& source);
    VARIANT Detach() noexcept;
    VARIANT& GetVARIANT() noexcept { return *this; }
    // Clears and gives the VARIANT for an out-parameter.
    VARIANT* GetAddress();

private:
    // The value converted to type, in a temporary.
    _variant_t Converted(VARTYPE type) const;
};
