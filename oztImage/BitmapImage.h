// Image elements that show a bitmap, and the events through which such an
// element asks its owner for the bitmap when it needs it. A method's
// position below is its vtable slot.
#pragma once

#include "oztImage/ImageIds.h"
#include "platform/com/unknown.h"

struct IImage;
struct IBitmap;

// {305D0C87-B6B2-11D0-B5D8-A0332E90214F}. Such elements carry the tag "id"
// naming their bitmap.
struct IBitmapImage : IUnknown {
    static constexpr IID iid = oztImage::ImageFamilyId(0x305D0C87);

    STDMETHOD(Reserved3)() = 0;
    // 4: the bitmap to show (a reference is kept), or null to let it go.
    STDMETHOD(SetBitmap)(IBitmap* bitmap) = 0;

protected:
    ~IBitmapImage() = default;
};

namespace oztImage {

// {51B1F5B0-1A78-11D4-920D-0080C8D812CE}: fired by a bitmap element through
// its connection point.
struct IImageAccessEvents : IUnknown {
    static constexpr IID iid{0x51B1F5B0, 0x1A78, 0x11D4, {0x92, 0x0D, 0x00, 0x80, 0xC8, 0xD8, 0x12, 0xCE}};

    // 3: the element wants its bitmap now; the sink answers S_FALSE (1)
    // when it served the element and S_OK (0) when the element is not its.
    STDMETHOD(OnBitmapWanted)(IImage* element) = 0;
    // 4: the element no longer needs its bitmap.
    STDMETHOD(OnBitmapReleased)(IImage* element) = 0;
    // 5: not fired by the runtime's elements; sinks answer S_FALSE.
    STDMETHOD(OnReserved)(void* argument) = 0;

protected:
    ~IImageAccessEvents() = default;
};

} // namespace oztImage

inline constexpr IID IID_IBitmapImage = IBitmapImage::iid;
inline constexpr IID IID_IImageAccessEvents = oztImage::IImageAccessEvents::iid;
