// The persistence interface of image elements: the slot layout of
// IPersistStream under an id of its own. Objects answer only that id, so
// the parent is not named as a base interface.
#pragma once

#include "oztImage/ImageIds.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"

// The IPersist-shaped base. It is never asked for by id.
struct IImagePersist : IUnknown {
    // 3: the class id of the element's kind.
    STDMETHOD(GetClassID)(CLSID* classId) = 0;

protected:
    ~IImagePersist() = default;
};

// {305D0C61-B6B2-11D0-B5D8-A0332E90214F}
struct IImagePersistStream : IImagePersist {
    static constexpr IID iid = oztImage::ImageFamilyId(0x305D0C61);

    // 4: S_OK when modified since the last load or clearing save, S_FALSE when not.
    STDMETHOD(IsDirty)() = 0;
    STDMETHOD(Load)(IStream* stream) = 0;
    STDMETHOD(Save)(IStream* stream, BOOL clearDirty) = 0;
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) = 0;

protected:
    ~IImagePersistStream() = default;
};

inline constexpr IID IID_IImagePersistStream = IImagePersistStream::iid;
