// A storage of a compound file open for reading.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gsf/gsf-infile.h>

#include "platform/com/object.h"
#include "platform/storage/element_info.h"
#include "platform/storage/gsf_ref.h"
#include "platform/storage/read_document.h"
#include "platform/storage/storage.h"

namespace storage {

class ReadStorage : public com::Object<ReadStorage, IStorage> {
public:
    // Call under the document's lock. The root storage closes the file when
    // it is released.
    ReadStorage(std::shared_ptr<ReadDocument> document, GsfRef<GsfInfile> directory, ElementInfo self, DWORD mode,
                bool isRoot);
    ~ReadStorage() override;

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
    // The names of the elements in libgsf's order (under the lock).
    const std::vector<std::u16string>& Names();
    // Opens the element of that name: S_OK, STG_E_FILENOTFOUND, or
    // STG_E_DOCFILECORRUPT when libgsf cannot make it (under the lock).
    HRESULT OpenChild(std::u16string_view name, GsfRef<GsfInput>& child, ElementInfo& info);
    // What both open calls share: the argument, name and mode checks, then,
    // under the document's lock, the element of that name and type, and
    // make's interface on it in out.
    template <class Interface, class Make>
    HRESULT OpenElement(LPCOLESTR name, DWORD mode, bool reservedUsed, DWORD type, Interface** out, Make make);
    HRESULT EnumLocked(IEnumSTATSTG** elements);

    std::shared_ptr<ReadDocument> document_;
    GsfRef<GsfInfile> directory_;
    const ElementInfo self_;
    const DWORD mode_;
    const bool isRoot_;
    std::vector<std::u16string> names_;
    bool namesRead_ = false;
};

} // namespace storage
