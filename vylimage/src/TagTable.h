// The named tags of an image: each name holds its own copy of a value.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/com/variant_t.h"

namespace vylimage {

class CTagTable {
public:
    using Entries = std::map<std::u16string, _variant_t>;

    // Stores a copy (copying raises _com_error; the table is then unchanged).
    void Set(const std::u16string& name, const VARIANT& value) { tags_.insert_or_assign(name, _variant_t(value)); }
    // A copy of the value, VT_EMPTY for an absent name.
    _variant_t Get(const std::u16string& name) const;
    bool Has(const std::u16string& name) const { return tags_.count(name) != 0; }
    void Remove(const std::u16string& name) { tags_.erase(name); }
    void Clear() { tags_.clear(); }
    size_t Count() const { return tags_.size(); }
    // The names, in the table's order (the order it is saved in).
    std::vector<std::u16string> Names() const;
    const Entries& All() const { return tags_; }

private:
    Entries tags_;
};

} // namespace vylimage
