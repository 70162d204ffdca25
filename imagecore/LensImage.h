// LensImage: shows one image inside its frame. The image covers the lens
// (its parent frame's aspect ratio kept, centred, turned with the lens) and
// is clipped to it. With a non-zero tag "outline" the lens draws its frame
// as a one-pixel line in design view, and whenever it has no image, so
// that an empty lens can be seen.
#pragma once

#include "imagecore/ChildEventsSink.h"
#include "imagecore/ElementObject.h"
#include "oztImage/LayoutImage.h"

namespace imagecore {

class LensImage final : public ElementObject<LensImage, IImageItem> {
public:
    static HRESULT CreateObject(REFIID riid, void** object);

    LensImage();
    ~LensImage() override;

    const char16_t* ProgId() const override;
    const CLSID& ClassId() const override;

    // IImageItem
    STDMETHOD(Reserved3)() override { return E_NOTIMPL; }
    STDMETHOD(SetImage)(IImage* image) override;

    void CopyContent(const LensImage& source);

protected:
    void DrawContent(const DrawPass& pass) override;
    void RenderChildren(IDisplayList* list, IRenderItem* item, const ImageDrawContext& context,
                        const oztImage::Geometry& geometry, const ImageClipFrame& clip, int renderFlags) override;
    void SaveContent(RecordWriter& out, bool clearDirty) override;
    std::function<void()> LoadContent(RecordReader& in) override;

private:
    // Holds the image and listens to its changes.
    void Hold(ComPtr<IImage> image);
    // Where the image is drawn inside the lens placed at `geometry`.
    oztImage::Geometry ImageGeometry(const oztImage::Geometry& geometry) const;
    void DrawOutline(const DrawPass& pass) const;

    ComPtr<IImage> image_;
    DWORD cookie_ = 0;
    ComPtr<ChildEventsSink> sink_;
};

} // namespace imagecore
