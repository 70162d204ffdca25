/*
 * Keeps an in-memory tree for a compound file being created and writes it out through
 * WriteCompoundFile. CreateWriteDocument checks the destination and returns the root WriteStorage.
 * Edits mark the document dirty through Touch. Write flushes the tree when the root commits, and
 * Close makes a last write when the root is released.
 */
#include "platform/storage/write_document.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/storage/compound_file_writer.h"
#include "platform/storage/write_storage.h"
#include "platform/win32/file.h"

namespace storage {

WriteDocument::WriteDocument(std::u16string path, bool replaceExisting)
    : path_(std::move(path)), replaceExisting_(replaceExisting), root_(std::make_shared<WriteNode>())
{
    // The root node is a storage so that elements can be added beneath it.
    root_->storage = true;
}

HRESULT WriteDocument::Write()
{
    if (!dirty_)
        return S_OK;
    const HRESULT hr = WriteCompoundFile(path_, *root_, replaceExisting_);
    // On failure dirty_ stays set, so a later Commit or the final Close tries again.
    if (SUCCEEDED(hr)) {
        dirty_ = false;
        replaceExisting_ = true; // from now on the file there is our own
    }
    return hr;
}

void WriteDocument::Close()
{
    if (closed_)
        return;
    Write(); // a release has no way to report a failure; Commit has
    closed_ = true;
}

HRESULT CreateWriteDocument(const std::u16string& path, DWORD mode, IStorage** result)
{
    const std::string native = win32::NativePath(path);
    struct stat st {};
    // An existing directory is always refused; an existing file is refused only without
    // STGM_CREATE.
    if (::stat(native.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return STG_E_ACCESSDENIED;
        if (!(mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
    }
    // A bare file name has an empty parent, so the current directory is checked instead. The file
    // itself is not touched until the first Write.
    std::filesystem::path folder = std::filesystem::path(native).parent_path();
    if (folder.empty())
        folder = ".";
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return STG_E_PATHNOTFOUND;

    // Whether an existing file may be replaced comes from STGM_CREATE. The root storage gets depth
    // 0 and isRoot, so its release closes the document.
    auto document = std::make_shared<WriteDocument>(path, (mode & STGM_CREATE) != 0);
    *result = new WriteStorage(document, document->RootNode(), mode, true, 0);
    return S_OK;
}

} // namespace storage
