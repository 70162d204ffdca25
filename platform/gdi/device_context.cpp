/*
 * Implements the DC object: its resolution, its surface, its coordinate transforms, the stock
 * objects a fresh state starts with, and bitmap selection for memory DCs. A bitmap's selectedInto
 * names the DC that holds it. SelectBitmap sets and clears it under SelectionMutex. The destructor
 * clears it for the current state and for every saved state, so a bitmap kept only by a saved
 * state is let go when the DC is deleted.
 */
#include "platform/gdi/device_context.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace gdi {

DeviceContext::DeviceContext(DeviceKind kind, const DeviceCaps& caps) : kind_(kind), caps_(caps)
{
    // The bitmap stays null until one is selected, so a memory DC has no surface until then.
    InitialiseState(state_);
}

DeviceContext::~DeviceContext()
{
    // A deleted memory DC lets go of its bitmap, which may then be selected
    // elsewhere or deleted.
    std::lock_guard lock(SelectionMutex());
    auto release = [this](const std::shared_ptr<BitmapObject>& bitmap) {
        // Only a binding to this DC is cleared; a bitmap since selected into another DC keeps that
        // binding.
        if (bitmap && bitmap->selectedInto == Dc())
            bitmap->selectedInto = nullptr;
    };
    release(state_.bitmap);
    for (auto& saved : saved_)
        release(saved.bitmap);
}

namespace {

// The resolution a DIB states in pixels per metre, in pixels per inch; 0 when
// it states none or one no device has.
int DibDpi(LONG perMetre)
{
    // 3937008 pixels per metre times 0.0254 is about 100,000 per inch; anything above it counts as
    // stating no resolution.
    constexpr LONG kMostPerMetre = 3937008; // 100,000 dpi
    if (perMetre <= 0 || perMetre > kMostPerMetre)
        return 0;
    // Example: 3780 pixels per metre gives 3780 * 0.0254 = 96.012, rounded to 96; the max keeps a
    // small positive value from rounding to 0.
    return std::max(1, static_cast<int>(std::lround(perMetre * 0.0254)));
}

} // namespace

int DeviceContext::DpiX() const
{
    // A zero from DibDpi, or any DC other than a memory DC holding a DIB section, falls back to
    // the caps.
    const int dib = kind_ == DeviceKind::Memory && state_.bitmap && state_.bitmap->dibSection
                        ? DibDpi(state_.bitmap->header.biXPelsPerMeter)
                        : 0;
    return dib ? dib : caps_.dpiX;
}

int DeviceContext::DpiY() const
{
    const int dib = kind_ == DeviceKind::Memory && state_.bitmap && state_.bitmap->dibSection
                        ? DibDpi(state_.bitmap->header.biYPelsPerMeter)
                        : 0;
    return dib ? dib : caps_.dpiY;
}

Raster* DeviceContext::Surface() const
{
    if (kind_ == DeviceKind::Memory)
        return state_.bitmap ? state_.bitmap->raster.get() : nullptr;
    return ownRaster_.get();
}

QTransform DeviceContext::WorldTransform() const
{
    // In compatible mode the stored world transform is ignored and the identity is used.
    if (state_.graphicsMode != GM_ADVANCED)
        return QTransform();
    const XFORM& w = state_.world;
    return QTransform(w.eM11, w.eM12, w.eM21, w.eM22, w.eDx, w.eDy);
}

QTransform DeviceContext::PageTransform() const
{
    // Example: window extent 1000 and viewport extent 96 give sx = 0.096; the window origin lands
    // on the viewport origin.
    const double sx = static_cast<double>(state_.viewportExt.cx) / state_.windowExt.cx;
    const double sy = static_cast<double>(state_.viewportExt.cy) / state_.windowExt.cy;
    // x_device = (x - window origin) * sx + viewport origin
    return QTransform(sx, 0, 0, sy, state_.viewportOrg.x - state_.windowOrg.x * sx,
                      state_.viewportOrg.y - state_.windowOrg.y * sy);
}

QRegion DeviceContext::DrawableRegion() const
{
    const Raster* raster = Surface();
    if (!raster)
        return QRegion();
    const QRegion bounds(0, 0, raster->Width(), raster->Height());
    // The clip is kept in device coordinates, so it is intersected with the surface bounds
    // directly.
    return state_.hasClip ? state_.clip.intersected(bounds) : bounds;
}

std::shared_ptr<DeviceContext> LookupDC(HDC dc)
{
    return LookupAs<DeviceContext>(dc);
}

void InitialiseState(DcState& state)
{
    state.pen = std::static_pointer_cast<PenObject>(StockObject(BLACK_PEN));
    state.brush = std::static_pointer_cast<BrushObject>(StockObject(WHITE_BRUSH));
    state.font = std::static_pointer_cast<FontObject>(StockObject(SYSTEM_FONT));
}

bool SelectBitmap(DeviceContext& dc, const std::shared_ptr<BitmapObject>& bitmap)
{
    std::lock_guard lock(SelectionMutex());
    // The stock bitmap may sit in many DCs at once, so it is exempt from this check and is never
    // marked as selected.
    if (bitmap->selectedInto && bitmap->selectedInto != dc.Dc() && bitmap != StockBitmap()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto& current = dc.State().bitmap;
    if (current && current != bitmap && current->selectedInto == dc.Dc()) {
        // A bitmap kept by a saved state stays bound to this DC.
        bool keptBySavedState = false;
        // A bitmap still held by a saved state must stay bound, or another DC could select it
        // before RestoreDC brings it back.
        for (auto& saved : dc.Saved())
            keptBySavedState = keptBySavedState || saved.bitmap == current;
        if (!keptBySavedState)
            current->selectedInto = nullptr;
    }
    if (bitmap != StockBitmap())
        bitmap->selectedInto = dc.Dc();
    // current refers into the DC's state, so this assignment changes the state itself.
    current = bitmap;
    return true;
}

} // namespace gdi
