// IFillImage: the fill's colours, gradient and opacity. A put of a value
// equal to the stored one changes nothing; any other value is stored as it
// is (none is range-checked) and marks the image modified.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/types.h"

// {96B489B1-0CE3-42CC-ADEE-BB0F49E5C113}
struct IFillImage : IUnknown {
    static constexpr IID iid{0x96B489B1, 0x0CE3, 0x42CC, {0xAD, 0xEE, 0xBB, 0x0F, 0x49, 0xE5, 0xC1, 0x13}};

    // 3: the weight of the fill against what lies under it: 1 covers it,
    // 0 leaves it.
    STDMETHOD(PutOpacity)(float opacity) = 0;
    STDMETHOD(GetOpacity)(float* opacity) = 0;
    // 5: 0 one colour, 1 a linear gradient from the first colour to the
    // second; any other value draws the first colour.
    STDMETHOD(PutFillType)(LONG type) = 0;
    STDMETHOD(GetFillType)(LONG* type) = 0;
    // 7: the gradient's direction in turns, counter-clockwise, 0 pointing
    // right.
    STDMETHOD(PutAngle)(float angle) = 0;
    STDMETHOD(GetAngle)(float* angle) = 0;
    // 9: both colours at once.
    STDMETHOD(PutColors)(COLORREF first, COLORREF second) = 0;
    STDMETHOD(GetFirstColor)(COLORREF* color) = 0;
    STDMETHOD(GetSecondColor)(COLORREF* color) = 0;
    // 12: kept, copied and saved; not used in drawing.
    STDMETHOD(PutExtra)(float extra) = 0;
    STDMETHOD(GetExtra)(float* extra) = 0;

protected:
    ~IFillImage() = default;
};
