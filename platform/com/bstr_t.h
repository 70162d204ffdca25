// _bstr_t: a shared, reference-counted BSTR with conversions to wide and
// ANSI text. Allocation failures raise _com_error(E_OUTOFMEMORY).
#pragma once

#include <memory>
#include <string>

#include "platform/com/bstr.h"

class _bstr_t {
public:
    _bstr_t() noexcept = default;
    _bstr_t(const char* text);
    _bstr_t(const WCHAR* text);
    // Copies the BSTR, or with copy false takes it over.
    _bstr_t(BSTR text, bool copy);

    _bstr_t& operator=(const char* text);
    _bstr_t& operator=(const WCHAR* text);

    // Null for a null string.
    operator const WCHAR*() const noexcept;
    operator WCHAR*() const noexcept;
    // The text in the ANSI code page, kept with the string.
    operator const char*() const;

    bool operator!() const noexcept;
    // Text comparison; a null string equals an empty one.
    friend bool operator==(const _bstr_t& a, const _bstr_t& b) noexcept;
    friend bool operator!=(const _bstr_t& a, const _bstr_t& b) noexcept { return !(a == b); }
    friend bool operator<(const _bstr_t& a, const _bstr_t& b) noexcept;

    _bstr_t& operator+=(const _bstr_t& other);
    friend _bstr_t operator+(const _bstr_t& a, const _bstr_t& b);

    unsigned int length() const noexcept;
    // A new BSTR the caller frees, or (copy false) the held one.
    BSTR copy(bool copy = true) const;
    BSTR GetBSTR() const noexcept { return Wide(); }
    // Frees the held string and gives the slot for an out-parameter.
    BSTR& GetAddress();
    // Takes over a BSTR (the held one is released).
    void Attach(BSTR text);
    // Gives up the held BSTR to the caller.
    BSTR Detach();
    // Replaces the text with a copy of the BSTR.
    void Assign(BSTR text);

private:
    struct Data;
    // Owns text; frees it and raises E_OUTOFMEMORY when that fails.
    static std::shared_ptr<Data> MakeData(BSTR text);
    BSTR Wide() const noexcept;
    // A string of its own, so that changes do not reach copies.
    Data& Unshared();

    std::shared_ptr<Data> data_;
};
