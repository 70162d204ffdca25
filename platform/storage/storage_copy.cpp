/*
 * Copies storage trees between any two IStorage implementations using only interface calls.
 * CopyStorageContents enumerates the source and hands each element that is not excluded to
 * CopyStreamElement or CopyStorageElement. The latter calls back into CopyStorageContents for the
 * child pair, so a whole subtree is walked depth-first. CopyElement tries the name as a stream
 * first and falls back to a storage. Children are opened exclusively, read-only on the source side
 * and read-write on the target side.
 */
#include "platform/storage/storage_copy.h"

#include "platform/com/com_ptr.h"
#include "platform/storage/element_name.h"

namespace storage {
namespace {

constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kWriteMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Frees the name of a STATSTG handed out by an enumerator.
struct StatName {
    STATSTG stat{};
    ~StatName() { CoTaskMemFree(stat.pwcsName); }
};

// An SNB is a null-terminated array of names, and a null SNB excludes nothing. Names are matched
// with SameElementName, not by exact comparison.
bool Excluded(SNB names, const OLECHAR* name)
{
    for (; names && *names; ++names)
        if (SameElementName(*names, name))
            return true;
    return false;
}

HRESULT CopyStreamElement(IStorage* source, LPCOLESTR name, IStorage* target, LPCOLESTR newName)
{
    ComPtr<IStream> from;
    HRESULT hr = source->OpenStream(name, nullptr, kReadMode, 0, &from);
    ComPtr<IStream> to;
    if (SUCCEEDED(hr))
        hr = target->CreateStream(newName, kWriteMode | STGM_CREATE, 0, 0, &to);
    if (FAILED(hr))
        return hr;
    // A byte count of all ones copies the stream through to its end, whatever its size.
    ULARGE_INTEGER all{};
    all.QuadPart = ~0ull;
    return from->CopyTo(to, all, nullptr, nullptr);
}

HRESULT CopyStorageElement(IStorage* source, LPCOLESTR name, IStorage* target, LPCOLESTR newName, bool merge)
{
    ComPtr<IStorage> from;
    HRESULT hr = source->OpenStorage(name, nullptr, kReadMode, nullptr, 0, &from);
    if (FAILED(hr))
        return hr;
    ComPtr<IStorage> to;
    // When merging, an existing storage of the target name is opened and filled, so its other
    // elements survive. A new one is created only when that open reports STG_E_FILENOTFOUND.
    // Without merge, the create under STGM_CREATE replaces any element of that name.
    hr = merge ? target->OpenStorage(newName, nullptr, kWriteMode, nullptr, 0, &to) : STG_E_FILENOTFOUND;
    if (hr == STG_E_FILENOTFOUND)
        hr = target->CreateStorage(newName, kWriteMode | STGM_CREATE, 0, 0, &to);
    if (FAILED(hr))
        return hr;
    // The recursive call passes no exclusions: exclusion lists apply only at the top level of a
    // copy.
    return CopyStorageContents(from, to, 0, nullptr, nullptr);
}

} // namespace

HRESULT CopyStorageContents(IStorage* source, IStorage* target, DWORD excludeCount, const IID* excludeIids,
                            SNB excludeNames)
{
    if (!target)
        return STG_E_INVALIDPOINTER;
    if (excludeCount && !excludeIids)
        return STG_E_INVALIDPARAMETER;
    bool skipStreams = false;
    bool skipStorages = false;
    // For example, an excludeIids of {IID_IStream} leaves this level's streams behind but still
    // copies its storages, and the streams inside those are copied.
    for (DWORD i = 0; i < excludeCount; ++i) {
        skipStreams |= excludeIids[i] == IID_IStream;
        skipStorages |= excludeIids[i] == IID_IStorage;
    }

    StatName self;
    // The class id is copied before any element, and a failure there stops the whole copy.
    HRESULT hr = source->Stat(&self.stat, STATFLAG_NONAME);
    if (SUCCEEDED(hr))
        hr = target->SetClass(self.stat.clsid);
    ComPtr<IEnumSTATSTG> elements;
    if (SUCCEEDED(hr))
        hr = source->EnumElements(0, nullptr, 0, &elements);
    while (SUCCEEDED(hr)) {
        StatName element;
        // Elements are fetched one at a time. S_FALSE marks the end and becomes success, while any
        // other non-S_OK result is returned. A failing element copy ends the loop with its error
        // and leaves the elements already copied in the target.
        const HRESULT next = elements->Next(1, &element.stat, nullptr);
        if (next != S_OK) {
            hr = next == S_FALSE ? S_OK : next;
            break;
        }
        const OLECHAR* name = element.stat.pwcsName;
        if (Excluded(excludeNames, name))
            continue;
        // Elements of any other type are passed over without error.
        if (element.stat.type == STGTY_STREAM && !skipStreams)
            hr = CopyStreamElement(source, name, target, name);
        else if (element.stat.type == STGTY_STORAGE && !skipStorages)
            hr = CopyStorageElement(source, name, target, name, true);
    }
    return hr;
}

HRESULT CopyElement(IStorage* source, LPCOLESTR name, IStorage* target, LPCOLESTR newName)
{
    if (!target)
        return STG_E_INVALIDPOINTER;
    HRESULT hr = CheckElementName(name);
    if (SUCCEEDED(hr))
        hr = CheckElementName(newName);
    if (FAILED(hr))
        return hr;
    hr = CopyStreamElement(source, name, target, newName);
    // When source has no stream of that name, the name is retried as a storage, without merge, so
    // it replaces whatever newName held in the target.
    if (hr == STG_E_FILENOTFOUND)
        hr = CopyStorageElement(source, name, target, newName, false);
    return hr;
}

} // namespace storage
