// IEnumString: an enumerator over texts. Each text handed out by Next is a
// copy in memory from CoTaskMemAlloc, which the caller frees.
#pragma once

#include "platform/com/unknown.h"

struct IEnumString : IUnknown {
    static constexpr IID iid{0x00000101, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

    // S_OK when count texts were delivered, S_FALSE when fewer were left.
    STDMETHOD(Next)(ULONG count, LPOLESTR* texts, ULONG* fetched) = 0;
    // S_FALSE when it had to stop at the end.
    STDMETHOD(Skip)(ULONG count) = 0;
    STDMETHOD(Reset)() = 0;
    // A new enumerator over the same texts at the same position.
    STDMETHOD(Clone)(IEnumString** clone) = 0;

protected:
    ~IEnumString() = default;
};

inline constexpr IID IID_IEnumString = IEnumString::iid;
