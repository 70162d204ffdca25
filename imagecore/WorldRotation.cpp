/*
 * Prepends a rotation about a rectangle to a device context's world transform, so what is drawn
 * next appears turned.
 */
#include "imagecore/WorldRotation.h"

#include "imagecore/ImageError.h"
#include "oztImage/RotationTransform.h"
#include "platform/gdi/transform.h"
#include "platform/win32/hresult.h"

namespace imagecore {

void RotateWorld(HDC dc, double turns, const RECT& rect)
{
    if (turns == 0.0)
        return;
    const XFORM rotation = oztImage::RotationAbout(turns, rect);
    // ModifyWorldTransform needs GM_ADVANCED, so the mode is set first.
    if (!SetGraphicsMode(dc, GM_ADVANCED) || !ModifyWorldTransform(dc, &rotation, MWT_LEFTMULTIPLY))
        throw ImageError(E_FAIL, "the device context cannot be turned");
}

} // namespace imagecore
