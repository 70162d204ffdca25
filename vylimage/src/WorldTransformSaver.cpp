/*
 * Sets a DC's world transform aside for a scope: only an advanced-mode DC is changed, and Restore
 * runs once, from the destructor if not called before.
 */
#include "vylimage/src/WorldTransformSaver.h"

#include "platform/gdi/transform.h"

namespace vylimage {

WorldTransformSaver::WorldTransformSaver(HDC dc) : dc_(dc), mode_(GetGraphicsMode(dc))
{
    if (mode_ != GM_ADVANCED)
        return;
    GetWorldTransform(dc_, &transform_);
    // Identity first, because the DC cannot return to compatible mode while another transform is
    // set.
    ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
    SetGraphicsMode(dc_, GM_COMPATIBLE);
}

WorldTransformSaver::~WorldTransformSaver()
{
    if (!restored_)
        Restore();
}

bool WorldTransformSaver::Restore()
{
    restored_ = true;
    if (mode_ != GM_ADVANCED)
        return true;
    // The mode goes back before the transform, since a world transform can only be set in advanced
    // mode.
    return SetGraphicsMode(dc_, mode_) != 0 && SetWorldTransform(dc_, &transform_) != FALSE;
}

} // namespace vylimage
