// The draw pipeline shared by every element kind.
#include "imagecore/ImageElement.h"

#include "imagecore/BitmapObject.h"
#include "imagecore/ClipRegion.h"
#include "oztImage/DeviceMapping.h"
#include "imagecore/GdiHandles.h"
#include "imagecore/ImageError.h"
#include "imagecore/ImageLimits.h"
#include "oztImage/ImageFlags.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/rect.h"
#include "platform/gdi/transform.h"

namespace imagecore {

namespace {

bool WantsEffects(const DrawPass& pass, const oztImage::EffectList& effects)
{
    // Effects are not drawn onto coverage masks: a mask shows the element
    // alone.
    return !effects.Empty() && !(pass.flags & (oztImage::kDrawNoEffects | oztImage::kDrawMaskPass));
}

} // namespace

// Culls, prepares the DC, then draws with or without effects; the effects receive the visible part
// of the bounds, not the whole.
void ImageElement::DrawElement(const DrawPass& pass)
{
    const ImageDrawContext& context = *pass.context;
    if (!oztImage::IsUsableContext(context))
        throw ImageError(E_INVALIDARG, "a draw context without a scale");
    const RECT bounds = oztImage::DeviceBounds(oztImage::MapToDevice(context, pass.geometry));
    RECT visible{};
    // An element whose device bounds miss the draw area costs nothing, not even the callback.
    if (!IntersectRect(&visible, &bounds, &context.deviceRect))
        return; // outside the area being drawn
    if (pass.callback)
        Check(pass.callback->PrepareDC(pass.dc, Self()), "preparing the device context for an element");
    if (WantsEffects(pass, effects_))
        DrawWithEffects(pass, visible);
    else
        DrawClipped(pass);
}

void ImageElement::DrawClipped(const DrawPass& pass)
{
    // Restores the clip region and any other DC state that DrawContent changes, even when it
    // throws.
    SavedDC saved(pass.dc);
    // Content is drawn only when IntersectClipFrame reports something left to draw.
    if (IntersectClipFrame(pass.dc, *pass.context, pass.clip))
        DrawContent(pass);
}

void ImageElement::DrawWithEffects(const DrawPass& pass, const RECT& bounds)
{
    // The mask is made before any effect runs and is shared by every BeforeDraw and AfterDraw.
    const ComPtr<IBitmap> mask = CoverageMask(pass, bounds);
    const auto rotation = static_cast<float>(pass.geometry.rotation);
    // A copy: the list may change while the effects are called.
    const oztImage::EffectList::Entries effects = effects_.All();
    for (const ComPtr<IImageEffect>& effect : effects) {
        // Null entries in the list are skipped.
        if (effect)
            Check(effect->BeforeDraw(pass.dc, pass.context, &bounds, rotation, nullptr, mask.Get(), 0),
                  "an effect before its element");
    }
    DrawClipped(pass);
    // AfterDraw runs in the same order as BeforeDraw, not reversed.
    for (const ComPtr<IImageEffect>& effect : effects) {
        if (effect)
            Check(effect->AfterDraw(pass.dc, pass.context, &bounds, rotation, nullptr, mask.Get(), 0),
                  "an effect after its element");
    }
}

// The element drawn once on white and once on black over the visible part
// of its bounds: where it paints opaquely the two agree and the mask is 0,
// where it does not paint it is 255.
ComPtr<IBitmap> ImageElement::CoverageMask(const DrawPass& pass, const RECT& bounds)
{
    const LONG width = bounds.right - bounds.left;
    const LONG height = bounds.bottom - bounds.top;
    OffscreenBitmap white(width, height);
    OffscreenBitmap black(width, height);
    for (OffscreenBitmap* side : {&white, &black}) {
        PatBlt(side->Dc(), 0, 0, width, height, side == &white ? WHITENESS : BLACKNESS);
        // Device coordinates starting at bounds.left, bounds.top map to pixel 0,0 of each bitmap.
        SetWindowOrgEx(side->Dc(), bounds.left, bounds.top, nullptr);
        DrawPass onMask = pass;
        onMask.dc = side->Dc();
        // The mask flag stops effects, nested ones included. No callback is called for the mask,
        // and ownOnly is cleared so that placed elements count in it.
        onMask.flags |= oztImage::kDrawMaskPass;
        onMask.callback = nullptr;
        onMask.ownOnly = false;
        DrawClipped(onMask);
    }
    const std::size_t bytes = static_cast<std::size_t>(DibStride(width)) * static_cast<std::size_t>(height);
    BYTE* w = white.Bits();
    const BYTE* b = black.Bits();
    // Per byte, white minus black: an opaque byte drawn as 90 on both gives 0, an untouched byte
    // gives 255 - 0 = 255, and any underflow clamps to 0.
    for (std::size_t i = 0; i < bytes; ++i)
        w[i] = w[i] > b[i] ? static_cast<BYTE>(w[i] - b[i]) : 0;

    // Release unselects the section, as SetDIBSection needs it out of any DC.
    const BitmapHandle dib = white.Release();
    ComPtr<IBitmap> mask;
    Check(BitmapObject::CreateObject(IID_IBitmap, mask.AsVoid()), "a bitmap for the coverage mask");
    Check(mask->Reset(0), "resetting the mask bitmap");
    Check(mask->SetDIBSection(dib.get()), "filling the mask bitmap");
    // The three channel differences can disagree, so they are merged into one grey level.
    Check(mask->ConvertToGray(), "turning the mask grey");
    return mask;
}

void ImageElement::DrawChild(IImage* child, const DrawPass& parent, const oztImage::Geometry& geometry,
                             const ImageClipFrame& clip)
{
    // With a callback, an element offering IRenderIcm is given the callback to use itself;
    // otherwise PrepareDC runs first. Without a callback the element is drawn directly.
    if (parent.callback) {
        ComQIPtr<IRenderIcm> icm(static_cast<IUnknown*>(child));
        if (icm) {
            Check(icm->DrawIcm(parent.dc, parent.context, &geometry, &clip, parent.flags, parent.callback),
                  "drawing a placed element");
            return;
        }
        Check(parent.callback->PrepareDC(parent.dc, child), "preparing the device context for an element");
    }
    Check(child->Draw(parent.dc, parent.context, &geometry, &clip, parent.flags), "drawing a placed element");
}

} // namespace imagecore
