// Putting an object into its running state.
#pragma once

#include "platform/com/unknown.h"

struct IBindCtx;

struct IRunnableObject : IUnknown {
    static constexpr IID iid{0x00000126, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

    STDMETHOD(GetRunningClass)(CLSID* clsid) = 0;
    STDMETHOD(Run)(IBindCtx* bindContext) = 0;
    STDMETHOD_(BOOL, IsRunning)() = 0;
    STDMETHOD(LockRunning)(BOOL lock, BOOL lastUnlockCloses) = 0;
    STDMETHOD(SetContainedObject)(BOOL contained) = 0;

protected:
    ~IRunnableObject() = default;
};

inline constexpr IID IID_IRunnableObject = IRunnableObject::iid;

// Runs an object that answers IRunnableObject; any other object is running
// already (S_OK). E_INVALIDARG for null.
HRESULT OleRun(IUnknown* object);
