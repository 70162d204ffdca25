// IBitmapFile: a bitmap file opened for its description, without decoding
// its pixels. A method's position below is its vtable slot.
#pragma once

#include "oztImage/ImageIds.h"
#include "platform/com/unknown.h"
#include "platform/com/bstr.h"

// {A572BAC3-E936-11D0-B5D8-A0332E90214F}
struct IBitmapFile : IUnknown {
    static constexpr IID iid = oztImage::BitmapFamilyId(0xA572BAC3);

    // 3: reads the file's header. S_OK only for a file whose header
    // describes a bitmap the runtime reads; every other outcome is a
    // failure code and leaves the object closed. A file refused for what it
    // holds fails with a Win32 code, and error information that says what
    // is wrong: ERROR_INVALID_DATA when it is damaged or cut short,
    // ERROR_NOT_SUPPORTED when it is of a kind the runtime does not read,
    // ERROR_NOT_ENOUGH_MEMORY when its bitmap is beyond the runtime's
    // limits.
    STDMETHOD(Open)(BSTR path) = 0;
    // 4: the file's format code (oztImage/BitmapFormats.h).
    STDMETHOD(GetFormat)(LONG* format) = 0;
    STDMETHOD(Reserved5)() = 0;
    // 6, 7: size in pixels of the first frame.
    STDMETHOD(GetWidth)(LONG* width) = 0;
    STDMETHOD(GetHeight)(LONG* height) = 0;
    // 8: the file's size in bytes (at most 0x7FFFFFFF).
    STDMETHOD(GetDataSize)(LONG* bytes) = 0;
    STDMETHOD(Reserved9)() = 0;
    // 10, 11: dots per inch as the file states them; 0 when it states none.
    STDMETHOD(GetXResolution)(SHORT* dpi) = 0;
    STDMETHOD(GetYResolution)(SHORT* dpi) = 0;
    STDMETHOD(Reserved12)() = 0;
    STDMETHOD(Reserved13)() = 0;
    // 14: the number of frames (pages of a multi-page TIFF; 1 otherwise).
    STDMETHOD(GetFrameCount)(LONG* count) = 0;
    // 15: the size of frame index (0-based).
    STDMETHOD(GetFrameSize)(LONG index, LONG* width, LONG* height) = 0;

protected:
    ~IBitmapFile() = default;
};

inline constexpr IID IID_IBitmapFile = IBitmapFile::iid;
