// A bitmap that only has a size: it reports the width and height it was
// given and records the size it is resized to, so that sizes far beyond
// what the runtime would allocate can be tried.
#pragma once

#include "oztImage/Bitmap.h"
#include "platform/com/object.h"

// Only the size calls and Resize do anything. Every other method answers E_NOTIMPL, so any code
// path that needs pixels, files or drawing fails with that result.
class SizeOnlyBitmap : public com::Object<SizeOnlyBitmap, IBitmap> {
public:
    SizeOnlyBitmap(LONG width, LONG height) : width_(width), height_(height) {}

    // The last accepted Resize size, both 0 until a resize succeeds.
    LONG resizedWidth = 0;
    LONG resizedHeight = 0;
    // The number of accepted resizes, so a test can check that a resize happened once or not at
    // all.
    int resizes = 0;

    // Always reports 24 bits per pixel, whatever size was given.
    STDMETHOD(GetBitsPerPixel)(LONG* bits) override
    {
        *bits = 24;
        return S_OK;
    }
    // Answers the constructor's size even after Resize, which records the new size but does not
    // change what GetWidth and GetHeight report.
    STDMETHOD(GetWidth)(LONG* width) override
    {
        *width = width_;
        return S_OK;
    }
    STDMETHOD(GetHeight)(LONG* height) override
    {
        *height = height_;
        return S_OK;
    }
    // A width or height of zero or less is rejected without being recorded. Any positive size is
    // accepted without allocating, and the third argument is ignored.
    STDMETHOD(Resize)(LONG width, LONG height, LONG) override
    {
        if (width <= 0 || height <= 0)
            return E_INVALIDARG;
        resizedWidth = width;
        resizedHeight = height;
        ++resizes;
        return S_OK;
    }
    // Stride and bits are not available, so nothing can read pixels from this bitmap.
    STDMETHOD(GetStride)(LONG*) override { return E_NOTIMPL; }
    STDMETHOD(GetBits)(const BYTE**) override { return E_NOTIMPL; }
    STDMETHOD(Reserved8)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved9)() override { return E_NOTIMPL; }
    STDMETHOD(Reset)(LONG) override { return E_NOTIMPL; }
    STDMETHOD(Reserved11)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved12)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved13)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved14)() override { return E_NOTIMPL; }
    STDMETHOD(SetDIBSection)(HBITMAP) override { return E_NOTIMPL; }
    STDMETHOD(Reserved16)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved17)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved18)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved19)() override { return E_NOTIMPL; }
    STDMETHOD(GetProfile)(VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(SetProfile)(VARIANT) override { return E_NOTIMPL; }
    STDMETHOD(Reserved22)() override { return E_NOTIMPL; }
    STDMETHOD(LoadFile)(BSTR, LONG) override { return E_NOTIMPL; }
    STDMETHOD(LoadFileAtSize)(BSTR, LONG, LONG, LONG) override { return E_NOTIMPL; }
    STDMETHOD(Reserved25)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved26)() override { return E_NOTIMPL; }
    STDMETHOD(SaveFile)(BSTR, LONG, LONG, LONG) override { return E_NOTIMPL; }
    STDMETHOD(Reserved28)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved29)() override { return E_NOTIMPL; }
    // Drawing is not supported. Calling it answers E_NOTIMPL rather than painting anything.
    STDMETHOD(Draw)(HDC, const RECT*, const RECT*, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Reserved32)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved33)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved34)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved35)() override { return E_NOTIMPL; }
    STDMETHOD(Rotate)(double) override { return E_NOTIMPL; }
    STDMETHOD(Reserved37)() override { return E_NOTIMPL; }
    STDMETHOD(ConvertToGray)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved39)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved40)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved41)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved42)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved43)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved44)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved45)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved46)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved47)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved48)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved49)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved50)() override { return E_NOTIMPL; }
    STDMETHOD(SetProgress)(LONG, LONG_PTR) override { return E_NOTIMPL; }

private:
    LONG width_;
    LONG height_;
};
