// IClassFactory, and a factory that creates objects through a function.
#pragma once

#include <atomic>

#include "platform/com/object.h"
#include "platform/com/unknown.h"

struct IClassFactory : IUnknown {
    static constexpr IID iid{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** object) = 0;
    STDMETHOD(LockServer)(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

inline constexpr IID IID_IClassFactory = IClassFactory::iid;

namespace com {

// Counts a server module's live objects and locks, for DllCanUnloadNow.
class ModuleCount {
public:
    void Lock() { ++count_; }
    void Unlock() { --count_; }
    bool IsIdle() const { return count_ == 0; }

private:
    std::atomic<long> count_{0};
};

// A member of every object of a server module: the module stays loaded
// while the object lives. `Module` answers the module's count.
template <ModuleCount& (*Module)()>
class ModuleLock {
public:
    ModuleLock() { Module().Lock(); }
    ~ModuleLock() { Module().Unlock(); }
    ModuleLock(const ModuleLock&) : ModuleLock() {}
    ModuleLock& operator=(const ModuleLock&) { return *this; }
};

// A class factory over a creation function. Aggregation is refused.
// LockServer and the factory's own life are counted in the module, when one
// is given.
class ClassFactory : public Object<ClassFactory, IClassFactory> {
public:
    // Creates a new object and answers riid for it.
    using CreateFunction = HRESULT (*)(REFIID riid, void** object);

    explicit ClassFactory(CreateFunction create, ModuleCount* module = nullptr);
    // A new factory answering riid (IClassFactory's own CreateInstance hides
    // the one of com::Object).
    static HRESULT CreateFactory(CreateFunction create, ModuleCount* module, REFIID riid, void** factory);
    ~ClassFactory() override;

    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** object) override;
    STDMETHOD(LockServer)(BOOL lock) override;

private:
    CreateFunction create_;
    ModuleCount* module_;
};

} // namespace com
