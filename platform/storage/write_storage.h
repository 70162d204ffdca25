// A storage of a compound file being written.
#pragma once

#include <memory>

#include "platform/com/object.h"
#include "platform/storage/storage.h"
#include "platform/storage/write_document.h"

namespace storage {

class WriteStorage : public com::Object<WriteStorage, IStorage> {
public:
    // depth: the storage levels above this one (0 for the root). The root
    // writes and closes the document when it is released.
    WriteStorage(std::shared_ptr<WriteDocument> document, std::shared_ptr<WriteNode> node, DWORD mode, bool isRoot,
                 size_t depth);
    ~WriteStorage() override;

    STDMETHOD(CreateStream)(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream** stream) override;
    STDMETHOD(OpenStream)(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2, IStream** stream) override;
    STDMETHOD(CreateStorage)(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                             IStorage** storage) override;
    STDMETHOD(OpenStorage)(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                           IStorage** storage) override;
    STDMETHOD(CopyTo)(DWORD excludeCount, const IID* excludeIids, SNB excludeNames, IStorage* target) override;
    STDMETHOD(MoveElementTo)(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags) override;
    STDMETHOD(Commit)(DWORD flags) override;
    STDMETHOD(Revert)() override;
    STDMETHOD(EnumElements)(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** elements) override;
    STDMETHOD(DestroyElement)(LPCOLESTR name) override;
    STDMETHOD(RenameElement)(LPCOLESTR oldName, LPCOLESTR newName) override;
    STDMETHOD(SetElementTimes)(LPCOLESTR name, const FILETIME* created, const FILETIME* accessed,
                               const FILETIME* modified) override;
    STDMETHOD(SetClass)(REFCLSID clsid) override;
    STDMETHOD(SetStateBits)(DWORD bits, DWORD mask) override;
    STDMETHOD(Stat)(STATSTG* stat, DWORD flags) override;

private:
    // STG_E_REVERTED once the file is closed or this storage was removed.
    HRESULT Usable() const;
    bool Writable() const;
    // Adds a new element, replacing one of the same name under STGM_CREATE.
    HRESULT AddElement(LPCOLESTR name, DWORD mode, bool isStorage, std::shared_ptr<WriteNode>& added);
    HRESULT FindElement(LPCOLESTR name, bool isStorage, std::shared_ptr<WriteNode>& found) const;
    // What the create and open calls share: the argument, name and mode
    // checks, then, under the document's lock, the element added (creating)
    // or found, and make's interface on it in out.
    template <class Interface, class Make>
    HRESULT OpenElement(LPCOLESTR name, DWORD mode, bool reservedUsed, bool creating, bool isStorage,
                        Interface** out, Make make);
    WriteStorage* SubStorage(const std::shared_ptr<WriteNode>& node, DWORD mode) const;
    // MoveElementTo within one document: the tree is changed directly.
    HRESULT MoveWithin(WriteStorage& target, LPCOLESTR name, LPCOLESTR newName, bool move);

    std::shared_ptr<WriteDocument> document_;
    std::shared_ptr<WriteNode> node_;
    const DWORD mode_;
    const bool isRoot_;
    const size_t depth_;
};

} // namespace storage
