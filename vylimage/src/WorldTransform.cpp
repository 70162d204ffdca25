/*
 * Rotates a DC for the life of an object: zero turns leave the DC as found, and the destructor
 * restores only when the rotation was applied.
 */
#include "vylimage/src/WorldTransform.h"

#include "oztImage/RotationTransform.h"
#include "platform/gdi/transform.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/OztException.h"

namespace vylimage {

WorldRotation::WorldRotation(HDC dc, double turns, const RECT& rect) : dc_(dc), mode_(GetGraphicsMode(dc))
{
    if (turns == 0.0)
        return;
    if (mode_ == GM_ADVANCED)
        GetWorldTransform(dc_, &transform_);
    const XFORM rotation = oztImage::RotationAbout(turns, rect);
    // If either step fails, the mode that was found is put back before throwing, and turned_ stays
    // false.
    if (!SetGraphicsMode(dc_, GM_ADVANCED) || !ModifyWorldTransform(dc_, &rotation, MWT_LEFTMULTIPLY)) {
        SetGraphicsMode(dc_, mode_);
        ThrowOleException(E_FAIL, "ImageRender", __LINE__);
    }
    turned_ = true;
}

WorldRotation::~WorldRotation()
{
    if (!turned_)
        return;
    // Transform first, while still in advanced mode; a DC found in compatible mode gets back the
    // identity it had.
    SetWorldTransform(dc_, &transform_);
    SetGraphicsMode(dc_, mode_);
}

} // namespace vylimage
