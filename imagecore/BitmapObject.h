// BitmapObject: the runtime's bitmap, 24 bits per pixel. It answers
// IBitmap with its extensions IImageSharpen and IImageWriter,
// IBitmapResolution, IImageLut, IPersistStream and a connection point for
// oztImage::IBitmapEvents, which reports the progress of loads.
//
// Used by one thread at a time, as the apartment model of its registration
// says.
#pragma once

#include <vector>

#include "imagecore/ImageCodec.h"
#include "imagecore/Module.h"
#include "imagecore/Pixels.h"
#include "oztImage/Bitmap.h"
#include "oztImage/Lut.h"
#include "platform/com/connection_point_impl.h"
#include "platform/com/object.h"
#include "platform/com/persist.h"

namespace imagecore {

class BitmapObject final
    : public com::Object<BitmapObject, IImageWriter, IBitmapResolution, IImageLut, IPersistStream,
                         com::ConnectionPointContainer> {
public:
    static HRESULT CreateObject(REFIID riid, void** object);

    BitmapObject();
    ~BitmapObject() override;

    // IBitmap
    STDMETHOD(GetBitsPerPixel)(LONG* bitsPerPixel) override;
    STDMETHOD(GetWidth)(LONG* width) override;
    STDMETHOD(GetHeight)(LONG* height) override;
    STDMETHOD(GetStride)(LONG* bytesPerRow) override;
    STDMETHOD(GetBits)(const BYTE** bits) override;
    STDMETHOD(Reset)(LONG options) override;
    STDMETHOD(SetDIBSection)(HBITMAP dib) override;
    STDMETHOD(GetProfile)(VARIANT* profile) override;
    STDMETHOD(SetProfile)(VARIANT profile) override;
    STDMETHOD(LoadFile)(BSTR path, LONG bitsPerPixel) override;
    STDMETHOD(LoadFileAtSize)(BSTR path, LONG width, LONG height, LONG bitsPerPixel) override;
    STDMETHOD(SaveFile)(BSTR path, LONG format, LONG bitsPerPixel, LONG quality) override;
    STDMETHOD(Resize)(LONG width, LONG height, LONG bitsPerPixel) override;
    STDMETHOD(Draw)(HDC dc, const RECT* target, const RECT* source, DWORD rop) override;
    STDMETHOD(Rotate)(double turns) override;
    STDMETHOD(ConvertToGray)() override;
    STDMETHOD(SetProgress)(LONG steps, LONG_PTR context) override;

    // IImageSharpen
    STDMETHOD(Sharpen)(LONG kernel, LONG strength) override;
    // IImageWriter
    STDMETHOD(Write)(IStream* stream, LONG format, LONG bitsPerPixel, LONG option) override;
    // IBitmapResolution
    STDMETHOD(SetResolution)(LONG dpiX, LONG dpiY) override;
    STDMETHOD(GetResolution)(LONG* dpiX, LONG* dpiY) override;
    // IImageLut
    STDMETHOD(SetLut)(VARIANT values) override;
    // IPersistStream
    STDMETHOD(GetClassID)(CLSID* clsid) override;
    STDMETHOD(IsDirty)() override;
    STDMETHOD(Load)(IStream* stream) override;
    STDMETHOD(Save)(IStream* stream, BOOL clearDirty) override;
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) override;

#define IMAGECORE_RESERVED(n) \
    STDMETHOD(Reserved##n)() override { return E_NOTIMPL; }
    IMAGECORE_RESERVED(8)
    IMAGECORE_RESERVED(9)
    IMAGECORE_RESERVED(11)
    IMAGECORE_RESERVED(12)
    IMAGECORE_RESERVED(13)
    IMAGECORE_RESERVED(14)
    IMAGECORE_RESERVED(16)
    IMAGECORE_RESERVED(17)
    IMAGECORE_RESERVED(18)
    IMAGECORE_RESERVED(19)
    IMAGECORE_RESERVED(22)
    IMAGECORE_RESERVED(25)
    IMAGECORE_RESERVED(26)
    IMAGECORE_RESERVED(28)
    IMAGECORE_RESERVED(29)
    IMAGECORE_RESERVED(32)
    IMAGECORE_RESERVED(33)
    IMAGECORE_RESERVED(34)
    IMAGECORE_RESERVED(35)
    IMAGECORE_RESERVED(37)
    IMAGECORE_RESERVED(39)
    IMAGECORE_RESERVED(40)
    IMAGECORE_RESERVED(41)
    IMAGECORE_RESERVED(42)
    IMAGECORE_RESERVED(43)
    IMAGECORE_RESERVED(44)
    IMAGECORE_RESERVED(45)
    IMAGECORE_RESERVED(46)
    IMAGECORE_RESERVED(47)
    IMAGECORE_RESERVED(48)
    IMAGECORE_RESERVED(49)
    IMAGECORE_RESERVED(50)
    IMAGECORE_RESERVED(52)
    IMAGECORE_RESERVED(53)
    IMAGECORE_RESERVED(54)
    IMAGECORE_RESERVED(55)
    IMAGECORE_RESERVED(56)
    IMAGECORE_RESERVED(57)
    IMAGECORE_RESERVED(58)
    IMAGECORE_RESERVED(59)
    IMAGECORE_RESERVED(60)
    IMAGECORE_RESERVED(61)
    IMAGECORE_RESERVED(62)
    IMAGECORE_RESERVED(63)
    IMAGECORE_RESERVED(64)
    IMAGECORE_RESERVED(65)
    IMAGECORE_RESERVED(67)
#undef IMAGECORE_RESERVED

private:
    // Decodes a file (at a size when width and height are given) and takes
    // over its pixels, resolution and profile.
    HRESULT LoadFrom(BSTR path, LONG width, LONG height, LONG bitsPerPixel);
    // The encoded file of the pixels, for SaveFile and Write.
    std::vector<BYTE> Encode(LONG format, LONG bitsPerPixel, LONG quality) const;
    void Take(DecodedImage&& image);
    void RequirePixels() const;

    ModuleLock moduleLock_;
    com::ConnectionPoint events_;
    Pixels pixels_;
    LONG dpiX_ = 0; // 0: not known
    LONG dpiY_ = 0;
    std::vector<BYTE> profile_;
    LONG progressSteps_ = 0;
    LONG_PTR progressContext_ = 0;
    bool dirty_ = false;
};

} // namespace imagecore
