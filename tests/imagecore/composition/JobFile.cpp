/*
 * Writes and reads the tests' compound job files. The writers create the root docfile and its
 * "@Images" storage and put the page image there. They add "@Bitmaps" only when there are bitmaps,
 * and commit the root only when every earlier step succeeded. The reader opens the same storages
 * read-only, and StreamBytes copies whole streams into memory.
 */
#include "JobFile.h"

#include "platform/com/persist.h"

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE;

HRESULT WriteBytes(IStorage* storage, const char16_t* name, const std::vector<BYTE>& bytes)
{
    ComPtr<IStream> stream;
    HRESULT hr = storage->CreateStream(name, kCreate, 0, 0, &stream);
    ULONG written = 0;
    // The stream is created even when there are no bytes, so an empty page image still exists as
    // an empty stream.
    if (SUCCEEDED(hr) && !bytes.empty())
        hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    return hr;
}

} // namespace

HRESULT WriteJob(const std::u16string& path, ImageCoreSavePageImageFunction save, const char16_t* pageName,
                 IUnknown* page, const std::vector<JobBitmap>& bitmaps)
{
    ComPtr<IStorage> root, images, stored;
    HRESULT hr = StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root);
    if (SUCCEEDED(hr))
        hr = root->CreateStorage(u"@Images", kCreate, 0, 0, &images);
    if (SUCCEEDED(hr))
        hr = save(images, pageName, page);
    if (SUCCEEDED(hr) && !bitmaps.empty())
        hr = root->CreateStorage(u"@Bitmaps", kCreate, 0, 0, &stored);
    // Once hr has failed, the loop skips every remaining bitmap. A bitmap without IPersistStream
    // stops the job with E_NOINTERFACE.
    for (const JobBitmap& b : bitmaps) {
        ComPtr<IStream> stream;
        if (SUCCEEDED(hr))
            hr = stored->CreateStream(b.id.c_str(), kCreate, 0, 0, &stream);
        ComQIPtr<IPersistStream> persist(b.bitmap);
        if (SUCCEEDED(hr))
            hr = persist ? persist->Save(stream, TRUE) : E_NOINTERFACE;
    }
    if (SUCCEEDED(hr))
        hr = root->Commit(STGC_DEFAULT);
    return hr;
}

HRESULT WriteRawJob(const std::u16string& path, const char16_t* pageName, const std::vector<BYTE>& bytes)
{
    ComPtr<IStorage> root, images;
    HRESULT hr = StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root);
    if (SUCCEEDED(hr))
        hr = root->CreateStorage(u"@Images", kCreate, 0, 0, &images);
    if (SUCCEEDED(hr))
        hr = WriteBytes(images, pageName, bytes);
    if (SUCCEEDED(hr))
        hr = root->Commit(STGC_DEFAULT);
    return hr;
}

OpenedJob OpenJob(const std::u16string& path)
{
    OpenedJob job;
    // A failed open is recorded as a test failure, but the caller still gets a job, with null
    // storages.
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &job.root), S_OK);
    if (!job.root)
        return job;
    EXPECT_EQ(job.root->OpenStorage(u"@Images", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &job.images),
              S_OK);
    // The result is not checked, because jobs without bitmaps have no "@Bitmaps" storage.
    job.root->OpenStorage(u"@Bitmaps", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &job.bitmaps);
    return job;
}

std::vector<BYTE> StreamBytes(IStorage* storage, const char16_t* name)
{
    std::vector<BYTE> bytes;
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
        return bytes;
    BYTE chunk[4096];
    ULONG got = 0;
    // Reads 4096-byte chunks until a read fails or returns no bytes. A missing stream gives an
    // empty vector.
    while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &got)) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return bytes;
}
