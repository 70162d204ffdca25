/*
 * Checks VariantChangeType, through the AsText and Change helpers that convert into a fresh
 * destination. Numbers and dates become text in C-locale form, text is parsed into numbers,
 * booleans and dates, and numeric targets are range-checked with halves rounded to even. Null,
 * error, by-reference, in-place and failing conversions get their own cases. The last test checks
 * that _variant_t's conversion operators follow the same rules and throw _com_error on failure.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/com/com_error.h"
#include "platform/com/variant_change.h"
#include "platform/com/variant_t.h"
#include "platform/win32/unicode.h"

namespace {

// A failed conversion returns a marker text, so it shows up as a text mismatch, and the length
// comes from SysStringLen rather than a terminator.
std::u16string AsText(const _variant_t& v, USHORT flags = 0)
{
    _variant_t out;
    const HRESULT hr = VariantChangeType(&out, &v, flags, VT_BSTR);
    if (FAILED(hr))
        return u"<failed>";
    return std::u16string(out.bstrVal, SysStringLen(out.bstrVal));
}

HRESULT Change(const _variant_t& v, VARTYPE type, _variant_t& out) { return VariantChangeType(&out, &v, 0, type); }

} // namespace

TEST(VariantChangeType, NumbersBecomeTextInTheCLocale)
{
    // Large and small doubles switch to E notation with a signed exponent of at least two digits,
    // and the value is cut to 15 significant digits, as in 1.23456789012346E+17. Currency is
    // scaled by 10000, so 12345 prints 1.2345. True prints -1 because the boolean true value is
    // -1.
    const struct {
        _variant_t value;
        const char16_t* text;
    } cases[] = {
        {_variant_t(42L), u"42"},
        {_variant_t(-7LL), u"-7"},
        {_variant_t(4000000000UL), u"4000000000"},
        {_variant_t(1.5), u"1.5"},
        {_variant_t(0.1), u"0.1"},
        {_variant_t(-2.25), u"-2.25"},
        {_variant_t(1e20), u"1E+20"},
        {_variant_t(1e-5), u"1E-05"},
        {_variant_t(123456789012345678.0), u"1.23456789012346E+17"},
        {_variant_t(0.1f), u"0.1"},
        {_variant_t(CY{.int64 = 12345}), u"1.2345"},
        {_variant_t(CY{.int64 = -50000}), u"-5"},
        {_variant_t(CY{.int64 = 5}), u"0.0005"},
        {_variant_t(true), u"-1"},
        {_variant_t(false), u"0"},
        {_variant_t(), u""},
        {_variant_t(36526.0, VT_DATE), u"01/01/2000"},
        {_variant_t(36526.75, VT_DATE), u"01/01/2000 18:00:00"},
        {_variant_t(0.5, VT_DATE), u"12:00:00"},
        {_variant_t(-1.25, VT_DATE), u"12/29/1899 06:00:00"},
        {_variant_t(1.9999999999, VT_DATE), u"01/01/1900"},
        {_variant_t(-1.9999999999, VT_DATE), u"12/28/1899"},
    };
    // Dates count days from 12/30/1899: 36526 is 01/01/2000 and the fraction .75 is 18:00. A whole
    // day prints no time and day 0 prints no date. In -1.25 the whole part gives the day before
    // the base and the .25 gives 06:00. ±1.9999999999 round to a whole second, so they land on ±2
    // days.
    for (const auto& c : cases)
        EXPECT_EQ(AsText(c.value), c.text) << WideToUtf8(c.text);
    // VARIANT_ALPHABOOL prints the words instead of -1 and 0.
    EXPECT_EQ(AsText(_variant_t(true), VARIANT_ALPHABOOL), u"True");
    EXPECT_EQ(AsText(_variant_t(false), VARIANT_ALPHABOOL), u"False");
}

TEST(VariantChangeType, TextBecomesNumbersBooleansAndDates)
{
    // Surrounding spaces and a leading + are accepted, as is an exponent for an integer target.
    // Numbers too big for the target, or beyond a double as in 1e400, overflow. Empty text,
    // trailing letters, a comma decimal and "inf" do not parse. Boolean text is matched in any
    // case, any nonzero number is true, and impossible dates or a 24:00 hour are refused.
    const struct {
        const char16_t* text;
        VARTYPE type;
        HRESULT hr;
        double value; // as R8 of the result
    } cases[] = {
        {u"42", VT_I4, S_OK, 42},
        {u"  -17 ", VT_I2, S_OK, -17},
        {u"+3", VT_UI1, S_OK, 3},
        {u"2.5", VT_I4, S_OK, 2},   // halves round to even
        {u"3.5", VT_I4, S_OK, 4},
        {u"-2.5", VT_I4, S_OK, -2},
        {u"1e3", VT_I4, S_OK, 1000},
        {u"1.25", VT_R8, S_OK, 1.25},
        {u"256", VT_UI1, DISP_E_OVERFLOW, 0},
        {u"-1", VT_UI4, DISP_E_OVERFLOW, 0},
        {u"99999999999", VT_I4, DISP_E_OVERFLOW, 0},
        {u"1e400", VT_R8, DISP_E_OVERFLOW, 0},
        {u"", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"12abc", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"1,5", VT_R8, DISP_E_TYPEMISMATCH, 0},
        {u"inf", VT_R8, DISP_E_TYPEMISMATCH, 0},
        {u"true", VT_BOOL, S_OK, -1},
        {u"FALSE", VT_BOOL, S_OK, 0},
        {u"0", VT_BOOL, S_OK, 0},
        {u"2", VT_BOOL, S_OK, -1},
        {u"yes", VT_BOOL, DISP_E_TYPEMISMATCH, 0},
        {u"01/01/2000", VT_DATE, S_OK, 36526},
        {u"2000-01-01 18:00", VT_DATE, S_OK, 36526.75},
        {u"12/29/1899 06:00:00", VT_DATE, S_OK, -1.25},
        {u"06:00", VT_DATE, S_OK, 0.25},
        {u"02/30/2000", VT_DATE, DISP_E_TYPEMISMATCH, 0},
        {u"2000-01-01 24:00", VT_DATE, DISP_E_TYPEMISMATCH, 0},
        {u"1.2345", VT_CY, S_OK, 1.2345},
    };
    for (const auto& c : cases) {
        _variant_t out;
        EXPECT_EQ(Change(_variant_t(c.text), c.type, out), c.hr) << WideToUtf8(c.text);
        if (c.hr != S_OK) {
            // A failed conversion leaves the fresh destination VT_EMPTY.
            EXPECT_EQ(out.vt, VT_EMPTY) << WideToUtf8(c.text);
            continue;
        }
        EXPECT_EQ(out.vt, c.type);
        _variant_t real;
        // Each result is turned back into a double so every target type can be compared one way,
        // within 1e-9.
        ASSERT_EQ(Change(out, VT_R8, real), S_OK);
        EXPECT_NEAR(real.dblVal, c.value, 1e-9) << WideToUtf8(c.text);
    }
}

TEST(VariantChangeType, NumericRangesAndRounding)
{
    // Limits are exact, so 127 fits VT_I1 but 128 overflows. Doubles round halves to even: 1.5
    // gives 2, 2147483647.4 fits, and 2147483647.6 rounds past the VT_I4 maximum. Currency 25000
    // and 35000 are 2.5 and 3.5, giving 2 and 4. True is -1, which fits VT_I2 but not VT_UI1.
    // Empty gives 0, and 3 becomes 30000 in currency units.
    const struct {
        _variant_t value;
        VARTYPE type;
        HRESULT hr;
        long long expected;
    } cases[] = {
        {_variant_t(127L), VT_I1, S_OK, 127},
        {_variant_t(128L), VT_I1, DISP_E_OVERFLOW, 0},
        {_variant_t(-32768L), VT_I2, S_OK, -32768},
        {_variant_t(65535L), VT_UI2, S_OK, 65535},
        {_variant_t(-1L), VT_UI2, DISP_E_OVERFLOW, 0},
        {_variant_t(0.5), VT_I4, S_OK, 0},
        {_variant_t(1.5), VT_I4, S_OK, 2},
        {_variant_t(2147483647.4), VT_I4, S_OK, 2147483647},
        {_variant_t(2147483647.6), VT_I4, DISP_E_OVERFLOW, 0},
        {_variant_t(std::nan("")), VT_I4, DISP_E_OVERFLOW, 0},
        {_variant_t(CY{.int64 = 25000}), VT_I4, S_OK, 2},
        {_variant_t(CY{.int64 = 35000}), VT_I4, S_OK, 4},
        {_variant_t(true), VT_I2, S_OK, -1},
        {_variant_t(true), VT_UI1, DISP_E_OVERFLOW, 0},
        {_variant_t(), VT_I4, S_OK, 0},
        {_variant_t(9223372036854775807LL), VT_I8, S_OK, 9223372036854775807LL},
        {_variant_t(18446744073709551615ULL), VT_I8, DISP_E_OVERFLOW, 0},
        {_variant_t(3L), VT_CY, S_OK, 30000},
        {_variant_t(1e300), VT_CY, DISP_E_OVERFLOW, 0},
    };
    for (const auto& c : cases) {
        _variant_t out;
        EXPECT_EQ(Change(c.value, c.type, out), c.hr) << "to " << c.type << " from " << c.value.vt;
        if (c.hr != S_OK)
            continue;
        long long got = 0;
        switch (c.type) {
        // cVal is a plain char, so it is cast to signed char to keep negative values.
        case VT_I1: got = static_cast<signed char>(out.cVal); break;
        case VT_I2: got = out.iVal; break;
        case VT_UI1: got = out.bVal; break;
        case VT_UI2: got = out.uiVal; break;
        case VT_I4: got = out.lVal; break;
        case VT_I8: got = out.llVal; break;
        case VT_CY: got = out.cyVal.int64; break;
        }
        EXPECT_EQ(got, c.expected) << "to " << c.type;
    }
}

TEST(VariantChangeType, OtherKindsAndArguments)
{
    _variant_t out;
    _variant_t null;
    null.vt = VT_NULL;
    // VT_NULL converts only to VT_NULL and gives a type mismatch for a number.
    EXPECT_EQ(Change(null, VT_I4, out), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Change(null, VT_NULL, out), S_OK);
    EXPECT_EQ(Change(_variant_t(5L, VT_ERROR), VT_I4, out), DISP_E_TYPEMISMATCH);
    // VT_VARIANT and by-reference targets are refused as bad types before any value is read.
    EXPECT_EQ(Change(_variant_t(5L), VT_VARIANT, out), DISP_E_BADVARTYPE);
    EXPECT_EQ(Change(_variant_t(5L), VT_I4 | VT_BYREF, out), DISP_E_BADVARTYPE);
    // 1e10 days lies outside the date range, so it overflows.
    EXPECT_EQ(Change(_variant_t(1e10, VT_R8), VT_DATE, out), DISP_E_OVERFLOW);

    // By reference, and in place.
    LONG target = 12;
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.byref = &target;
    // The source is read through its pointer, so the text is that of target.
    EXPECT_EQ(VariantChangeType(&out, &byRef, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(out.bstrVal), u"12");
    _variant_t inPlace(u"77");
    // With source and destination the same variant, the string is replaced by the parsed VT_I4.
    EXPECT_EQ(VariantChangeType(&inPlace, &inPlace, 0, VT_I4), S_OK);
    EXPECT_EQ(inPlace.vt, VT_I4);
    EXPECT_EQ(inPlace.lVal, 77);
    // A failed conversion leaves the target as it was.
    _variant_t kept(3L);
    EXPECT_EQ(VariantChangeType(&kept, &null, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(kept.lVal, 3);
}

TEST(VariantT, ConvertsAndRaises)
{
    EXPECT_EQ(static_cast<long>(_variant_t(u"15")), 15);
    EXPECT_DOUBLE_EQ(static_cast<double>(_variant_t(3L)), 3.0);
    EXPECT_TRUE(static_cast<bool>(_variant_t(u"True")));
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(static_cast<_bstr_t>(_variant_t(2.5)))), u"2.5");
    EXPECT_EQ(static_cast<BYTE>(_variant_t(200L)), 200);
    try {
        (void)static_cast<BYTE>(_variant_t(300L));
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), DISP_E_OVERFLOW);
    }
    _variant_t a(u"x"), b(a);
    EXPECT_TRUE(a == b);
    // Copies are deep, so each variant owns a separate BSTR with equal text.
    EXPECT_NE(a.bstrVal, b.bstrVal);
    b.ChangeType(VT_BSTR);
    _variant_t number(7L);
    number.ChangeType(VT_BSTR);
    EXPECT_EQ(number.vt, VT_BSTR);
    // Detach hands over the raw VARIANT and leaves number empty, so the caller must clear it.
    VARIANT detached = number.Detach();
    EXPECT_EQ(number.vt, VT_EMPTY);
    VariantClear(&detached);
}
