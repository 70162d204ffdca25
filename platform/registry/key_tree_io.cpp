/*
 * Reads and writes whole key trees in one step of a hive. Each function resolves the handle to a
 * Location, checks its rights and splits subKey into a path from the hive root. It then does all
 * tree work inside one Read or Modify callback, so a reader copies the subtree as it stood at one
 * time and a writer places the whole tree in a single Modify.
 */
#include "platform/registry/key_tree_io.h"

#include "platform/registry/key_location.h"

namespace registry {

LSTATUS ReadKeyTree(HKEY key, LPCWSTR subKey, Key& tree)
{
    Location base;
    if (const LONG status = Resolve(key, base); status != ERROR_SUCCESS)
        return status;
    // Both rights are needed, since the copy carries values and subkeys alike.
    if ((base.rights & (KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS)) != (KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS))
        return ERROR_ACCESS_DENIED;
    KeyPath path;
    if (const LONG status = SplitSubkey(subKey, base.path, path); status != ERROR_SUCCESS)
        return status;
    return base.hive->Read([&](const Key& root) -> LONG {
        LONG status = ERROR_SUCCESS;
        if (!Locate(root, base, ERROR_FILE_NOT_FOUND, status))
            return status;
        const Key* found = FindKey(root, path);
        if (!found)
            return ERROR_FILE_NOT_FOUND;
        // The clone is made inside the Read callback, before it returns, so no later change to the
        // hive reaches the copy.
        tree = found->Clone(found->Name());
        return ERROR_SUCCESS;
    });
}

LSTATUS WriteKeyTree(HKEY key, LPCWSTR subKey, const Key& tree, TreeWrite mode)
{
    Location base;
    if (const LONG status = Resolve(key, base); status != ERROR_SUCCESS)
        return status;
    if ((base.rights & (KEY_CREATE_SUB_KEY | KEY_SET_VALUE)) != (KEY_CREATE_SUB_KEY | KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    KeyPath path;
    if (const LONG status = SplitSubkey(subKey, base.path, path); status != ERROR_SUCCESS)
        return status;
    // Equal lengths mean subKey added no name, which would replace the base key itself. The depth
    // left for the tree is kMaxKeyDepth less the depth at which it is placed.
    if (path.size() == base.path.size() || !IsValidTree(tree, kMaxKeyDepth - path.size()))
        return ERROR_INVALID_PARAMETER;
    return base.hive->Modify([&](Key& root, bool& changed) -> LONG {
        LONG status = ERROR_SUCCESS;
        if (!Locate(root, base, ERROR_SUCCESS, status) && status != ERROR_SUCCESS)
            return status;
        Key* parent = &root;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            bool created;
            parent = &parent->CreateSubkey(path[i], created);
        }
        if (parent->FindSubkey(path.back())) {
            if (mode == TreeWrite::CreateNew)
                return ERROR_ALREADY_EXISTS;
            parent->RemoveSubkey(path.back());
        }
        bool created;
        Key& placed = parent->CreateSubkey(path.back(), created);
        // Move-assigning the clone replaces everything in the placed key; its name is taken from
        // placed, so the tree's own name never reaches the hive.
        placed = tree.Clone(placed.Name());
        changed = true;
        return ERROR_SUCCESS;
    });
}

} // namespace registry
