// Layout and lens images: a layout places child images, each in its own
// geometry and clip frame, inside its parent frame; a lens image shows
// another image. A method's position below is its vtable slot.
#pragma once

#include "oztImage/ImageIds.h"
#include "oztImage/ImageRecords.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

struct IImage;

// {305D0C53-B6B2-11D0-B5D8-A0332E90214F}
struct ILayoutImage : IUnknown {
    static constexpr IID iid = oztImage::ImageFamilyId(0x305D0C53);

    // 3: adds a child under a key (VT_BSTR or VT_I2), with an optional
    // name, placed in the geometry and clipped by the clip frame.
    STDMETHOD(AddChild)(VARIANT key, BSTR name, const oztImage::Geometry* geometry, const ImageClipFrame* clip,
                        IImage* child) = 0;
    STDMETHOD(Reserved4)() = 0;
    STDMETHOD(Reserved5)() = 0;
    STDMETHOD(Reserved6)() = 0;
    STDMETHOD(Reserved7)() = 0;
    STDMETHOD(Reserved8)() = 0;
    STDMETHOD(Reserved9)() = 0;
    STDMETHOD(Reserved10)() = 0;
    STDMETHOD(Reserved11)() = 0;
    STDMETHOD(Reserved12)() = 0;
    STDMETHOD(Reserved13)() = 0;
    STDMETHOD(Reserved14)() = 0;
    STDMETHOD(Reserved15)() = 0;
    STDMETHOD(Reserved16)() = 0;
    STDMETHOD(Reserved17)() = 0;
    STDMETHOD(Reserved18)() = 0;
    STDMETHOD(Reserved19)() = 0;
    STDMETHOD(Reserved20)() = 0;
    // 21: puts an object under a key without placing it (a shared child
    // such as the lens image of a pack).
    STDMETHOD(SetChild)(VARIANT key, BSTR name, IUnknown* child) = 0;
    STDMETHOD(Reserved22)() = 0;
    STDMETHOD(Reserved23)() = 0;
    STDMETHOD(Reserved24)() = 0;
    // 25: the object under a key, with a reference added.
    STDMETHOD(GetChild)(VARIANT key, IUnknown** child) = 0;

protected:
    ~ILayoutImage() = default;
};

// {305D0C52-B6B2-11D0-B5D8-A0332E90214F}: the lens image's own interface.
struct IImageItem : IUnknown {
    static constexpr IID iid = oztImage::ImageFamilyId(0x305D0C52);

    STDMETHOD(Reserved3)() = 0;
    // 4: the image the lens shows (a reference is kept).
    STDMETHOD(SetImage)(IImage* image) = 0;

protected:
    ~IImageItem() = default;
};

inline constexpr IID IID_ILayoutImage = ILayoutImage::iid;
inline constexpr IID IID_IImageItem = IImageItem::iid;
