// The runtime's own interface between its render items and its container
// elements: an item of a display list draws only what its element paints
// itself, because every element placed inside it has an item of its own.
#pragma once

#include "oztImage/RenderIcm.h"

// {E9EB4670-E955-432B-8C91-BF898A80D792}
struct IElementOwnDraw : IUnknown {
    static constexpr IID iid{0xE9EB4670, 0xE955, 0x432B, {0x8C, 0x91, 0xBF, 0x89, 0x8A, 0x80, 0xD7, 0x92}};

    // 3: Draw (or DrawIcm when a callback is given) without the elements
    // placed inside this one.
    STDMETHOD(DrawOwn)(HDC dc, const ImageDrawContext* context, const oztImage::Geometry* geometry,
                       const ImageClipFrame* clip, int drawFlags, oztImage::IRenderIcmCallback* callback) = 0;

protected:
    ~IElementOwnDraw() = default;
};

inline constexpr IID IID_IElementOwnDraw = IElementOwnDraw::iid;
