// Whole key trees read and written at one moment: a reader gets a copy of a
// key with everything below it as it stood at one time, and a writer puts a
// whole tree in place with one write of the hive, so that no reader in any
// process sees it half-written.
#pragma once

#include "platform/registry/key_tree.h"
#include "platform/registry/registry.h"

namespace registry {

// A copy of the key subKey below key (key itself for a null or empty
// subKey) with everything below it; its name is the key's own.
// ERROR_FILE_NOT_FOUND when it does not exist. Needs the query and
// enumerate rights on key.
LSTATUS ReadKeyTree(HKEY key, LPCWSTR subKey, Key& tree);

enum class TreeWrite {
    Replace,   // whatever stood at the key's place goes
    CreateNew, // ERROR_ALREADY_EXISTS, and nothing written, when the key exists
};

// Puts tree (its own name is not used) at subKey below key, creating the
// keys on the way. ERROR_INVALID_PARAMETER, with nothing written, for an
// empty subKey or a tree with invalid names or too deep. Needs the create
// and set rights on key.
LSTATUS WriteKeyTree(HKEY key, LPCWSTR subKey, const Key& tree, TreeWrite mode);

} // namespace registry
