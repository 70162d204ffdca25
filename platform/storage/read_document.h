// A compound file open for reading: the file and the lock that every
// storage and stream read from it share. libgsf objects of one file share
// unguarded state, so each call into them, their creation and their release
// happens under the lock.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <gsf/gsf-infile.h>
#include <gsf/gsf-input.h>

#include "platform/storage/element_info.h"
#include "platform/storage/file_source.h"
#include "platform/storage/gsf_ref.h"
#include "platform/storage/storage.h"

namespace storage {

struct ReadDocument {
    std::mutex mutex;
    std::shared_ptr<FileSource> source;
    // Set when the root storage is released: the file is closed and what
    // remains open of it answers STG_E_REVERTED.
    bool reverted = false;
};

// Opens the file for reading with the share bits of mode and hands out its
// root storage.
HRESULT OpenReadDocument(const std::u16string& path, DWORD mode, IStorage** result);

// What libgsf knows of an element (call under the document's lock).
ElementInfo DescribeElement(GsfInput* element, std::u16string name);

// The element at an index of a storage, or null when libgsf cannot make it
// (call under the document's lock).
GsfRef<GsfInput> ChildAt(GsfInfile* storage, int index);

} // namespace storage
