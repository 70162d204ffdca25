// Look-up tables: the runtime's LUT object (ILut) and the interface through
// which an image takes a table (IImageLut).
//
// Table values travel as a VARIANT of VT_ARRAY|VT_UI1 holding a
// two-dimensional SAFEARRAY: the first (leftmost) dimension the input level,
// 256 levels, the second the channel. Four channels are master, red, green,
// blue (a value goes through its colour's table, then the master table);
// three are red, green, blue. The lower bounds may be any value.
#pragma once

#include "oztImage/ImageIds.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

// {12B65E11-171C-11D3-BD0F-0080C8E4AFC3}; persists through IPersistStream.
struct ILut : IUnknown {
    static constexpr IID iid = oztImage::LutFamilyId(0x12B65E11);

    STDMETHOD(Reserved3)() = 0;
    STDMETHOD(Reserved4)() = 0;
    STDMETHOD(Reserved5)() = 0;
    STDMETHOD(Reserved6)() = 0;
    STDMETHOD(Reserved7)() = 0;
    STDMETHOD(Reserved8)() = 0;
    STDMETHOD(Reserved9)() = 0;
    // 10, 11: oztImage::kLutModeColour or kLutModeMaster.
    STDMETHOD(GetMode)(LONG* mode) = 0;
    STDMETHOD(SetMode)(LONG mode) = 0;
    STDMETHOD(Reserved12)() = 0;
    STDMETHOD(Reserved13)() = 0;
    STDMETHOD(Reserved14)() = 0;
    STDMETHOD(Reserved15)() = 0;
    STDMETHOD(Reserved16)() = 0;
    STDMETHOD(Reserved17)() = 0;
    STDMETHOD(Reserved18)() = 0;
    STDMETHOD(Reserved19)() = 0;
    // 20: the table as 256 levels by 4 channels (master, red, green, blue).
    STDMETHOD(GetValues)(VARIANT* values) = 0;
    // 21: replaces the table (3 or 4 channels of 256 levels).
    STDMETHOD(SetValues)(VARIANT values) = 0;

protected:
    ~ILut() = default;
};

// {916CFD00-2A0A-11D3-BD11-00608C84C060}
struct IImageLut : IUnknown {
    static constexpr IID iid = oztImage::OperationFamilyId(0x916CFD00);

    // 3: applies the table to what the image draws from now on; VT_EMPTY
    // applies nothing.
    STDMETHOD(SetLut)(VARIANT values) = 0;

protected:
    ~IImageLut() = default;
};

namespace oztImage {

// Modes of a LUT object. In colour mode all four channels are in force; in
// master mode only the master table is, and the colour tables read back as
// identity.
inline constexpr LONG kLutModeColour = 1;
inline constexpr LONG kLutModeMaster = 2;

inline constexpr int kLutLevels = 256;

} // namespace oztImage

inline constexpr IID IID_ILut = ILut::iid;
inline constexpr IID IID_IImageLut = IImageLut::iid;
