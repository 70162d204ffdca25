// The runtime's own interface of its render items, beside IRenderItem:
// reading back what an item carries, and drawing its placed image. Tools
// and tests reach it by QueryInterface on any item of a DisplayList.
#pragma once

#include "oztImage/DisplayList.h"
#include "oztImage/RenderIcm.h"

// {459D678C-0368-479C-82AF-5A796DC41FA3}
struct IRenderItemPlacement : IUnknown {
    static constexpr IID iid{0x459D678C, 0x0368, 0x479C, {0x82, 0xAF, 0x5A, 0x79, 0x6D, 0xC4, 0x1F, 0xA3}};

    // 3: the item this one is placed in, with a reference added, or null.
    STDMETHOD(GetParent)(IRenderItem** parent) = 0;
    STDMETHOD(GetGeometry)(oztImage::Geometry* geometry) = 0;
    STDMETHOD(GetClipFrame)(ImageClipFrame* clip) = 0;
    STDMETHOD(GetDeviceGeometry)(oztImage::Geometry* geometry) = 0;
    STDMETHOD(GetDeviceClipFrame)(ImageClipFrame* clip) = 0;
    STDMETHOD(GetAnchor)(oztImage::Point* anchor) = 0;
    // 9: draws the placed image in its geometry and clip frame, mapped
    // through the caller's context: for an element of this runtime only
    // what it paints itself (the elements placed in it have items of their
    // own), for any other element its whole Draw. With a callback the
    // element is drawn under it as IRenderIcm::DrawIcm does. S_FALSE when
    // the item holds no image.
    STDMETHOD(Draw)(HDC dc, const ImageDrawContext* context, int drawFlags,
                    oztImage::IRenderIcmCallback* callback) = 0;

protected:
    ~IRenderItemPlacement() = default;
};

inline constexpr IID IID_IRenderItemPlacement = IRenderItemPlacement::iid;
