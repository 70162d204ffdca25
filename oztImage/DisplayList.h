// The display list and its render items: what an image adds when it is
// rendered (IImage::Render) instead of drawn. A method's position below is
// its vtable slot.
#pragma once

#include "oztImage/ImageIds.h"
#include "oztImage/ImageRecords.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

struct IImage;

// {305D0C9B-B6B2-11D0-B5D8-A0332E90214F}
struct IRenderItem : IUnknown {
    static constexpr IID iid = oztImage::ImageFamilyId(0x305D0C9B);

    STDMETHOD(Reserved3)() = 0;
    // 4: the item this one is placed in, or null.
    STDMETHOD(SetParent)(IRenderItem* parent) = 0;
    // 5: the placed image, with a reference added.
    STDMETHOD(GetImage)(IImage** image) = 0;
    STDMETHOD(SetImage)(IImage* image) = 0;
    STDMETHOD(Reserved7)() = 0;
    // 8: the geometry the image was rendered with.
    STDMETHOD(SetGeometry)(const oztImage::Geometry* geometry) = 0;
    STDMETHOD(Reserved9)() = 0;
    STDMETHOD(SetClipFrame)(const ImageClipFrame* clip) = 0;
    STDMETHOD(Reserved11)() = 0;
    // 12, 14: the geometry and clip frame mapped to device pixels.
    STDMETHOD(SetDeviceGeometry)(const oztImage::Geometry* geometry) = 0;
    STDMETHOD(Reserved13)() = 0;
    STDMETHOD(SetDeviceClipFrame)(const ImageClipFrame* clip) = 0;
    STDMETHOD(Reserved15)() = 0;
    // 16: the anchor (the image's child frame) as a device point.
    STDMETHOD(SetAnchor)(const oztImage::Point* anchor) = 0;

protected:
    ~IRenderItem() = default;
};

// {305D0C97-B6B2-11D0-B5D8-A0332E90214F}
struct IDisplayList : IUnknown {
    static constexpr IID iid = oztImage::ImageFamilyId(0x305D0C97);

    // 3: the number of items.
    STDMETHOD(GetCount)(LONG* count) = 0;
    STDMETHOD(Reserved4)() = 0;
    // 5: appends an item (a reference is kept).
    STDMETHOD(Add)(IRenderItem* item) = 0;
    STDMETHOD(Reserved6)() = 0;
    // 7: the item at a VT_I4 index, in render order.
    STDMETHOD(GetItem)(VARIANT index, IUnknown** item) = 0;

protected:
    ~IDisplayList() = default;
};

inline constexpr IID IID_IRenderItem = IRenderItem::iid;
inline constexpr IID IID_IDisplayList = IDisplayList::iid;
