// The bitmap object of the image runtime: IBitmap and the interfaces that
// extend it, its resolution, and its progress events. A method's position
// below is its vtable slot (0-2 are IUnknown's); the slots named Reserved
// are kept free so that every method sits where its callers expect it, and
// answer E_NOTIMPL.
//
// Pixels are 24 bits per pixel, blue-green-red, in bottom-up rows padded to
// a multiple of 4 bytes: the layout of a 24-bit DIB section. Format codes,
// quality codes and the persisted form are described in imagecore/README.md
// and named in oztImage/BitmapFormats.h.
#pragma once

#include "oztImage/ImageIds.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/gdi/types.h"

// {A572BAD3-E936-11D0-B5D8-A0332E90214F}
struct IBitmap : IUnknown {
    static constexpr IID iid = oztImage::BitmapFamilyId(0xA572BAD3);

    // 3: 24 while the bitmap holds pixels, 0 while it is empty.
    STDMETHOD(GetBitsPerPixel)(LONG* bitsPerPixel) = 0;
    // 4, 5: size in pixels; 0 while empty.
    STDMETHOD(GetWidth)(LONG* width) = 0;
    STDMETHOD(GetHeight)(LONG* height) = 0;
    // 6: bytes per row (a multiple of 4).
    STDMETHOD(GetStride)(LONG* bytesPerRow) = 0;
    // 7: the rows, bottom row first; valid until the bitmap next changes.
    // Null while empty.
    STDMETHOD(GetBits)(const BYTE** bits) = 0;
    STDMETHOD(Reserved8)() = 0;
    STDMETHOD(Reserved9)() = 0;
    // 10: forgets the progress steps and context of SetProgress before new
    // work begins; pixels, resolution and profile stay. No option bits
    // are defined: anything but 0 gives E_INVALIDARG.
    STDMETHOD(Reset)(LONG options) = 0;
    STDMETHOD(Reserved11)() = 0;
    STDMETHOD(Reserved12)() = 0;
    STDMETHOD(Reserved13)() = 0;
    STDMETHOD(Reserved14)() = 0;
    // 15: takes a copy of a 24- or 32-bit DIB section's pixels and its
    // resolution; the caller keeps the section.
    STDMETHOD(SetDIBSection)(HBITMAP dib) = 0;
    STDMETHOD(Reserved16)() = 0;
    STDMETHOD(Reserved17)() = 0;
    STDMETHOD(Reserved18)() = 0;
    STDMETHOD(Reserved19)() = 0;
    // 20, 21: the ICC profile that goes with the pixels, as VT_ARRAY|VT_UI1
    // bytes; VT_EMPTY when there is none. A load takes the file's embedded
    // profile; a save embeds it where the format carries one.
    STDMETHOD(GetProfile)(VARIANT* profile) = 0;
    STDMETHOD(SetProfile)(VARIANT profile) = 0;
    STDMETHOD(Reserved22)() = 0;
    // 23: decodes the whole file. bitsPerPixel must be 24 (or 0, meaning 24).
    // S_OK only when the pixels were loaded; on failure the bitmap is unchanged.
    STDMETHOD(LoadFile)(BSTR path, LONG bitsPerPixel) = 0;
    // 24: decodes the file at the given size: at a codec's reduced size
    // where it offers one, then resampled to exactly width x height.
    STDMETHOD(LoadFileAtSize)(BSTR path, LONG width, LONG height, LONG bitsPerPixel) = 0;
    STDMETHOD(Reserved25)() = 0;
    STDMETHOD(Reserved26)() = 0;
    // 27: encodes the pixels into a file. bitsPerPixel 0 or 24; quality is
    // read by JPEG only. S_OK only when the whole file was written; a failed
    // save leaves no file behind.
    STDMETHOD(SaveFile)(BSTR path, LONG format, LONG bitsPerPixel, LONG quality) = 0;
    STDMETHOD(Reserved28)() = 0;
    STDMETHOD(Reserved29)() = 0;
    // 30: resamples to a new size: area averaging when shrinking, linear
    // interpolation when enlarging. bitsPerPixel 0 or 24.
    STDMETHOD(Resize)(LONG width, LONG height, LONG bitsPerPixel) = 0;
    // 31: draws the source rectangle of the bitmap into the target
    // rectangle of the device context with the raster operation.
    STDMETHOD(Draw)(HDC dc, const RECT* target, const RECT* source, DWORD rop) = 0;
    STDMETHOD(Reserved32)() = 0;
    STDMETHOD(Reserved33)() = 0;
    STDMETHOD(Reserved34)() = 0;
    STDMETHOD(Reserved35)() = 0;
    // 36: turns the bitmap by a multiple of a quarter turn, in the sense of
    // oztImage::RotatePoint (0.25 turns the picture a quarter counter-clockwise
    // as seen). Other angles give E_INVALIDARG.
    STDMETHOD(Rotate)(double turns) = 0;
    STDMETHOD(Reserved37)() = 0;
    // 38: replaces every pixel by its grey level (ITU-R BT.601 weights), in
    // all three channels: turns a coverage bitmap into a mask.
    STDMETHOD(ConvertToGray)() = 0;
    STDMETHOD(Reserved39)() = 0;
    STDMETHOD(Reserved40)() = 0;
    STDMETHOD(Reserved41)() = 0;
    STDMETHOD(Reserved42)() = 0;
    STDMETHOD(Reserved43)() = 0;
    STDMETHOD(Reserved44)() = 0;
    STDMETHOD(Reserved45)() = 0;
    STDMETHOD(Reserved46)() = 0;
    STDMETHOD(Reserved47)() = 0;
    STDMETHOD(Reserved48)() = 0;
    STDMETHOD(Reserved49)() = 0;
    STDMETHOD(Reserved50)() = 0;
    // 51: the number of progress steps of the next load and a context value
    // handed back with every event (oztImage::IBitmapEvents). Steps of 0
    // fire no events.
    STDMETHOD(SetProgress)(LONG steps, LONG_PTR context) = 0;

protected:
    ~IBitmap() = default;
};

