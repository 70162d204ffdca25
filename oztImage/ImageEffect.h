// IImageEffect: an effect drawn before and after an image (a shadow, a
// glow), stored with the image under its own class id. A method's position
// below is its vtable slot.
#pragma once

#include "oztImage/ImageRecords.h"
#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/gdi/types.h"

struct IBitmap;

// {005B6F6A-F7B6-4DCC-9956-C3A2C29EED50}
struct IImageEffect : IUnknown {
    static constexpr IID iid{0x005B6F6A, 0xF7B6, 0x4DCC, {0x99, 0x56, 0xC3, 0xA2, 0xC2, 0x9E, 0xED, 0x50}};

    // 3: the effect's class id, stored with the image.
    STDMETHOD(GetClassID)(CLSID* classId) = 0;
    // 4, 5: called before and after the image is drawn, with the image's
    // device rectangle, its rotation in turns and its coverage mask (0
    // where the image paints opaquely, 255 where it does not paint).
    // `reserved` is null and `flags` 0.
    STDMETHOD(BeforeDraw)(HDC dc, const ImageDrawContext* context, const RECT* bounds, float rotation,
                          void* reserved, IBitmap* mask, int flags) = 0;
    STDMETHOD(AfterDraw)(HDC dc, const ImageDrawContext* context, const RECT* bounds, float rotation,
                         void* reserved, IBitmap* mask, int flags) = 0;
    STDMETHOD(Reserved6)() = 0;
    // 7, 8: the effect's settings as text.
    STDMETHOD(GetSettings)(BSTR* settings) = 0;
    STDMETHOD(SetSettings)(BSTR settings) = 0;

protected:
    ~IImageEffect() = default;
};

inline constexpr IID IID_IImageEffect = IImageEffect::iid;
