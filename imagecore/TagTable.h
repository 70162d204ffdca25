// The named tags of an element: each name holds its own copy of a value.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/com/variant_t.h"

namespace imagecore {

class TagTable {
public:
    // Stores a copy of the value (a value given by reference is stored as
    // the value it refers to). Throws _com_error when it cannot be copied;
    // the table is then unchanged.
    void Set(const std::u16string& name, const VARIANT& value);
    // A copy of the value, VT_EMPTY for an absent name.
    _variant_t Get(const std::u16string& name) const;
    bool Has(const std::u16string& name) const { return tags_.count(name) != 0; }
    void Remove(const std::u16string& name) { tags_.erase(name); }
    void Clear() { tags_.clear(); }
    std::vector<std::u16string> Names() const;
    const std::map<std::u16string, _variant_t>& Entries() const { return tags_; }
    // The value as an integer; `fallback` when absent or not a number.
    long IntegerOr(const std::u16string& name, long fallback) const;
    // The value as text; empty when absent or without a text form.
    std::u16string TextOf(const std::u16string& name) const;

private:
    std::map<std::u16string, _variant_t> tags_;
};

} // namespace imagecore
