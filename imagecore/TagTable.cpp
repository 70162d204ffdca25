/*
 * Keeps an element's tags in a map keyed by name, each holding its own _variant_t. Set turns a
 * by-reference variant into the value it refers to before storing it. IntegerOr and TextOf convert
 * into a separate variant on every call, so the stored value and its type stay as they were.
 */
#include "imagecore/TagTable.h"

#include "platform/com/com_error.h"
#include "platform/com/variant_change.h"

namespace imagecore {

void TagTable::Set(const std::u16string& name, const VARIANT& value)
{
    _variant_t copy;
    if (value.vt & VT_BYREF) {
        // Converting to the same type with VT_BYREF cleared copies the referenced value, not the
        // pointer.
        const HRESULT hr = VariantChangeType(&copy, &value, 0, static_cast<VARTYPE>(value.vt & ~VT_BYREF));
        if (FAILED(hr))
            _com_issue_error(hr);
    } else {
        copy = value;
    }
    // The map is touched only after the copy has succeeded, so a failed conversion throws with the
    // table unchanged.
    tags_.insert_or_assign(name, std::move(copy));
}

_variant_t TagTable::Get(const std::u16string& name) const
{
    const auto found = tags_.find(name);
    return found == tags_.end() ? _variant_t() : found->second;
}

std::vector<std::u16string> TagTable::Names() const
{
    std::vector<std::u16string> names;
    names.reserve(tags_.size());
    for (const auto& entry : tags_)
        names.push_back(entry.first);
    return names;
}

long TagTable::IntegerOr(const std::u16string& name, long fallback) const
{
    const auto found = tags_.find(name);
    if (found == tags_.end())
        return fallback;
    _variant_t number;
    // A failed conversion, such as text that is not a number, gives the fallback.
    if (FAILED(VariantChangeType(&number, &found->second, 0, VT_I4)))
        return fallback;
    return number.lVal;
}

std::u16string TagTable::TextOf(const std::u16string& name) const
{
    const auto found = tags_.find(name);
    if (found == tags_.end())
        return {};
    _variant_t text;
    // A null BSTR after a successful conversion is treated as no text.
    if (FAILED(VariantChangeType(&text, &found->second, 0, VT_BSTR)) || !text.bstrVal)
        return {};
    return std::u16string(text.bstrVal);
}

} // namespace imagecore
