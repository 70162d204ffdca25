// A compound file being written: its tree in memory, the lock every storage
// and stream of it takes, and the writing of the file.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/storage/storage.h"
#include "platform/storage/write_tree.h"

namespace storage {

class WriteDocument {
public:
    WriteDocument(std::u16string path, bool replaceExisting);

    std::mutex mutex;

    // The members below are used under the lock.
    WriteNode& Root() { return *root_; }
    std::shared_ptr<WriteNode> RootNode() const { return root_; }
    const std::u16string& Path() const { return path_; }
    // Set once the root storage is released: what remains open answers
    // STG_E_REVERTED.
    bool Closed() const { return closed_; }
    // Notes a change still to be written.
    void Touch() { dirty_ = true; }
    // Writes the file when it has changed since it was last written.
    HRESULT Write();
    // The root's final release: writes what is unwritten, then closes.
    void Close();

private:
    const std::u16string path_;
    bool replaceExisting_;
    std::shared_ptr<WriteNode> root_;
    bool dirty_ = true; // a new file is written even when left empty
    bool closed_ = false;
};

// Starts a new compound file at path (the mode checked by the caller) and
// hands out its root storage.
HRESULT CreateWriteDocument(const std::u16string& path, DWORD mode, IStorage** result);

} // namespace storage
