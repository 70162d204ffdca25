/*
 * Converts a VARIANT to another type in three steps: a by-reference source is read into a plain
 * value, Extract copies it into a Scalar that holds its own text, and Convert builds the target
 * from that Scalar. Numeric paths go through Number, whose 128-bit integer holds every 64-bit
 * signed and unsigned value and their currency scaling, and integer targets are checked against
 * kIntegerRanges. Texts are read and written in one fixed form, and dates are days from 30
 * December 1899 with the time as a fraction. VariantChangeType builds the whole result before
 * clearing dest, so dest may be source.
 */
#include "platform/com/variant_change.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/win32/unicode.h"

namespace {

// IDispatch is only named here, not declared with its methods.
constexpr IID kIidDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The first and last day a DATE may hold: 1 January 100 and 31 December 9999.
constexpr double kFirstDate = -657434.0;
// Exclusive bound, so any time on 31 December 9999 stays below it.
constexpr double kPastLastDate = 2958466.0;
// Days from 1 January 1970 to the DATE epoch, 30 December 1899.
constexpr long long kDateEpochFromUnix = -25569;

// A source value with what it owns copied out.
struct Scalar {
    enum class Kind { Empty, Null, Signed, Unsigned, Real, Currency, Date, Bool, Text, Error, Unknown, Dispatch };
    Kind kind = Kind::Empty;
    // Signed values, and Currency in ten-thousandths.
    long long i = 0;
    // Unsigned values only.
    unsigned long long u = 0;
    // Real and Date values; a Date keeps its raw day count.
    double d = 0;
    bool single = false; // a VT_R4, written with fewer digits
    bool b = false;
    // Holds its own copy of a BSTR's characters, so nothing here needs freeing.
    std::u16string text;
    SCODE scode = 0;
    // Shared by Unknown and Dispatch and borrowed from the source, so Convert must AddRef whatever
    // it stores.
    IUnknown* unknown = nullptr; // not owned
};

// A number taken from a scalar.
struct Number {
    enum class Kind { Int, UInt, Real, Currency };
    Kind kind = Kind::Int;
    __int128 integer = 0; // Int, UInt, and Currency in ten-thousandths
    double real = 0;
};

// ---- reading the source ----

// A by-reference VARIANT read into a plain one (no ownership taken).
HRESULT Dereference(const VARIANT& source, VARIANT& plain)
{
    // plain is reset and tagged before the null check, so on E_INVALIDARG it holds a tag but no
    // value.
    plain = VARIANT{};
    // The base type decides how byref is read, so VT_BYREF with VT_I4 reads a LONG.
    plain.vt = static_cast<VARTYPE>(source.vt & ~VT_BYREF);
    if (!source.byref)
        return E_INVALIDARG;
    switch (plain.vt) {
    case VT_I1: plain.cVal = *static_cast<CHAR*>(source.byref); break;
    case VT_UI1: plain.bVal = *static_cast<BYTE*>(source.byref); break;
    case VT_I2: plain.iVal = *static_cast<SHORT*>(source.byref); break;
    case VT_UI2: plain.uiVal = *static_cast<USHORT*>(source.byref); break;
    case VT_I4:
    case VT_INT: plain.lVal = *static_cast<LONG*>(source.byref); break;
    case VT_UI4:
    case VT_UINT: plain.ulVal = *static_cast<ULONG*>(source.byref); break;
    case VT_I8: plain.llVal = *static_cast<LONGLONG*>(source.byref); break;
    case VT_UI8: plain.ullVal = *static_cast<ULONGLONG*>(source.byref); break;
    case VT_R4: plain.fltVal = *static_cast<FLOAT*>(source.byref); break;
    case VT_R8: plain.dblVal = *static_cast<DOUBLE*>(source.byref); break;
    case VT_DATE: plain.date = *static_cast<DATE*>(source.byref); break;
    case VT_CY: plain.cyVal = *static_cast<CY*>(source.byref); break;
    case VT_BOOL: plain.boolVal = *static_cast<VARIANT_BOOL*>(source.byref); break;
    case VT_ERROR: plain.scode = *static_cast<SCODE*>(source.byref); break;
    case VT_BSTR: plain.bstrVal = *static_cast<BSTR*>(source.byref); break;
    case VT_UNKNOWN:
    case VT_DISPATCH: plain.punkVal = *static_cast<IUnknown**>(source.byref); break;
    // The pointed-to VARIANT is copied bit for bit and still owns its contents; a second level of
    // reference is refused.
    case VT_VARIANT: {
        const VARIANT& inner = *static_cast<VARIANT*>(source.byref);
        if (inner.vt & VT_BYREF)
            return DISP_E_TYPEMISMATCH;
        plain = inner;
        break;
    }
    // Arrays and other types have no plain scalar form here.
    default: return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

// Reads each supported plain type into a Scalar; signed kinds widen into i, unsigned into u, and a
// BSTR's characters are copied so the Scalar never keeps a source pointer to text.
HRESULT Extract(const VARIANT& value, Scalar& s)
{
    using K = Scalar::Kind;
    switch (value.vt) {
    case VT_EMPTY: s.kind = K::Empty; break;
    case VT_NULL: s.kind = K::Null; break;
    // cVal is CHAR, whose signedness the platform picks; the cast makes VT_I1 sign-extend, so 0xFF
    // reads as -1.
    case VT_I1: s.kind = K::Signed, s.i = static_cast<signed char>(value.cVal); break;
    case VT_I2: s.kind = K::Signed, s.i = value.iVal; break;
    case VT_I4:
    case VT_INT: s.kind = K::Signed, s.i = value.lVal; break;
    case VT_I8: s.kind = K::Signed, s.i = value.llVal; break;
    case VT_UI1: s.kind = K::Unsigned, s.u = value.bVal; break;
    case VT_UI2: s.kind = K::Unsigned, s.u = value.uiVal; break;
    case VT_UI4:
    case VT_UINT: s.kind = K::Unsigned, s.u = value.ulVal; break;
    case VT_UI8: s.kind = K::Unsigned, s.u = value.ullVal; break;
    case VT_R4: s.kind = K::Real, s.d = value.fltVal, s.single = true; break;
    case VT_R8: s.kind = K::Real, s.d = value.dblVal; break;
    case VT_DATE: s.kind = K::Date, s.d = value.date; break;
    case VT_CY: s.kind = K::Currency, s.i = value.cyVal.int64; break;
    // Any nonzero boolVal counts as true.
    case VT_BOOL: s.kind = K::Bool, s.b = value.boolVal != VARIANT_FALSE; break;
    case VT_ERROR: s.kind = K::Error, s.scode = value.scode; break;
    case VT_BSTR:
        s.kind = K::Text;
        // A null BSTR starts from an empty literal instead of a null pointer.
        s.text.assign(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal));
        break;
    case VT_UNKNOWN: s.kind = K::Unknown, s.unknown = value.punkVal; break;
    case VT_DISPATCH: s.kind = K::Dispatch, s.unknown = value.punkVal; break;
    // Known types without a conversion here give a mismatch, while unknown tags are reported as
    // bad types.
    case VT_DECIMAL:
    case VT_VARIANT:
    case 36: // VT_RECORD
        return DISP_E_TYPEMISMATCH;
    default: return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

// ---- texts ----

// The text as ASCII without surrounding blanks; false when it holds other
// characters.
bool AsciiTrimmed(const std::u16string& text, std::string& out)
{
    // Trims only spaces and tabs at both ends, so a tab, 12 and a space become "12".
    size_t first = 0, last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t'))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    out.clear();
    for (size_t i = first; i < last; ++i) {
        // Characters above 0x7E fail the whole text; control characters below a space are kept and
        // then rejected by the parsers, which accept none of them.
        if (text[i] > 0x7E)
            return false;
        out += static_cast<char>(text[i]);
    }
    return true;
}

// Reads a decimal number: plain digits become an exact integer, and anything else made of digits,
// '.', exponent letters and signs goes through the double parser.
HRESULT ParseNumber(const std::u16string& text, Number& n)
{
    std::string s;
    if (!AsciiTrimmed(text, s) || s.empty())
        return DISP_E_TYPEMISMATCH;
    std::string_view digits = s;
    // The sign is noted here and stripped, so the parsers below see only the magnitude.
    const bool negative = digits.front() == '-';
    if (digits.front() == '+' || digits.front() == '-')
        digits.remove_prefix(1);
    // Rejects anything but digits, '.', 'e', 'E' and signs before parsing, so "0x10" or "1,5" is a
    // mismatch.
    if (digits.empty() || digits.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return DISP_E_TYPEMISMATCH;
    // An all-digit text is tried as an exact integer: "-42" gives Int -42 and "42" gives UInt 42.
    if (digits.find_first_not_of("0123456789") == std::string_view::npos) {
        unsigned long long magnitude = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        // A magnitude beyond 64 bits fails here and falls through to the double parser, so
        // "18446744073709551616" becomes a Real.
        if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) {
            n.kind = negative ? Number::Kind::Int : Number::Kind::UInt;
            n.integer = negative ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
            return S_OK;
        }
    }
    double value = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A value outside double range, such as "1e400", is an overflow rather than a mismatch.
    if (r.ec == std::errc::result_out_of_range)
        return DISP_E_OVERFLOW;
    // Text the parser stops short of, like the second '.' in "1.2.3", is a mismatch.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size())
        return DISP_E_TYPEMISMATCH;
    n.kind = Number::Kind::Real;
    n.real = negative ? -value : value;
    return S_OK;
}

// Writes at most digits significant figures in fixed or exponent form as the general format
// chooses, with an upper-case exponent: 1e20 at 15 digits gives "1E+20", and a VT_R4 0.1 at 7
// digits gives "0.1".
std::u16string FormatReal(double value, int digits)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    std::string s(buffer, r.ptr);
    for (char& c : s)
        if (c == 'e')
            c = 'E';
    return Utf8ToWide(s);
}

// Writes ten-thousandths as a decimal with trailing zeros dropped: 15000 gives "1.5", 20000 gives
// "2" and -12345 gives "-1.2345".
std::u16string FormatCurrency(long long scaled)
{
    const bool negative = scaled < 0;
    // Negating in unsigned arithmetic keeps INT64_MIN from overflowing.
    const unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(scaled) : scaled;
    std::string s = negative ? "-" : "";
    s += std::to_string(magnitude / 10000);
    // Adding 10000 and dropping the leading 1 pads the fraction to four digits, so a remainder of
    // 50 becomes "0050" before trailing zeros go.
    std::string fraction = std::to_string(10000 + magnitude % 10000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty()) {
        s += '.';
        s += fraction;
    }
    return Utf8ToWide(s);
}

// ---- dates ----

long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from 1 March so the leap day ends its year; January and February belong to
    // the year before.
    y -= m <= 2;
    // An era is 400 years of 146097 days; subtracting 399 makes the division floor for negative
    // years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The result counts days from 1 January 1970, negative before it; 30 December 1899 gives
    // -25569, matching kDateEpochFromUnix.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil: day 0 is 1 January 1970, and the same March-based era arithmetic
// recovers year, month and day.
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(long long y, unsigned m)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12; ReadDate checks the month before calling.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The lower bound is inclusive and the upper exclusive, so 2958465.999 is still in range.
bool IsValidDate(double date) { return date >= kFirstDate && date < kPastLastDate; }

// Writes a DATE as month/day/year and time: day 0 prints only the time and a whole day only the
// date, so 1.5 gives "12/31/1899 12:00:00" and 0.25 gives "06:00:00".
HRESULT FormatDate(double date, std::u16string& text)
{
    if (!IsValidDate(date))
        return DISP_E_OVERFLOW;
    // The whole part truncates toward zero and the time is the fraction's magnitude, so -1.25 is
    // 29 December 1899 at 06:00:00.
    long long days = static_cast<long long>(std::trunc(date));
    long long seconds = std::llround(std::fabs(date - static_cast<double>(days)) * 86400.0);
    // A time that rounds up to midnight belongs to the next day away from
    // the epoch: the fraction counts in the same direction as the days.
    if (seconds >= 86400) {
        seconds -= 86400;
        // For example 0.9999999 rounds to 86400 seconds and prints as "12/31/1899".
        days += date < 0 ? -1 : 1;
    }
    long long y;
    unsigned m, d;
    CivilFromDays(days + kDateEpochFromUnix, y, m, d);
    char buffer[96];
    // Day 0 with zero seconds prints "00:00:00", since this test comes first.
    if (days == 0)
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else if (seconds == 0)
        std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04lld", m, d, y);
    else
        std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04lld %02lld:%02lld:%02lld", m, d, y, seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    text = Utf8ToWide(buffer);
    return S_OK;
}

// Reads up to maxDigits decimal digits (at least one).
bool ReadNumber(std::string_view& s, unsigned maxDigits, long long& value)
{
    // The cap leaves extra digits in s for the caller's next check, so "123:00" read with 2 digits
    // yields 12 and then fails at the '3'.
    unsigned count = 0;
    value = 0;
    while (!s.empty() && s.front() >= '0' && s.front() <= '9' && count < maxDigits) {
        value = value * 10 + (s.front() - '0');
        s.remove_prefix(1);
        ++count;
    }
    return count > 0;
}

bool Expect(std::string_view& s, char c)
{
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

// "H:MM[:SS]" to seconds.
bool ReadTime(std::string_view& s, long long& seconds)
{
    // se starts at 0 because seconds are optional; hours and minutes may have one or two digits.
    long long h, mi, se = 0;
    if (!ReadNumber(s, 2, h) || !Expect(s, ':') || !ReadNumber(s, 2, mi))
        return false;
    // A colon after the minutes commits to seconds, so "10:30:" fails.
    if (!s.empty() && s.front() == ':' && (s.remove_prefix(1), !ReadNumber(s, 2, se)))
        return false;
    if (h > 23 || mi > 59 || se > 59)
        return false;
    seconds = h * 3600 + mi * 60 + se;
    return true;
}

// "M/D/YYYY" or "YYYY-MM-DD" to days from the DATE epoch.
bool ReadDate(std::string_view& s, long long& days)
{
    // The first field takes up to four digits since it is either the month or the year.
    long long a, b, c;
    if (!ReadNumber(s, 4, a))
        return false;
    long long y, m, d;
    // Slashes mean month, day, year; dashes mean year, month, day.
    if (Expect(s, '/')) {
        if (!ReadNumber(s, 2, b) || !Expect(s, '/') || !ReadNumber(s, 4, c))
            return false;
        m = a, d = b, y = c;
    } else if (Expect(s, '-')) {
        if (!ReadNumber(s, 2, b) || !Expect(s, '-') || !ReadNumber(s, 2, c))
            return false;
        y = a, m = b, d = c;
    } else {
        return false;
    }
    // The month is checked before DaysInMonth so its table index stays in range; 2/29/2023 fails
    // and 2/29/2024 passes.
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, static_cast<unsigned>(m)))
        return false;
    // Shifts from the 1970 count to the DATE epoch, so 1970-01-01 gives 25569.
    days = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kDateEpochFromUnix;
    return true;
}

// Accepts a lone time, a date, or a date followed by spaces and at most one 'T' and then a time;
// the time goes into the fraction.
HRESULT ParseDate(const std::u16string& text, double& date)
{
    std::string buffer;
    if (!AsciiTrimmed(text, buffer))
        return DISP_E_TYPEMISMATCH;
    std::string_view s = buffer;
    long long days = 0, seconds = 0;
    std::string_view probe = s;
    long long ignored;
    // At most two digits then ':' marks a lone time: "9:30" is a time, while "2024-01-01" reads
    // 20, meets '2' and goes to ReadDate.
    const bool timeOnly = ReadNumber(probe, 2, ignored) && !probe.empty() && probe.front() == ':';
    if (timeOnly) {
        if (!ReadTime(s, seconds))
            return DISP_E_TYPEMISMATCH;
    } else {
        if (!ReadDate(s, days))
            return DISP_E_TYPEMISMATCH;
        if (!s.empty()) {
            // After a date only a space or 'T' may follow; any number of spaces, then at most one
            // 'T', come before the time.
            if (s.front() != ' ' && s.front() != 'T')
                return DISP_E_TYPEMISMATCH;
            while (!s.empty() && s.front() == ' ')
                s.remove_prefix(1);
            if (!s.empty() && s.front() == 'T')
                s.remove_prefix(1);
            if (!ReadTime(s, seconds))
                return DISP_E_TYPEMISMATCH;
        }
    }
    // Any leftover character, such as a second time, is a mismatch.
    if (!s.empty())
        return DISP_E_TYPEMISMATCH;
    // 12:00 gives 0.5; before the epoch the time is subtracted, the direction FormatDate reads it,
    // so 12/29/1899 06:00 gives -1.25.
    const double time = static_cast<double>(seconds) / 86400.0;
    date = static_cast<double>(days) + (days < 0 ? -time : time);
    return S_OK;
}

// ---- conversions ----

HRESULT ToNumber(const Scalar& s, Number& n)
{
    using K = Scalar::Kind;
    switch (s.kind) {
    // Empty reads as integer 0.
    case K::Empty: n = Number{}; return S_OK;
    case K::Signed: n.kind = Number::Kind::Int, n.integer = s.i; return S_OK;
    case K::Unsigned: n.kind = Number::Kind::UInt, n.integer = s.u; return S_OK;
    case K::Real:
    // A Date is its raw day count, so 1.5 as a date converts to the integer 2.
    case K::Date: n.kind = Number::Kind::Real, n.real = s.d; return S_OK;
    case K::Currency: n.kind = Number::Kind::Currency, n.integer = s.i; return S_OK;
    // True is -1, so converting True to an unsigned type overflows.
    case K::Bool: n.kind = Number::Kind::Int, n.integer = s.b ? -1 : 0; return S_OK;
    // Only text is parsed; Null, Error and interfaces have no number.
    case K::Text: return ParseNumber(s.text, n);
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Halves go to the even neighbour, as automation rounds.
__int128 RoundDivide(__int128 value, __int128 divisor)
{
    // Division truncates and the remainder takes value's sign, so for a positive divisor the
    // doubled magnitude decides: 25000/10000 gives 2, 35000 gives 4 and -35000 gives -4.
    __int128 quotient = value / divisor;
    const __int128 remainder = value % divisor;
    const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

HRESULT RealToInteger(double value, __int128& out)
{
    // Rejects NaN, infinities and magnitudes of 1e38 or more, which keeps every accepted value
    // inside the 128-bit range before the cast.
    if (std::isnan(value) || std::fabs(value) >= 1.0e38)
        return DISP_E_OVERFLOW;
    // nearbyint rounds in the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    out = static_cast<__int128>(std::nearbyint(value));
    return S_OK;
}

// Turns any Number into a whole number and checks it against an inclusive range; out is written
// even when the range check fails.
HRESULT ToInteger(const Number& n, __int128 minimum, __int128 maximum, __int128& out)
{
    switch (n.kind) {
    case Number::Kind::Int:
    case Number::Kind::UInt: out = n.integer; break;
    // Currency rounds to a whole unit with halves to even, so 2.5000 stored as 25000 gives 2.
    case Number::Kind::Currency: out = RoundDivide(n.integer, 10000); break;
    case Number::Kind::Real:
        if (const HRESULT hr = RealToInteger(n.real, out); FAILED(hr))
            return hr;
        break;
    }
    // For example 300 against VT_UI1's 0 to 255 gives DISP_E_OVERFLOW.
    return out < minimum || out > maximum ? DISP_E_OVERFLOW : S_OK;
}

double ToReal(const Number& n)
{
    switch (n.kind) {
    case Number::Kind::Real: return n.real;
    // Currency is ten-thousandths, so 15000 gives 1.5.
    case Number::Kind::Currency: return static_cast<double>(n.integer) / 10000.0;
    default: return static_cast<double>(n.integer);
    }
}

// Produces ten-thousandths: integers scale exactly, reals scale and then round, so 1.23456 becomes
// 12346.
HRESULT ToCurrency(const Number& n, long long& out)
{
    __int128 scaled = 0;
    if (n.kind == Number::Kind::Currency) {
        scaled = n.integer;
    } else if (n.kind == Number::Kind::Real) {
        if (const HRESULT hr = RealToInteger(n.real * 10000.0, scaled); FAILED(hr))
            return hr;
    } else {
        // The 128-bit product cannot overflow for any 64-bit integer; the check below catches
        // results past the 64-bit range.
        scaled = n.integer * 10000;
    }
    if (scaled < INT64_MIN || scaled > INT64_MAX)
        return DISP_E_OVERFLOW;
    out = static_cast<long long>(scaled);
    return S_OK;
}

// Inclusive bounds of one integer target; Convert finds the target's row by type.
struct IntegerRange {
    VARTYPE type;
    __int128 minimum;
    __int128 maximum;
};

// VT_INT and VT_UINT use the 32-bit ranges of VT_I4 and VT_UI4.
constexpr IntegerRange kIntegerRanges[] = {
    {VT_I1, -128, 127},
    {VT_UI1, 0, 255},
    {VT_I2, -32768, 32767},
    {VT_UI2, 0, 65535},
    {VT_I4, INT32_MIN, INT32_MAX},
    {VT_INT, INT32_MIN, INT32_MAX},
    {VT_UI4, 0, UINT32_MAX},
    {VT_UINT, 0, UINT32_MAX},
    {VT_I8, INT64_MIN, INT64_MAX},
    {VT_UI8, 0, UINT64_MAX},
};

// Writes v into the member for type; callers pass values already checked against kIntegerRanges,
// so no cast here drops bits.
void StoreInteger(VARIANT& out, VARTYPE type, __int128 v)
{
    out.vt = type;
    switch (type) {
    case VT_I1: out.cVal = static_cast<CHAR>(v); break;
    case VT_UI1: out.bVal = static_cast<BYTE>(v); break;
    case VT_I2: out.iVal = static_cast<SHORT>(v); break;
    case VT_UI2: out.uiVal = static_cast<USHORT>(v); break;
    case VT_I4:
    case VT_INT: out.lVal = static_cast<LONG>(v); break;
    case VT_UI4:
    case VT_UINT: out.ulVal = static_cast<ULONG>(v); break;
    case VT_I8: out.llVal = static_cast<LONGLONG>(v); break;
    // Only VT_UI8 is left to reach the default.
    default: out.ullVal = static_cast<ULONGLONG>(v); break;
    }
}

// Writes a Scalar as text: integers in decimal, reals with 7 significant digits for a VT_R4 and 15
// otherwise, currency and dates through their formatters, and booleans as -1 or 0, or True or
// False with VARIANT_ALPHABOOL.
HRESULT ToText(const Scalar& s, USHORT flags, std::u16string& text)
{
    using K = Scalar::Kind;
    switch (s.kind) {
    // Empty becomes an empty string.
    case K::Empty: text.clear(); return S_OK;
    case K::Signed: text = Utf8ToWide(std::to_string(s.i)); return S_OK;
    case K::Unsigned: text = Utf8ToWide(std::to_string(s.u)); return S_OK;
    case K::Real: text = FormatReal(s.d, s.single ? 7 : 15); return S_OK;
    case K::Currency: text = FormatCurrency(s.i); return S_OK;
    case K::Date: return FormatDate(s.d, text);
    case K::Bool:
        if (flags & VARIANT_ALPHABOOL)
            text = s.b ? u"True" : u"False";
        else
            text = s.b ? u"-1" : u"0";
        return S_OK;
    case K::Text: text = s.text; return S_OK;
    // Null, Error and interfaces have no text form.
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Reads a Bool directly, the words True and False as EqualsNoCase matches them, or any number,
// which is true when nonzero: "0" gives false, "-1" and "2.5" true.
HRESULT ToBool(const Scalar& s, bool& out)
{
    if (s.kind == Scalar::Kind::Bool) {
        out = s.b;
        return S_OK;
    }
    if (s.kind == Scalar::Kind::Text) {
        if (EqualsNoCase(s.text, u"True") || EqualsNoCase(s.text, u"False")) {
            out = EqualsNoCase(s.text, u"True");
            return S_OK;
        }
    }
    Number n;
    if (const HRESULT hr = ToNumber(s, n); FAILED(hr))
        return hr;
    // Reals compare as doubles, so 0.4 is true rather than rounding to 0.
    out = n.kind == Number::Kind::Real ? n.real != 0.0 : n.integer != 0;
    return S_OK;
}

// Text is parsed as a date; anything else is read as a day count that must lie in the DATE range,
// so the integer 3000000 overflows.
HRESULT ToDate(const Scalar& s, double& out)
{
    if (s.kind == Scalar::Kind::Text)
        return ParseDate(s.text, out);
    Number n;
    if (const HRESULT hr = ToNumber(s, n); FAILED(hr))
        return hr;
    out = ToReal(n);
    return IsValidDate(out) ? S_OK : DISP_E_OVERFLOW;
}

// Builds the converted value in out (which owns what it holds).
HRESULT Convert(const Scalar& s, USHORT flags, VARTYPE type, VARIANT& out)
{
    using K = Scalar::Kind;
    // Starting empty means a failure before a value is stored leaves out with nothing to free.
    VariantInit(&out);
    // Any source converts to VT_EMPTY and yields an empty value.
    if (type == VT_EMPTY)
        return S_OK;
    // Only Null and Empty convert to VT_NULL.
    if (type == VT_NULL) {
        if (s.kind != K::Null && s.kind != K::Empty)
            return DISP_E_TYPEMISMATCH;
        out.vt = VT_NULL;
        return S_OK;
    }
    // Null has no value to convert into any other type.
    if (s.kind == K::Null)
        return DISP_E_TYPEMISMATCH;
    // Integer targets are handled by their range row; other targets fall through to the switch.
    for (const auto& range : kIntegerRanges) {
        if (range.type != type)
            continue;
        Number n;
        __int128 v = 0;
        HRESULT hr = ToNumber(s, n);
        if (SUCCEEDED(hr))
            hr = ToInteger(n, range.minimum, range.maximum, v);
        if (SUCCEEDED(hr))
            StoreInteger(out, type, v);
        return hr;
    }
    switch (type) {
    case VT_R4:
    case VT_R8: {
        Number n;
        if (const HRESULT hr = ToNumber(s, n); FAILED(hr))
            return hr;
        const double d = ToReal(n);
        // Infinities and NaN are stored as they are; only finite values beyond float range
        // overflow.
        if (type == VT_R4 && std::isfinite(d) && std::fabs(d) > FLT_MAX)
            return DISP_E_OVERFLOW;
        out.vt = type;
        if (type == VT_R4)
            out.fltVal = static_cast<float>(d);
        else
            out.dblVal = d;
        return S_OK;
    }
    case VT_CY: {
        Number n;
        long long scaled = 0;
        HRESULT hr = ToNumber(s, n);
        if (SUCCEEDED(hr))
            hr = ToCurrency(n, scaled);
        if (SUCCEEDED(hr))
            out.vt = VT_CY, out.cyVal.int64 = scaled;
        return hr;
    }
    case VT_DATE: {
        double d = 0;
        const HRESULT hr = ToDate(s, d);
        if (SUCCEEDED(hr))
            out.vt = VT_DATE, out.date = d;
        return hr;
    }
    case VT_BOOL: {
        bool b = false;
        const HRESULT hr = ToBool(s, b);
        if (SUCCEEDED(hr))
            out.vt = VT_BOOL, out.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
        return hr;
    }
    case VT_BSTR: {
        std::u16string text;
        if (const HRESULT hr = ToText(s, flags, text); FAILED(hr))
            return hr;
        // vt is set only after the allocation succeeds, so a failure leaves out empty.
        out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!out.bstrVal)
            return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        return S_OK;
    }
    // An error code converts only from another error code.
    case VT_ERROR:
        if (s.kind != K::Error)
            return DISP_E_TYPEMISMATCH;
        out.vt = VT_ERROR, out.scode = s.scode;
        return S_OK;
    case VT_UNKNOWN:
        if (s.kind != K::Unknown && s.kind != K::Dispatch)
            return DISP_E_TYPEMISMATCH;
        // The result holds its own reference; a Dispatch source is stored as it is, since pdispVal
        // and punkVal share storage.
        if (s.unknown)
            s.unknown->AddRef();
        out.vt = VT_UNKNOWN, out.punkVal = s.unknown;
        return S_OK;
    case VT_DISPATCH: {
        if (s.kind != K::Unknown && s.kind != K::Dispatch)
            return DISP_E_TYPEMISMATCH;
        void* dispatch = nullptr;
        if (s.kind == K::Dispatch) {
            if (s.unknown)
                s.unknown->AddRef();
            dispatch = s.unknown;
        } else if (s.unknown && FAILED(s.unknown->QueryInterface(kIidDispatch, &dispatch))) {
            return DISP_E_TYPEMISMATCH;
        }
        out.vt = VT_DISPATCH;
        out.punkVal = static_cast<IUnknown*>(dispatch);
        return S_OK;
    }
    // Types such as VT_DECIMAL or VT_VOID cannot be targets.
    default: return DISP_E_BADVARTYPE;
    }
}

} // namespace

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* source, USHORT flags, VARTYPE type)
{
    if (!dest || !source)
        return E_INVALIDARG;
    // By-reference targets are refused outright.
    if (type & VT_BYREF)
        return DISP_E_BADVARTYPE;
    VARIANT result;
    VariantInit(&result);
    // The same type is a deep copy, arrays included, with no conversion.
    if (source->vt == type) {
        if (const HRESULT hr = VariantCopy(&result, source); FAILED(hr))
            return hr;
    } else {
        // An array converts only to its identical array type.
        if ((type & VT_ARRAY) || (source->vt & VT_ARRAY))
            return DISP_E_TYPEMISMATCH;
        // plain is a bit copy that is only read; ownership stays with source.
        VARIANT plain = *source;
        if (source->vt & VT_BYREF) {
            if (const HRESULT hr = Dereference(*source, plain); FAILED(hr))
                return hr;
        }
        Scalar scalar;
        // Extract copies text out of plain, so nothing below reads the source's BSTR again.
        HRESULT hr = Extract(plain, scalar);
        if (SUCCEEDED(hr))
            hr = Convert(scalar, flags, type, result);
        // On failure dest is untouched and any partial result is freed.
        if (FAILED(hr)) {
            VariantClear(&result);
            return hr;
        }
    }
    // The source is read completely before dest, which may be the same
    // VARIANT, is cleared.
    if (const HRESULT hr = VariantClear(dest); FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *dest = result;
    return S_OK;
}

// Forwards everything except the locale.
HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* source, LCID /*locale*/, USHORT flags, VARTYPE type)
{
    return VariantChangeType(dest, source, flags, type);
}
