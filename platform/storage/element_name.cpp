/*
 * Validates element names and gives the case-insensitive rules used to compare and order them.
 */
#include "platform/storage/element_name.h"

#include "platform/storage/storage.h"
#include "platform/win32/unicode.h"

namespace storage {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The file keeps names as UTF-16 while libgsf passes them as UTF-8: an
// unpaired surrogate would not survive the trip.
bool WellFormed(std::u16string_view name)
{
    // "A" then a high surrogate then a low surrogate passes. A low surrogate first, or a high
    // surrogate at the end, fails.
    for (size_t i = 0; i < name.size(); ++i) {
        if (IsHighSurrogate(name[i])) {
            if (i + 1 == name.size() || !IsLowSurrogate(name[i + 1]))
                return false;
            ++i;
        } else if (IsLowSurrogate(name[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

HRESULT CheckElementName(const char16_t* name)
{
    if (!name)
        return STG_E_INVALIDPOINTER;
    const std::u16string_view text(name, WideLength(name));
    // An empty name fails too, as does one longer than kMaxElementNameLength.
    if (text.empty() || text.size() > kMaxElementNameLength || !WellFormed(text))
        return STG_E_INVALIDNAME;
    // These characters are refused in every position, as well as the malformed surrogates above.
    for (char16_t c : text)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!')
            return STG_E_INVALIDNAME;
    return S_OK;
}

bool SameElementName(std::u16string_view a, std::u16string_view b) { return EqualsNoCase(a, b); }

bool ElementNameLess(std::u16string_view a, std::u16string_view b)
{
    // Length decides first, so "zz" sorts before "aaa". Only names of equal length are compared by
    // their upper-case forms.
    if (a.size() != b.size())
        return a.size() < b.size();
    return ToUpper(a) < ToUpper(b);
}

} // namespace storage