// {916CFD01-2A0A-11D3-BD11-00608C84C060}: sharpening, on top of IBitmap.
struct IImageSharpen : IBitmap {
    static constexpr IID iid = oztImage::OperationFamilyId(0x916CFD01);
    using base_interface = IBitmap;

    STDMETHOD(Reserved52)() = 0;
    STDMETHOD(Reserved53)() = 0;
    STDMETHOD(Reserved54)() = 0;
    STDMETHOD(Reserved55)() = 0;
    STDMETHOD(Reserved56)() = 0;
    STDMETHOD(Reserved57)() = 0;
    STDMETHOD(Reserved58)() = 0;
    STDMETHOD(Reserved59)() = 0;
    STDMETHOD(Reserved60)() = 0;
    STDMETHOD(Reserved61)() = 0;
    STDMETHOD(Reserved62)() = 0;
    STDMETHOD(Reserved63)() = 0;
    STDMETHOD(Reserved64)() = 0;
    STDMETHOD(Reserved65)() = 0;
    // 66: unsharp masking: each pixel moves away from the mean of the
    // kernel x kernel square around it by strength percent of the
    // difference. kernel odd, 3 to 31; strength 0 to 1000.
    STDMETHOD(Sharpen)(LONG kernel, LONG strength) = 0;

protected:
    ~IImageSharpen() = default;
};

// {916CFD04-2A0A-11D3-BD11-00608C84C060}: writing into a stream, on top of
// IImageSharpen.
struct IImageWriter : IImageSharpen {
    static constexpr IID iid = oztImage::OperationFamilyId(0x916CFD04);
    using base_interface = IImageSharpen;

    STDMETHOD(Reserved67)() = 0;
    // 68: encodes the pixels at the stream's current position, which ends
    // up after the last byte written. Arguments as SaveFile's, with option
    // in place of quality.
    STDMETHOD(Write)(IStream* stream, LONG format, LONG bitsPerPixel, LONG option) = 0;

protected:
    ~IImageWriter() = default;
};

// {E947D97C-DC72-4597-B79C-3B9740F7F470}
struct IBitmapResolution : IUnknown {
    static constexpr IID iid{0xE947D97C, 0xDC72, 0x4597, {0xB7, 0x9C, 0x3B, 0x97, 0x40, 0xF7, 0xF4, 0x70}};

    // 3: dots per inch on each axis, 1 to 65535.
    STDMETHOD(SetResolution)(LONG dpiX, LONG dpiY) = 0;
    STDMETHOD(GetResolution)(LONG* dpiX, LONG* dpiY) = 0;

protected:
    ~IBitmapResolution() = default;
};

namespace oztImage {

// {A572BACF-E936-11D0-B5D8-A0332E90214F}: the progress of a load, offered
// through the bitmap's connection point. context is the value given to
// IBitmap::SetProgress. A sink answers S_OK or S_FALSE to go on; a failure
// code stops the load, which then fails with E_ABORT.
struct IBitmapEvents : IUnknown {
    static constexpr IID iid = BitmapFamilyId(0xA572BACF);

    // 3: the load begins and will report `steps` steps.
    STDMETHOD(OnProgressStart)(LONG_PTR context, LONG steps) = 0;
    // 4: step `step` (1 to steps) is done.
    STDMETHOD(OnProgress)(LONG_PTR context, LONG step) = 0;
    // 5: the load ended with `result`.
    STDMETHOD(OnProgressEnd)(LONG_PTR context, HRESULT result) = 0;

protected:
    ~IBitmapEvents() = default;
};

} // namespace oztImage

inline constexpr IID IID_IBitmap = IBitmap::iid;
inline constexpr IID IID_IImageSharpen = IImageSharpen::iid;
inline constexpr IID IID_IImageWriter = IImageWriter::iid;
inline constexpr IID IID_IBitmapResolution = IBitmapResolution::iid;
inline constexpr IID IID_IBitmapEvents = oztImage::IBitmapEvents::iid;
