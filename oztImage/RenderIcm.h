// Drawing element by element under colour management: an image that
// offers IRenderIcm calls the caller's callback before each of its elements,
// so that the caller can select that element's colour space.
#pragma once

#include "oztImage/Image.h"

namespace oztImage {

// A plain interface (no COM identity), implemented by the caller of
// IRenderIcm::DrawIcm for the duration of that call.
class IRenderIcmCallback {
public:
    // Prepares the device context for one element; a failure stops the draw.
    virtual HRESULT PrepareDC(HDC dc, IUnknown* element) = 0;
    virtual ~IRenderIcmCallback() = default;
};

} // namespace oztImage

// {B76EA64E-9725-4FBB-BDD9-095B4C0E9BD6}: IImage's slots, then slot 18.
struct IRenderIcm : IImage {
    static constexpr IID iid{0xB76EA64E, 0x9725, 0x4FBB, {0xBD, 0xD9, 0x09, 0x5B, 0x4C, 0x0E, 0x9B, 0xD6}};
    using base_interface = IImage;

    // 18: Draw, calling the callback before each sub-element.
    STDMETHOD(DrawIcm)(HDC dc, const ImageDrawContext* context, const oztImage::Geometry* geometry,
                       const ImageClipFrame* clip, int drawFlags, oztImage::IRenderIcmCallback* callback) = 0;

protected:
    ~IRenderIcm() = default;
};

inline constexpr IID IID_IRenderIcm = IRenderIcm::iid;
