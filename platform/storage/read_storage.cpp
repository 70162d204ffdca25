/*
 * Serves one storage of a compound file open for reading, through a libgsf infile used only under
 * the document's lock. Lookups search lazily cached names case-insensitively, then check that the
 * element has the wanted type. Every change is refused with STG_E_ACCESSDENIED. Releasing the root
 * marks the document reverted and closes the file, so every object still open answers
 * STG_E_REVERTED.
 */
#include "platform/storage/read_storage.h"

#include <gsf/gsf-infile-msole.h>

#include "platform/storage/access_mode.h"
#include "platform/storage/element_enumerator.h"
#include "platform/storage/element_name.h"
#include "platform/storage/read_stream.h"
#include "platform/storage/storage_copy.h"
#include "platform/storage/storage_error.h"
#include "platform/win32/unicode.h"

namespace storage {

ReadStorage::ReadStorage(std::shared_ptr<ReadDocument> document, GsfRef<GsfInfile> directory, ElementInfo self,
                         DWORD mode, bool isRoot)
    : document_(std::move(document)), directory_(std::move(directory)), self_(std::move(self)), mode_(mode),
      isRoot_(isRoot)
{
}

ReadStorage::~ReadStorage()
{
    // libgsf objects of one file share state, so even releasing the directory happens under the
    // lock.
    std::lock_guard lock(document_->mutex);
    directory_.reset();
    // Only the root ends the document; releasing a substorage leaves its siblings and streams
    // working.
    if (isRoot_) {
        document_->reverted = true;
        document_->source->Close();
    }
}

const std::vector<std::u16string>& ReadStorage::Names()
{
    // Read once and kept, so that position i in names_ is the index ChildAt takes; a null name
    // from libgsf becomes an empty string.
    if (!namesRead_) {
        const int count = gsf_infile_num_children(directory_.get());
        for (int i = 0; i < count; ++i) {
            const char* name = gsf_infile_name_by_index(directory_.get(), i);
            names_.push_back(Utf8ToWide(name ? name : ""));
        }
        namesRead_ = true;
    }
    return names_;
}

HRESULT ReadStorage::OpenChild(std::u16string_view name, GsfRef<GsfInput>& child, ElementInfo& info)
{
    const auto& names = Names();
    // Linear search where the first case-insensitive match wins, so with two names differing only
    // in case the lower index is opened.
    for (size_t i = 0; i < names.size(); ++i) {
        if (!SameElementName(names[i], name))
            continue;
        child = ChildAt(directory_.get(), static_cast<int>(i));
        if (!child)
            return STG_E_DOCFILECORRUPT;
        info = DescribeElement(child.get(), names[i]);
        return S_OK;
    }
    return STG_E_FILENOTFOUND;
}

HRESULT ReadStorage::CreateStream(LPCOLESTR, DWORD, DWORD, DWORD, IStream** stream)
{
    if (!stream)
        return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    return STG_E_ACCESSDENIED;
}

template <class Interface, class Make>
HRESULT ReadStorage::OpenElement(LPCOLESTR name, DWORD mode, bool reservedUsed, DWORD type, Interface** out,
                                 Make make)
{
    // The output is checked and cleared before anything else, so every later failure leaves it
    // null.
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    // Names and make allocate, so an exception is turned into an HRESULT here.
    try {
        if (reservedUsed)
            return STG_E_INVALIDPARAMETER;
        HRESULT hr = CheckElementName(name);
        if (SUCCEEDED(hr))
            hr = CheckElementMode(mode, false, type == STGTY_STORAGE, false);
        if (FAILED(hr))
            return hr;
        // The reverted flag is read only after the name and mode checks, so a bad argument reports
        // its own error even after the root is gone.
        std::lock_guard lock(document_->mutex);
        if (document_->reverted)
            return STG_E_REVERTED;
        GsfRef<GsfInput> child;
        ElementInfo info;
        hr = OpenChild(name, child, info);
        if (FAILED(hr))
            return hr;
        // A name that exists with the other type counts as absent, for example OpenStream on a
        // storage's name.
        if (info.type != type)
            return STG_E_FILENOTFOUND;
        *out = make(std::move(child), std::move(info));
        return S_OK;
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT ReadStorage::OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2, IStream** stream)
{
    return OpenElement(name, mode, reserved1 || reserved2, STGTY_STREAM, stream,
                       [&](GsfRef<GsfInput> child, ElementInfo info) {
                           return new ReadStream(document_, std::move(child), std::move(info), mode);
                       });
}

HRESULT ReadStorage::CreateStorage(LPCOLESTR, DWORD, DWORD, DWORD, IStorage** storage)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    return STG_E_ACCESSDENIED;
}

HRESULT ReadStorage::OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                                 IStorage** storage)
{
    return OpenElement(name, mode, priority || exclude || reserved, STGTY_STORAGE, storage,
                       [&](GsfRef<GsfInput> child, ElementInfo info) {
                           // A child typed as a storage passed GSF_IS_INFILE in DescribeElement,
                           // so the cast holds; release moves the reference without adding one.
                           auto directory = GsfRef<GsfInfile>::adopt(GSF_INFILE(child.release()));
                           return new ReadStorage(document_, std::move(directory), std::move(info), mode, false);
                       });
}

