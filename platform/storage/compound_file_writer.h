// Writes a tree of storages and streams as a compound file through libgsf.
#pragma once

#include <string>

#include "platform/storage/write_tree.h"
#include "platform/win32/hresult.h"

namespace storage {

// Writes the file under a temporary name in the folder of path, flushes it
// to the disk, then renames it to path: replacing an existing file only when
// replace is set, else failing with STG_E_FILEALREADYEXISTS. When any step
// fails the temporary file is removed and path is left as it was.
HRESULT WriteCompoundFile(const std::u16string& path, const WriteNode& root, bool replace);

} // namespace storage
