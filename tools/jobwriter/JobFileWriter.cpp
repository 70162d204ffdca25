/*
 * Writes a job as a compound file. It creates the docfile, writes "@Header" as one stream, saves
 * each page image into "@Images" through the runtime's page-image writer and each bitmap's
 * persisted form as a stream of "@Bitmaps", then commits. A step that fails stops the rest, and
 * the root is released and the file deleted. LoadBitmapObject and SaveBitmapStream create a
 * runtime bitmap object from an image file and store it by name.
 */
#include "tools/jobwriter/JobFileWriter.h"

#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/bstr_t.h"
#include "platform/com/ole_run.h"
#include "platform/com/persist.h"
#include "platform/storage/storage.h"
#include "platform/win32/file.h"
#include "tools/jobwriter/ImageRuntime.h"

namespace jobwriter {
namespace {

// STGM_CREATE replaces an existing file, stream or storage of the same name; compound-file streams
// and substorages must be opened exclusively.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE;

HRESULT WriteHeader(IStorage* root, const std::vector<BYTE>& header)
{
    ComPtr<IStream> stream;
    HRESULT hr = root->CreateStream(u"@Header", kCreateMode, 0, 0, &stream);
    ULONG written = 0;
    if (SUCCEEDED(hr))
        hr = stream->Write(header.data(), static_cast<ULONG>(header.size()), &written);
    // A short write counts as a failure, even though Write reported success.
    if (SUCCEEDED(hr) && written != header.size())
        hr = STG_E_WRITEFAULT;
    return hr;
}

HRESULT WriteImages(IStorage* root, const std::vector<NamedPageImage>& images, const ImageRuntime* runtime)
{
    ComPtr<IStorage> storage;
    HRESULT hr = root->CreateStorage(u"@Images", kCreateMode, 0, 0, &storage);
    for (size_t i = 0; SUCCEEDED(hr) && i < images.size(); ++i)
        hr = runtime ? runtime->SavePageImage(storage, images[i].name.c_str(), images[i].image.Get()) : E_INVALIDARG;
    return hr;
}

HRESULT WriteBitmaps(IStorage* root, const std::vector<NamedBitmap>& bitmaps)
{
    ComPtr<IStorage> storage;
    HRESULT hr = root->CreateStorage(u"@Bitmaps", kCreateMode, 0, 0, &storage);
    for (size_t i = 0; SUCCEEDED(hr) && i < bitmaps.size(); ++i)
        hr = SaveBitmapStream(storage, bitmaps[i].id.c_str(), bitmaps[i].bitmap.Get());
    return hr;
}

} // namespace

HRESULT WriteJobFile(const std::u16string& path, const JobFileContent& content, const ImageRuntime* runtime)
{
    ComPtr<IStorage> root;
    HRESULT hr = StgCreateDocfile(path.c_str(), kCreateMode, 0, &root);
    if (FAILED(hr))
        return hr;
    if (content.header)
        hr = WriteHeader(root, *content.header);
    if (SUCCEEDED(hr) && content.images)
        hr = WriteImages(root, *content.images, runtime);
    if (SUCCEEDED(hr) && content.bitmaps)
        hr = WriteBitmaps(root, *content.bitmaps);
    if (SUCCEEDED(hr))
        hr = root->Commit(0);
    if (FAILED(hr)) {
        // The storage writes what it holds when it is let go: what a
        // failed step left is removed again.
        root.Reset();
        DeleteFileW(path.c_str());
    }
    return hr;
}

HRESULT LoadBitmapObject(const std::u16string& path, ComPtr<IBitmap>& bitmap)
{
    bitmap.Reset();
    ComPtr<IUnknown> unknown;
    // The object is created and run before IBitmap is asked for, so it can load a file.
    HRESULT hr = CoCreateInstance(oztImage::CLSID_BitmapObject, nullptr, CLSCTX_ALL, IID_IUnknown, unknown.AsVoid());
    if (SUCCEEDED(hr))
        hr = OleRun(unknown.Get());
    ComPtr<IBitmap> loaded;
    if (SUCCEEDED(hr))
        hr = unknown.QueryInterface(loaded);
    if (FAILED(hr))
        return hr;
    const _bstr_t widePath(path.c_str());
    hr = loaded->LoadFile(widePath.GetBSTR(), 24);
    // A success code other than S_OK, such as S_FALSE, is also a failure; `bitmap` then stays
    // empty.
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    bitmap = loaded;
    return S_OK;
}

HRESULT SaveBitmapStream(IStorage* storage, const WCHAR* name, IBitmap* bitmap)
{
    if (!storage || !name || !bitmap)
        return E_POINTER;
    ComPtr<IPersistStream> persist;
    // The stream is created only once the bitmap proves it can persist itself, so a failed query
    // leaves no empty stream.
    HRESULT hr = bitmap->QueryInterface(IID_IPersistStream, persist.AsVoid());
    ComPtr<IStream> stream;
    if (SUCCEEDED(hr))
        hr = storage->CreateStream(name, kCreateMode, 0, 0, &stream);
    if (SUCCEEDED(hr))
        hr = persist->Save(stream, FALSE);
    return hr;
}

} // namespace jobwriter