HRESULT ReadStorage::CopyTo(DWORD excludeCount, const IID* excludeIids, SNB excludeNames, IStorage* target)
{
    try {
        return CopyStorageContents(this, target, excludeCount, excludeIids, excludeNames);
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT ReadStorage::MoveElementTo(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags)
{
    // Flags are checked before the move case, so a value of 2 gives STG_E_INVALIDFLAG rather than
    // STG_E_ACCESSDENIED.
    if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY)
        return STG_E_INVALIDFLAG;
    if (flags == STGMOVE_MOVE)
        return STG_E_ACCESSDENIED; // the source cannot give the element up
    try {
        return CopyElement(this, name, target, newName);
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT ReadStorage::Commit(DWORD)
{
    std::lock_guard lock(document_->mutex);
    // Succeeds only while the root storage is still alive.
    return document_->reverted ? STG_E_REVERTED : S_OK; // nothing was changed
}

HRESULT ReadStorage::Revert()
{
    std::lock_guard lock(document_->mutex);
    return document_->reverted ? STG_E_REVERTED : S_OK;
}

HRESULT ReadStorage::EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** elements)
{
    if (!elements)
        return STG_E_INVALIDPOINTER;
    *elements = nullptr;
    // Argument errors are reported without taking the lock.
    if (reserved1 || reserved2 || reserved3)
        return STG_E_INVALIDPARAMETER;
    try {
        std::lock_guard lock(document_->mutex);
        return EnumLocked(elements);
    } catch (...) {
        return CurrentExceptionResult();
    }
}

// Expects the document's lock from the caller; each child is made, described and released within
// its loop pass while that lock is held.
HRESULT ReadStorage::EnumLocked(IEnumSTATSTG** elements)
{
    if (document_->reverted)
        return STG_E_REVERTED;
    const auto& names = Names();
    ElementEnumerator::Elements list;
    list.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        auto child = ChildAt(directory_.get(), static_cast<int>(i));
        // An element libgsf cannot make is a stream whose data is damaged:
        // it is listed, and opening it fails.
        list.push_back(child ? DescribeElement(child.get(), names[i]) : ElementInfo{names[i]});
    }
    return CreateElementEnumerator(std::move(list), elements);
}

// Every change to the read-only file is refused.
HRESULT ReadStorage::DestroyElement(LPCOLESTR) { return STG_E_ACCESSDENIED; }
HRESULT ReadStorage::RenameElement(LPCOLESTR, LPCOLESTR) { return STG_E_ACCESSDENIED; }
HRESULT ReadStorage::SetElementTimes(LPCOLESTR, const FILETIME*, const FILETIME*, const FILETIME*)
{
    return STG_E_ACCESSDENIED;
}
HRESULT ReadStorage::SetClass(REFCLSID) { return STG_E_ACCESSDENIED; }
HRESULT ReadStorage::SetStateBits(DWORD, DWORD) { return STG_E_ACCESSDENIED; }

HRESULT ReadStorage::Stat(STATSTG* stat, DWORD flags)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    std::lock_guard lock(document_->mutex);
    if (document_->reverted)
        return STG_E_REVERTED;
    // self_ was captured when the storage was opened, so Stat needs no further libgsf call.
    return FillStatStg(self_, mode_, flags, stat);
}

} // namespace storage
