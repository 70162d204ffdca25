#include "tazu/foundation/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale.h>
#include <memory>
#include <stdlib.h>
#include <string>

namespace {

bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

CString FromAscii(const char* first, const char* last)
{
    return CString(std::u16string(first, last));
}

// Fixed notation with the given decimals; to_chars never consults the locale.
CString Fixed(double value, int decimals)
{
    char buffer[400]; // the longest double in fixed notation has 309 digits before the point
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return FromAscii(buffer, result.ptr);
}

// An exact half at one decimal (x.x5) is a value whose quadruple is an odd
// integer: 0.25, 8.25, ... No other x.x5 has an exact binary form.
bool IsHalfAtOneDecimal(double value)
{
    const double quadruple = value * 4;
    return std::isfinite(quadruple) && quadruple == std::trunc(quadruple) && std::fmod(quadruple, 2) != 0;
}

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

} // namespace

CString FormatOneDecimal(double value)
{
    if (IsHalfAtOneDecimal(value)) {
        // Step off the tie toward the side the half should round to; the
        // correctly rounded conversion then does the rest.
        value = std::nextafter(value, value > 0 ? std::numeric_limits<double>::infinity()
                                                : -std::numeric_limits<double>::infinity());
    }
    return Fixed(value, 1);
}

CString FormatRounded(double value)
{
    // Adding 0.0 turns a negative zero into zero, so -0.2 gives "0", not "-0".
    return Fixed(std::round(value) + 0.0, 0);
}

float ToFloat(double value)
{
    constexpr double highest = std::numeric_limits<float>::max();
    if (value > highest)
        return std::numeric_limits<float>::infinity();
    if (value < -highest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

double ParseDecimal(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        number += static_cast<char>(text[i++]);
    bool digits = false;
    while (i < text.size() && IsDigit(text[i])) {
        number += static_cast<char>(text[i++]);
        digits = true;
    }
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            number += static_cast<char>(text[i++]);
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    // An exponent counts only when digits follow it: "2e" is 2.
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += static_cast<char>(text[j++]);
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                exponent += static_cast<char>(text[j++]);
            number += exponent;
        }
    }
    // strtod_l on text already checked to be decimal: no hexadecimal, no
    // "inf" or "nan", and out-of-range values become infinity or zero as atof
    // makes them.
    return strtod_l(number.c_str(), nullptr, CLocale());
}

int ParseInteger(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Accumulated as a negative number, whose range covers INT_MIN.
    constexpr long long lowest = std::numeric_limits<int>::min();
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 - (text[i] - u'0');
        if (value < lowest)
            value = lowest - 1; // saturated, and stays below the limit
    }
    if (negative)
        return value < lowest ? std::numeric_limits<int>::min() : static_cast<int>(value);
    return -value > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(-value);
}
