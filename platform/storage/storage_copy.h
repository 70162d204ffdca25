// Copies between storages through their interfaces, so any pair of storage
// kinds can be copied; used by CopyTo and MoveElementTo.
#pragma once

#include "platform/storage/storage.h"

namespace storage {

// Copies the class id and the elements of source into target: streams
// replace streams of the same name, storages are merged into storages of the
// same name. Elements named in excludeNames, and streams or storages when
// IID_IStream or IID_IStorage is among excludeIids, stay behind.
HRESULT CopyStorageContents(IStorage* source, IStorage* target, DWORD excludeCount, const IID* excludeIids,
                            SNB excludeNames);

// Copies one element of source into target under newName, replacing any
// element of that name there.
HRESULT CopyElement(IStorage* source, LPCOLESTR name, IStorage* target, LPCOLESTR newName);

} // namespace storage
