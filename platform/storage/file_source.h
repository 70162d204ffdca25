// The file behind a compound file being read, and libgsf's view of it.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <gsf/gsf-input.h>

#include "platform/storage/gsf_ref.h"
#include "platform/win32/hresult.h"

namespace storage {

// A file opened for reading with a share mode, read by position. Reads
// after Close fail, so the file is let go at once even while libgsf objects
// that read through it live on.
class FileSource {
public:
    // Opens the file (OPEN_EXISTING) with the CreateFileW share mode given.
    static HRESULT Open(const std::u16string& path, DWORD shareMode, std::shared_ptr<FileSource>& result);

    FileSource(HANDLE handle, int fd, ULONGLONG size);
    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // The size when the file was opened.
    ULONGLONG Size() const { return size_; }
    // Reads exactly count bytes at offset; false when they are not there,
    // the read fails or the file was closed.
    bool ReadAt(ULONGLONG offset, void* buffer, size_t count);
    void Close();

private:
    std::mutex mutex_;
    HANDLE handle_;
    int fd_;
    const ULONGLONG size_;
};

// A libgsf input over the whole file; copies made by libgsf share it.
GsfRef<GsfInput> CreateSourceInput(std::shared_ptr<FileSource> source);

} // namespace storage
