// IImage::Draw: the effects before the image, the image in bands (turned
// by the DC where the kind cannot turn itself), the effects after it.
#include "vylimage/src/DrawPipeline.h"

#include <optional>

#include "oztImage/Bitmap.h"
#include "oztImage/DeviceMapping.h"
#include "oztImage/ImageEffect.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/rect.h"
#include "platform/gdi/transform.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/BandPlan.h"
#include "vylimage/src/BitmapDC.h"
#include "vylimage/src/ImageBase.h"
#include "vylimage/src/RenderDC.h"
#include "vylimage/src/RuntimeObjects.h"
#include "vylimage/src/Visibility.h"
#include "vylimage/src/WorldTransform.h"

namespace vylimage {

namespace {

using oztImage::Geometry;

constexpr char kSource[] = "ImageRender";

// The flags a kind's DrawContent is given for a band.
int ContentFlags(int drawFlags)
{
    return ((drawFlags | oztImage::kDrawNoBanding) & ~oztImage::kDrawEffectsPresent) | oztImage::kDrawEffectsAbsent;
}

// The surface for one band of a draw: direct unless banding or effects
// need a buffer; with effects, a target other than a memory DC or the
// screen always gets one.
void MakeSurface(std::optional<COztRenderDC>& surface, COztImageBase& image, HDC target,
                 const ImageDrawContext& context, const Geometry& geometry, int drawFlags, bool banded)
{
    if (!banded && !EffectsCheck(image, context, geometry, drawFlags))
        surface.emplace(target);
    else if (!banded && IsMemoryOrScreen(target))
        surface.emplace(target);
    else
        surface.emplace(target, context.deviceRect);
}

// Calls the kind's DrawContent on a surface, turning the drawing DC about
// the geometry's unturned device rectangle when the kind cannot turn
// itself.
void DrawTurned(COztImageBase& image, COztRenderDC& surface, const ImageDrawContext& context,
                const Geometry& geometry, const ImageClipFrame& clip, int contentFlags)
{
    if (!PipelineRotates(geometry.rotation, image.GetRotationCaps())) {
        image.DrawContent(surface, context, geometry, clip, contentFlags);
        return;
    }
    const RECT rect = oztImage::UnturnedRect(oztImage::MapToDevice(context, geometry));
    const WorldRotation rotation(surface.GetDrawingDC(), geometry.rotation, rect);
    Geometry unturned = geometry;
    unturned.rotation = 0.0;
    image.DrawContent(surface, context, unturned, clip, contentFlags);
}

// The effects' view of the image: its device bounds cut to what the
// context draws.
RECT EffectsRect(const ImageDrawContext& context, const Geometry& geometry)
{
    return VisiblePart(context, DeviceRect(context, geometry));
}

// Draws the image on a white and on a black bitmap over the rectangle; the
// difference is its coverage: 0 where it paints opaquely, 255 where it does
// not paint. Answers the mask as an image runtime bitmap.
ComPtr<IBitmap> CoverageMask(COztImageBase& image, HDC target, const ImageDrawContext& context,
                             const Geometry& geometry, const ImageClipFrame& clip, int drawFlags, const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int dpiX = GetDeviceCaps(target, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(target, LOGPIXELSY);
    CBitmapDC white, black;
    if (!white.Create(target, width, height, dpiX, dpiY) || !black.Create(target, width, height, dpiX, dpiY))
        ThrowOleException(E_FAIL, kSource, __LINE__);
    PatBlt(white, 0, 0, width, height, WHITENESS);
    PatBlt(black, 0, 0, width, height, BLACKNESS);
    const int maskFlags = drawFlags | oztImage::kDrawMaskPass;
    for (CBitmapDC* pass : {&white, &black}) {
        SetWindowOrgEx(*pass, rect.left, rect.top, nullptr);
        {
            COztRenderDC surface(*pass);
            DrawTurned(image, surface, context, geometry, clip, maskFlags);
        }
        SetWindowOrgEx(*pass, 0, 0, nullptr);
    }
    for (int y = 0; y < height; ++y) {
        BYTE* w = white.Row(y);
        const BYTE* b = black.Row(y);
        for (int i = 0; i < 3 * width; ++i)
            w[i] = static_cast<BYTE>(w[i] - b[i]);
    }
    ComPtr<IBitmap> mask = CreateRuntimeObject<IBitmap>(oztImage::CLSID_BitmapObject);
    CheckRuntimeCall(mask->Reset(0), __LINE__);
    CheckRuntimeCall(mask->SetDIBSection(white.DetachBitmap()), __LINE__);
    CheckRuntimeCall(mask->ConvertToGray(), __LINE__);
    return mask;
}

using EffectCall = HRESULT (IImageEffect::*)(HDC, const ImageDrawContext*, const RECT*, float, void*, IBitmap*, int);

void CallEffects(const COztImageBase::EffectEntries& effects, EffectCall call, HDC target,
                 const ImageDrawContext& context, const RECT& rect, double rotation, IBitmap* mask)
{
    for (const ComPtr<IImageEffect>& effect : effects) {
        if (effect)
            CheckRuntimeCall((effect.Get()->*call)(target, &context, &rect, static_cast<float>(rotation), nullptr,
                                                   mask, 0),
                             __LINE__);
    }
}

} // namespace

bool PipelineRotates(double rotation, int rotationCaps)
{
    if (rotation == 0.0)
        return false;
    if (rotation == 0.25 || rotation == 0.5 || rotation == 0.75)
        return !(rotationCaps & kRotatesQuarterTurns);
    return !(rotationCaps & kRotatesAnyAngle);
}

void COztImageBase::DrawImage(HDC dc, const ImageDrawContext& context, const Geometry& geometry,
                              const ImageClipFrame& clip, int drawFlags)
{
    // Effects before the image, with its coverage mask.
    const EffectEntries effects = GetEffects();
    const bool withEffects = !effects.empty();
    const RECT effectsRect = EffectsRect(context, geometry);
    ComPtr<IBitmap> mask;
    if (withEffects && !IsRectEmpty(&effectsRect)) {
        mask = CoverageMask(*this, dc, context, geometry, clip, drawFlags, effectsRect);
        if (!(drawFlags & oztImage::kDrawNoEffects))
            CallEffects(effects, &IImageEffect::BeforeDraw, dc, context, effectsRect, geometry.rotation, mask.Get());
    }

    // The image, band by band.
    ImageDrawContext band = context;
    const LONGLONG count = (drawFlags & oztImage::kDrawNoBanding) ? 1 : BandCount(context.deviceRect);
    for (LONGLONG i = 0; i < count; ++i) {
        band.deviceRect = count == 1 ? context.deviceRect : BandRect(context.deviceRect, i, count);
        std::optional<COztRenderDC> surface;
        MakeSurface(surface, *this, dc, band, geometry, drawFlags | oztImage::kDrawNoBanding, count != 1);
        DrawTurned(*this, *surface, band, geometry, clip, ContentFlags(drawFlags));
    }

    // Effects after it.
    if (mask && !(drawFlags & oztImage::kDrawNoEffects))
        CallEffects(effects, &IImageEffect::AfterDraw, dc, context, effectsRect, geometry.rotation, mask.Get());
}

} // namespace vylimage
