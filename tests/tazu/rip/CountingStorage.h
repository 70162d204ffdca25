// A storage that passes every call on to another and counts the streams
// opened through it, so that a test sees how often a bitmap was loaded.
#pragma once

#include <map>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/object.h"
#include "platform/storage/storage.h"

// Counts only OpenStream calls. Every other call is forwarded unchanged to the inner storage.
class CountingStorage : public com::Object<CountingStorage, IStorage> {
public:
    explicit CountingStorage(IStorage* inner) : inner_(inner) {}

    // Streams opened, by name.
    std::map<std::u16string, int> opened;
    // Uses find rather than operator[], so asking about a name never opened answers 0 without
    // adding an entry.
    int Opened(const std::u16string& name) const
    {
        const auto found = opened.find(name);
        return found == opened.end() ? 0 : found->second;
    }

    STDMETHOD(CreateStream)(LPCOLESTR name, DWORD mode, DWORD r1, DWORD r2, IStream** stream) override
    {
        return inner_->CreateStream(name, mode, r1, r2, stream);
    }
    STDMETHOD(OpenStream)(LPCOLESTR name, void* r1, DWORD mode, DWORD r2, IStream** stream) override
    {
        // The count goes up before forwarding, so an open that the inner storage fails still
        // counts.
        ++opened[name];
        return inner_->OpenStream(name, r1, mode, r2, stream);
    }
    STDMETHOD(CreateStorage)(LPCOLESTR name, DWORD mode, DWORD r1, DWORD r2, IStorage** storage) override
    {
        return inner_->CreateStorage(name, mode, r1, r2, storage);
    }
    // The storage returned here is the inner one's, not wrapped, so streams opened through it are
    // not counted.
    STDMETHOD(OpenStorage)(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                           IStorage** storage) override
    {
        return inner_->OpenStorage(name, priority, mode, exclude, reserved, storage);
    }
    STDMETHOD(CopyTo)(DWORD count, const IID* iids, SNB names, IStorage* target) override
    {
        return inner_->CopyTo(count, iids, names, target);
    }
    STDMETHOD(MoveElementTo)(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags) override
    {
        return inner_->MoveElementTo(name, target, newName, flags);
    }
    STDMETHOD(Commit)(DWORD flags) override { return inner_->Commit(flags); }
    STDMETHOD(Revert)() override { return inner_->Revert(); }
    STDMETHOD(EnumElements)(DWORD r1, void* r2, DWORD r3, IEnumSTATSTG** elements) override
    {
        return inner_->EnumElements(r1, r2, r3, elements);
    }
    STDMETHOD(DestroyElement)(LPCOLESTR name) override { return inner_->DestroyElement(name); }
    STDMETHOD(RenameElement)(LPCOLESTR from, LPCOLESTR to) override { return inner_->RenameElement(from, to); }
    STDMETHOD(SetElementTimes)(LPCOLESTR name, const FILETIME* c, const FILETIME* a, const FILETIME* m) override
    {
        return inner_->SetElementTimes(name, c, a, m);
    }
    STDMETHOD(SetClass)(REFCLSID clsid) override { return inner_->SetClass(clsid); }
    STDMETHOD(SetStateBits)(DWORD bits, DWORD mask) override { return inner_->SetStateBits(bits, mask); }
    STDMETHOD(Stat)(STATSTG* stat, DWORD flags) override { return inner_->Stat(stat, flags); }

private:
    ComPtr<IStorage> inner_;
};
