// The contents of a compound file being written, kept in memory until the
// file is written whole. Guarded by the lock of the document it belongs to.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/guid.h"

namespace storage {

struct WriteNode {
    std::u16string name;
    bool storage = false;
    CLSID clsid{};
    std::vector<std::shared_ptr<WriteNode>> children; // a storage's elements
    std::vector<BYTE> data;                           // a stream's bytes
    bool removed = false; // destroyed or replaced: open objects are reverted

    // The element of that name, whatever its case; null when there is none.
    std::shared_ptr<WriteNode> Find(std::u16string_view elementName) const;
    // Takes an element out and marks it, and all inside it, removed.
    void Remove(const std::shared_ptr<WriteNode>& child);
    // True when node is this one or lies somewhere inside it.
    bool Contains(const WriteNode* node) const;
    // The storage levels below this one (0 for a stream or an empty storage).
    size_t Height() const;
    // A copy of this element and everything inside it.
    std::shared_ptr<WriteNode> DeepCopy() const;
};

} // namespace storage
