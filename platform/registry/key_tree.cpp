/*
 * Holds a hive's keys in memory. Each Key owns its subkeys through unique_ptr entries of a map and
 * keeps its values in a vector in the order they were first set, with value names matched without
 * regard to case. Free functions walk a path from a root and check a name, or a whole tree,
 * against the name, depth and value-name limits.
 */
#include "platform/registry/key_tree.h"

#include <algorithm>

#include "platform/win32/unicode.h"

namespace registry {

bool NoCaseLess::operator()(const std::u16string& a, const std::u16string& b) const { return CompareNoCase(a, b) < 0; }

Key* Key::FindSubkey(const std::u16string& name) const
{
    auto it = subkeys_.find(name);
    return it == subkeys_.end() ? nullptr : it->second.get();
}

Key& Key::CreateSubkey(const std::u16string& name, bool& created)
{
    auto it = subkeys_.find(name);
    created = it == subkeys_.end();
    // An existing subkey and its contents are kept as they are; created reports which case
    // occurred.
    if (created)
        it = subkeys_.emplace(name, std::make_unique<Key>(name)).first;
    return *it->second;
}

// Erasing the entry destroys the whole subtree below it.
bool Key::RemoveSubkey(const std::u16string& name) { return subkeys_.erase(name) != 0; }

const Value* Key::FindValue(std::u16string_view name) const
{
    // A linear search, so lookups cost grows with the number of values in the key.
    auto it = std::find_if(values_.begin(), values_.end(), [name](const Value& v) { return EqualsNoCase(v.name, name); });
    return it == values_.end() ? nullptr : &*it;
}

void Key::SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data)
{
    auto it = std::find_if(values_.begin(), values_.end(), [name](const Value& v) { return EqualsNoCase(v.name, name); });
    // A new value is appended, keeping insertion order for the writer; an existing one keeps its
    // position and its stored name's case, so setting "PERIOD" over "Period" still writes
    // "Period".
    if (it == values_.end()) {
        values_.push_back(Value{std::u16string(name), type, std::move(data)});
        return;
    }
    it->type = type;
    it->data = std::move(data);
}

bool Key::RemoveValue(std::u16string_view name)
{
    auto it = std::find_if(values_.begin(), values_.end(), [name](const Value& v) { return EqualsNoCase(v.name, name); });
    if (it == values_.end())
        return false;
    values_.erase(it);
    return true;
}

void Key::Clear()
{
    values_.clear();
    subkeys_.clear();
}

// A deep copy: values are copied and each subkey is cloned recursively under its own name, so only
// the top key takes the new name.
Key Key::Clone(std::u16string name) const
{
    Key copy(std::move(name));
    copy.values_ = values_;
    for (const auto& [subName, subkey] : subkeys_)
        copy.subkeys_.emplace(subName, std::make_unique<Key>(subkey->Clone(subkey->Name())));
    return copy;
}

Key* FindKey(Key& root, const KeyPath& path)
{
    Key* key = &root;
    // An empty path gives the root itself.
    for (const auto& name : path) {
        key = key->FindSubkey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

const Key* FindKey(const Key& root, const KeyPath& path)
{
    const Key* key = &root;
    for (const auto& name : path) {
        key = key->FindSubkey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

bool IsValidKeyName(std::u16string_view name)
{
    // A backslash separates path parts, so it can never appear inside a name.
    return !name.empty() && name.size() <= kMaxKeyNameLength && name.find(u'\\') == std::u16string_view::npos;
}

// maxDepth counts the levels allowed below this key. With 1, root→a passes but root→a→b fails,
// because a has subkeys at depth 0. Subkey names are checked through their map keys.
bool IsValidTree(const Key& key, size_t maxDepth)
{
    for (const Value& value : key.Values())
        if (value.name.size() > kMaxValueNameLength)
            return false;
    if (key.Subkeys().empty())
        return true;
    if (maxDepth == 0)
        return false;
    for (const auto& [name, subkey] : key.Subkeys())
        if (!IsValidKeyName(name) || !IsValidTree(*subkey, maxDepth - 1))
            return false;
    return true;
}

} // namespace registry
