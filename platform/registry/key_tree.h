// The keys and values of one hive in memory. Key and value names compare
// without regard to case; subkeys enumerate in that order, values in the
// order they were first set.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

namespace registry {

// Limits of the original registry, kept so that a hive stays portable and
// so that a hive file cannot make us build arbitrarily deep trees.
inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;
inline constexpr size_t kMaxKeyDepth = 512;

struct NoCaseLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const;
};

struct Value {
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

class Key {
public:
    Key() = default;
    explicit Key(std::u16string name) : name_(std::move(name)) {}
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    Key(Key&&) = default;
    Key& operator=(Key&&) = default;

    const std::u16string& Name() const { return name_; }

    Key* FindSubkey(const std::u16string& name) const;
    // The existing subkey of that name, or a new one; created tells which.
    Key& CreateSubkey(const std::u16string& name, bool& created);
    // Removes the subkey and everything below it; false when absent.
    bool RemoveSubkey(const std::u16string& name);
    const std::map<std::u16string, std::unique_ptr<Key>, NoCaseLess>& Subkeys() const { return subkeys_; }

    const Value* FindValue(std::u16string_view name) const;
    // Replaces the data of a value, or appends a new value.
    void SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::u16string_view name);
    const std::vector<Value>& Values() const { return values_; }

    void Clear();

    // A deep copy carrying the given name.
    Key Clone(std::u16string name) const;

private:
    std::u16string name_;
    std::vector<Value> values_;
    std::map<std::u16string, std::unique_ptr<Key>, NoCaseLess> subkeys_;
};

using KeyPath = std::vector<std::u16string>;

// The key at path below root, or null.
Key* FindKey(Key& root, const KeyPath& path);
const Key* FindKey(const Key& root, const KeyPath& path);

// True when the name may be a key name: not empty, at most
// kMaxKeyNameLength characters, no backslash.
bool IsValidKeyName(std::u16string_view name);

// True when every key name below key is valid, every value name at most
// kMaxValueNameLength characters, and the tree no deeper than maxDepth
// levels below key.
bool IsValidTree(const Key& key, size_t maxDepth);

} // namespace registry
