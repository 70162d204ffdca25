/*
 * Holds the element tree of a compound file being written, together with the operations that
 * search, prune, measure and copy it. Each walk keeps an explicit stack of pending nodes instead
 * of recursing, so a deep tree does not grow the call stack.
 */
#include "platform/storage/write_tree.h"

#include <algorithm>
#include <utility>

#include "platform/storage/element_name.h"

namespace storage {

std::shared_ptr<WriteNode> WriteNode::Find(std::u16string_view elementName) const
{
    // This is a linear scan in child order; the first child that SameElementName matches is
    // returned.
    for (const auto& child : children)
        if (SameElementName(child->name, elementName))
            return child;
    return nullptr;
}

void WriteNode::Remove(const std::shared_ptr<WriteNode>& child)
{
    // Every pointer to child is dropped from this storage's list before its subtree is marked.
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
    std::vector<WriteNode*> pending{child.get()};
    while (!pending.empty()) {
        WriteNode* node = pending.back();
        pending.pop_back();
        node->removed = true;
        // The removed subtree keeps its own children, so every node in it gets the flag that open
        // objects check.
        for (const auto& inner : node->children)
            pending.push_back(inner.get());
    }
}

bool WriteNode::Contains(const WriteNode* node) const
{
    // The start node itself is tested first, so a node contains itself.
    std::vector<const WriteNode*> pending{this};
    while (!pending.empty()) {
        const WriteNode* current = pending.back();
        pending.pop_back();
        if (current == node)
            return true;
        for (const auto& inner : current->children)
            pending.push_back(inner.get());
    }
    return false;
}

size_t WriteNode::Height() const
{
    size_t height = 0;
    std::vector<std::pair<const WriteNode*, size_t>> pending{{this, 0}};
    while (!pending.empty()) {
        auto [node, level] = pending.back();
        pending.pop_back();
        for (const auto& inner : node->children) {
            // Streams add no level, so a storage holding one storage that holds only streams has
            // height 1.
            if (inner->storage) {
                height = std::max(height, level + 1);
                pending.emplace_back(inner.get(), level + 1);
            }
        }
    }
    return height;
}

std::shared_ptr<WriteNode> WriteNode::DeepCopy() const
{
    auto copy = std::make_shared<WriteNode>();
    std::vector<std::pair<const WriteNode*, WriteNode*>> pending{{this, copy.get()}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        // Everything except the removed flag is copied, so the copy starts live even when the
        // source was removed.
        to->name = from->name;
        to->storage = from->storage;
        to->clsid = from->clsid;
        to->data = from->data;
        for (const auto& inner : from->children) {
            to->children.push_back(std::make_shared<WriteNode>());
            // Each new child is paired with its source and filled in when it is popped.
            pending.emplace_back(inner.get(), to->children.back().get());
        }
    }
    return copy;
}

} // namespace storage
