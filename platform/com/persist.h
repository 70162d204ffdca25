// Objects that save themselves into streams, and the stream form that
// starts with the object's class id so that it can be created again.
#pragma once

#include "platform/com/stream.h"

struct IPersist : IUnknown {
    static constexpr IID iid{0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using base_interface = IUnknown;

    STDMETHOD(GetClassID)(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};

struct IPersistStream : IPersist {
    static constexpr IID iid{0x00000109, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using base_interface = IPersist;

    // S_OK when changed since the last save, else S_FALSE.
    STDMETHOD(IsDirty)() = 0;
    STDMETHOD(Load)(IStream* stream) = 0;
    STDMETHOD(Save)(IStream* stream, BOOL clearDirty) = 0;
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) = 0;

protected:
    ~IPersistStream() = default;
};

inline constexpr IID IID_IPersist = IPersist::iid;
inline constexpr IID IID_IPersistStream = IPersistStream::iid;

// The 16 bytes of a class id in its memory layout.
HRESULT WriteClassStm(IStream* stream, REFCLSID clsid);
// STG_E_READFAULT when the stream ends first.
HRESULT ReadClassStm(IStream* stream, CLSID* clsid);

// Writes the object's class id, then the object (clearing its dirty flag).
// A null object writes CLSID_NULL and nothing else.
HRESULT OleSaveToStream(IPersistStream* object, IStream* stream);
// Reads a class id, creates an in-process object of that class, loads it
// from the rest of the stream and answers riid for it.
HRESULT OleLoadFromStream(IStream* stream, REFIID riid, void** object);
