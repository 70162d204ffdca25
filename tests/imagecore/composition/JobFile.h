// Job files for the tests: a compound file with the storages "@Images"
// (page images written by the runtime's page writer) and "@Bitmaps"
// (bitmap objects saved under their ids), opened again as the station
// opens them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CompositionFixture.h"
#include "platform/storage/storage.h"

struct JobBitmap {
    std::u16string id;
    ComPtr<IBitmap> bitmap;
};

// Writes a job file of one page image and the bitmaps; false on failure.
HRESULT WriteJob(const std::u16string& path, ImageCoreSavePageImageFunction save, const char16_t* pageName,
                 IUnknown* page, const std::vector<JobBitmap>& bitmaps);
// Writes a job file whose page image stream holds exactly the bytes given.
HRESULT WriteRawJob(const std::u16string& path, const char16_t* pageName, const std::vector<BYTE>& bytes);

// A job file opened for reading, with its two storages.
struct OpenedJob {
    ComPtr<IStorage> root;
    ComPtr<IStorage> images;
    ComPtr<IStorage> bitmaps; // null when the job has none
};
OpenedJob OpenJob(const std::u16string& path);

// The bytes of a stream of a storage.
std::vector<BYTE> StreamBytes(IStorage* storage, const char16_t* name);
