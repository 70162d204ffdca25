// The structured-storage entry points.
#include <cstring>

#include "platform/storage/access_mode.h"
#include "platform/storage/compound_file_check.h"
#include "platform/storage/file_source.h"
#include "platform/storage/read_document.h"
#include "platform/storage/storage.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/write_document.h"
#include "platform/win32/file.h"

using namespace storage;

HRESULT StgCreateDocfile(LPCOLESTR path, DWORD mode, DWORD reserved, IStorage** storage)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    if (!path || !*path)
        return STG_E_INVALIDNAME;
    if (reserved)
        return STG_E_INVALIDPARAMETER;
    try {
        const HRESULT hr = CheckCreateFileMode(mode);
        return FAILED(hr) ? hr : CreateWriteDocument(path, mode, storage);
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT StgOpenStorage(LPCOLESTR path, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                       IStorage** storage)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    if (!path || !*path)
        return STG_E_INVALIDNAME;
    if (priority || exclude || reserved)
        return STG_E_INVALIDPARAMETER;
    try {
        const HRESULT hr = CheckOpenFileMode(mode);
        return FAILED(hr) ? hr : OpenReadDocument(path, mode, storage);
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT StgIsStorageFile(LPCOLESTR path)
{
    if (!path || !*path)
        return STG_E_INVALIDNAME;
    try {
        std::shared_ptr<FileSource> file;
        const HRESULT hr = FileSource::Open(path, FILE_SHARE_READ | FILE_SHARE_WRITE, file);
        if (FAILED(hr))
            return hr;
        unsigned char signature[sizeof kCompoundFileSignature];
        const bool read = file->ReadAt(0, signature, sizeof signature);
        return read && std::memcmp(signature, kCompoundFileSignature, sizeof signature) == 0 ? S_OK : S_FALSE;
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT ReadClassStg(IStorage* storage, CLSID* clsid)
{
    if (!storage || !clsid)
        return E_INVALIDARG;
    STATSTG stat{};
    const HRESULT hr = storage->Stat(&stat, STATFLAG_NONAME);
    *clsid = SUCCEEDED(hr) ? stat.clsid : CLSID_NULL;
    return hr;
}

HRESULT WriteClassStg(IStorage* storage, REFCLSID clsid)
{
    if (!storage)
        return E_INVALIDARG;
    return storage->SetClass(clsid);
}
