// RenderItem: one placed element in a display list: its parent item, its
// image, the geometry and clip frame it was placed with, the same mapped to
// the device, and its anchor. It draws its placed image (see
// IRenderItemPlacement).
#pragma once

#include "imagecore/Module.h"
#include "imagecore/RenderItemPlacement.h"
#include "oztImage/DisplayList.h"
#include "oztImage/Image.h"
#include "platform/com/com_ptr.h"
#include "platform/com/object.h"

namespace imagecore {

class RenderItem final : public com::Object<RenderItem, IRenderItem, IRenderItemPlacement> {
public:
    static HRESULT CreateObject(REFIID riid, void** object);

    // IRenderItem
    STDMETHOD(SetParent)(IRenderItem* parent) override;
    STDMETHOD(GetImage)(IImage** image) override;
    STDMETHOD(SetImage)(IImage* image) override;
    STDMETHOD(SetGeometry)(const oztImage::Geometry* geometry) override;
    STDMETHOD(SetClipFrame)(const ImageClipFrame* clip) override;
    STDMETHOD(SetDeviceGeometry)(const oztImage::Geometry* geometry) override;
    STDMETHOD(SetDeviceClipFrame)(const ImageClipFrame* clip) override;
    STDMETHOD(SetAnchor)(const oztImage::Point* anchor) override;

    // IRenderItemPlacement
    STDMETHOD(GetParent)(IRenderItem** parent) override;
    STDMETHOD(GetGeometry)(oztImage::Geometry* geometry) override;
    STDMETHOD(GetClipFrame)(ImageClipFrame* clip) override;
    STDMETHOD(GetDeviceGeometry)(oztImage::Geometry* geometry) override;
    STDMETHOD(GetDeviceClipFrame)(ImageClipFrame* clip) override;
    STDMETHOD(GetAnchor)(oztImage::Point* anchor) override;
    STDMETHOD(Draw)(HDC dc, const ImageDrawContext* context, int drawFlags,
                    oztImage::IRenderIcmCallback* callback) override;

#define IMAGECORE_RESERVED(n) \
    STDMETHOD(Reserved##n)() override { return E_NOTIMPL; }
    IMAGECORE_RESERVED(3)
    IMAGECORE_RESERVED(7)
    IMAGECORE_RESERVED(9)
    IMAGECORE_RESERVED(11)
    IMAGECORE_RESERVED(13)
    IMAGECORE_RESERVED(15)
#undef IMAGECORE_RESERVED

private:
    ModuleLock moduleLock_;
    ComPtr<IRenderItem> parent_;
    ComPtr<IImage> image_;
    oztImage::Geometry geometry_;
    ImageClipFrame clip_;
    oztImage::Geometry deviceGeometry_;
    ImageClipFrame deviceClip_;
    oztImage::Point anchor_{oztImage::Units::Mapped, 0.0, 0.0};
};

} // namespace imagecore
