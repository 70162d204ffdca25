// BitmapImage: shows a bitmap object over its geometry. An element without
// a bitmap asks for one through oztImage::IImageAccessEvents when it is
// drawn, and lets it go again afterwards; its tag "id" names the bitmap
// for whoever serves it. The look-up table handed to it through IImageLut
// corrects what it draws, and the tags "sharpen" (strength in percent) and
// "sharpen kernel" (side of the square, odd, 3 by default) sharpen it.
#pragma once

#include <optional>

#include "imagecore/BitmapPainter.h"
#include "imagecore/ElementObject.h"
#include "oztImage/Bitmap.h"
#include "oztImage/BitmapImage.h"
#include "oztImage/Lut.h"

namespace imagecore {

class BitmapImage final : public ElementObject<BitmapImage, IBitmapImage, IImageLut> {
public:
    static HRESULT CreateObject(REFIID riid, void** object);

    BitmapImage();
    ~BitmapImage() override;

    const char16_t* ProgId() const override;
    const CLSID& ClassId() const override;

    // IBitmapImage: a bitmap handed over is shown, not copied; null lets
    // it go.
    STDMETHOD(Reserved3)() override { return E_NOTIMPL; }
    STDMETHOD(SetBitmap)(IBitmap* bitmap) override;

    // IImageLut: VT_EMPTY (or an identity table) removes the correction.
    STDMETHOD(SetLut)(VARIANT values) override;

    void CopyContent(const BitmapImage& source);

protected:
    void DrawContent(const DrawPass& pass) override;
    // The bitmap is stored with the element only when no "id" names it:
    // a bitmap that has an id is served from elsewhere each time.
    void SaveContent(RecordWriter& out, bool clearDirty) override;
    std::function<void()> LoadContent(RecordReader& in) override;

private:
    void FireAccess(bool wanted);
    PaintOptions Options() const;

    ComPtr<IBitmap> bitmap_;
    std::optional<LutTable> lut_;
    com::ConnectionPoint access_;
};

} // namespace imagecore
