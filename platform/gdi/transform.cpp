/*
 * Keeps a DC's coordinate state in its DcState: the map mode, the window and viewport origins and
 * extents, the graphics mode and the world transform. Points are converted with the DC's
 * logical-to-device transform. Fixed map modes derive both extents from logical units per inch and
 * the DC's resolution. The scalable modes take extents from the caller, and FixIsotropic runs
 * after each extent or mode change so that MM_ISOTROPIC keeps one unit size on both axes.
 * SetWorldTransform and ModifyWorldTransform work only in GM_ADVANCED and store only invertible
 * transforms.
 */
#include "platform/gdi/transform.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/gdi/device_context.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace gdi {
namespace {

bool ScalableMode(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

// The extents of the fixed map modes: so many logical units per inch.
void SetFixedExtents(DeviceContext& dc, int mode)
{
    // For example, MM_LOMETRIC at 600 dpi sets the window to 254 x 254 and the viewport to 600 x
    // -600. So 254 logical units span 600 pixels, and y points upward.
    DcState& s = dc.State();
    int unitsPerInch = 0;
    switch (mode) {
    case MM_LOMETRIC: unitsPerInch = 254; break;
    case MM_HIMETRIC: unitsPerInch = 2540; break;
    case MM_LOENGLISH: unitsPerInch = 100; break;
    case MM_HIENGLISH: unitsPerInch = 1000; break;
    case MM_TWIPS: unitsPerInch = 1440; break;
    // MM_TEXT, and any other fixed mode, maps one logical unit to one pixel.
    default: // MM_TEXT
        s.windowExt = SIZE{1, 1};
        s.viewportExt = SIZE{1, 1};
        return;
    }
    // y grows upwards in these modes.
    s.windowExt = SIZE{unitsPerInch, unitsPerInch};
    s.viewportExt = SIZE{dc.DpiX(), -dc.DpiY()};
}

// In MM_ISOTROPIC a logical unit has the same physical size on both axes:
// the viewport extent of the axis with the larger scale is reduced.
void FixIsotropic(DeviceContext& dc)
{
    // Compares the inches per logical unit on each axis and shrinks the larger one to match by
    // recomputing that axis's viewport extent, keeping its sign. For example, at 96 dpi with
    // window 100 x 100 and viewport 200 x 100, sx is about 0.0208 and sy about 0.0104. So cx
    // becomes 100 x 0.0104 x 96 = 100.
    DcState& s = dc.State();
    if (s.mapMode != MM_ISOTROPIC)
        return;
    const int dpiX = dc.DpiX();
    const int dpiY = dc.DpiY();
    // Inches of device per logical unit on each axis.
    const double sx = std::abs(static_cast<double>(s.viewportExt.cx) / dpiX / s.windowExt.cx);
    const double sy = std::abs(static_cast<double>(s.viewportExt.cy) / dpiY / s.windowExt.cy);
    if (sx == sy)
        return;
    if (sx < sy) {
        const double cy = std::abs(static_cast<double>(s.windowExt.cy)) * sx * dpiY;
        s.viewportExt.cy = static_cast<LONG>(std::lround(cy)) * (s.viewportExt.cy < 0 ? -1 : 1);
    } else {
        const double cx = std::abs(static_cast<double>(s.windowExt.cx)) * sy * dpiX;
        s.viewportExt.cx = static_cast<LONG>(std::lround(cx)) * (s.viewportExt.cx < 0 ? -1 : 1);
    }
    // Rounding a very small scale can give 0; a zero extent becomes 1 so that the mapping never
    // collapses.
    if (s.viewportExt.cx == 0)
        s.viewportExt.cx = 1;
    if (s.viewportExt.cy == 0)
        s.viewportExt.cy = 1;
}

// XFORM and QTransform use the same point-times-matrix layout, so the six fields map across in
// order.
QTransform ToQ(const XFORM& x) { return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy); }

XFORM FromQ(const QTransform& t)
{
    return XFORM{static_cast<FLOAT>(t.m11()), static_cast<FLOAT>(t.m12()), static_cast<FLOAT>(t.m21()),
                 static_cast<FLOAT>(t.m22()), static_cast<FLOAT>(t.dx()), static_cast<FLOAT>(t.dy())};
}

bool Invertible(const XFORM& x)
{
    // Only the linear part decides invertibility; the translation only has to be finite.
    const double det = static_cast<double>(x.eM11) * x.eM22 - static_cast<double>(x.eM12) * x.eM21;
    return std::isfinite(det) && det != 0.0 && std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

LONG RoundToLong(double v)
{
    // Values outside the LONG range saturate. NaN fails both comparisons and is not greater than
    // 0, so it goes to the negative limit.
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return v > 0 ? 2147483647 : -2147483647 - 1;
    return static_cast<LONG>(std::lround(v));
}

template <class F>
BOOL WithDC(HDC hdc, F&& f)
{
    // An unknown handle returns FALSE without calling the lambda; otherwise the lambda's bool
    // becomes the BOOL result.
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    return f(*dc) ? TRUE : FALSE;
}

} // namespace
} // namespace gdi

using namespace gdi;

int SetMapMode(HDC hdc, int mode)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    // Modes outside the range from MM_TEXT to MM_ANISOTROPIC fail. On success the previous mode is
    // returned; 0 means failure.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DcState& s = dc->State();
    const int previous = s.mapMode;
    s.mapMode = mode;
    // Fixed modes overwrite both extents. Entering MM_ISOTROPIC from a fixed mode starts from
    // metric extents, while a switch between the two scalable modes keeps the current extents.
    if (!ScalableMode(mode))
        SetFixedExtents(*dc, mode);
    else if (mode == MM_ISOTROPIC && previous != MM_ISOTROPIC && previous != MM_ANISOTROPIC) {
        // As the original: isotropic starts from metric units.
        SetFixedExtents(*dc, MM_LOMETRIC);
    }
    // Runs for every mode but changes nothing outside MM_ISOTROPIC.
    FixIsotropic(*dc);
    return previous;
}

int GetMapMode(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->State().mapMode : 0;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        if (previous)
            *previous = dc.State().windowOrg;
        // Origins are stored in every map mode, with no range check.
        dc.State().windowOrg = POINT{x, y};
        return true;
    });
}

BOOL GetWindowOrgEx(HDC hdc, POINT* origin)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        if (origin)
            *origin = dc.State().windowOrg;
        // A null out pointer makes the call fail without setting a last error.
        return origin != nullptr;
    });
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* previous)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        if (previous)
            *previous = dc.State().windowOrg;
        dc.State().windowOrg.x += dx;
        dc.State().windowOrg.y += dy;
        return true;
    });
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        if (previous)
            *previous = dc.State().viewportOrg;
        dc.State().viewportOrg = POINT{x, y};
        return true;
    });
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        if (origin)
            *origin = dc.State().viewportOrg;
        return origin != nullptr;
    });
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        if (previous)
            *previous = dc.State().viewportOrg;
        dc.State().viewportOrg.x += dx;
        dc.State().viewportOrg.y += dy;
        return true;
    });
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        DcState& s = dc.State();
        if (previous)
            *previous = s.windowExt;
        // In a fixed mode the call succeeds and still reports the old extent, but changes nothing.
        if (!ScalableMode(s.mapMode))
            return true; // ignored in the fixed modes
        // A zero extent would collapse the mapping on that axis.
        if (x == 0 || y == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        s.windowExt = SIZE{x, y};
        // Runs again so that a new extent narrows the viewport in MM_ISOTROPIC.
        FixIsotropic(dc);
        return true;
    });
}

BOOL GetWindowExtEx(HDC hdc, SIZE* extent)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        if (extent)
            *extent = dc.State().windowExt;
        return extent != nullptr;
    });
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        DcState& s = dc.State();
        if (previous)
            *previous = s.viewportExt;
        if (!ScalableMode(s.mapMode))
            return true;
        if (x == 0 || y == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        s.viewportExt = SIZE{x, y};
        FixIsotropic(dc);
        return true;
    });
}

BOOL GetViewportExtEx(HDC hdc, SIZE* extent)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        if (extent)
            *extent = dc.State().viewportExt;
        return extent != nullptr;
    });
}

BOOL ScaleViewportExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous)
{
    auto dc = LookupDC(hdc);
    if (!dc || xDenom == 0 || yDenom == 0)
        return FALSE;
    const SIZE e = dc->State().viewportExt;
    // The product is computed in 64 bits so it cannot overflow before the division. The quotient
    // truncates toward zero; for example, an extent of 300 scaled by 2/3 gives 200. Going through
    // SetViewportExtEx applies its fixed-mode, zero and isotropic rules.
    return SetViewportExtEx(hdc, static_cast<int>(static_cast<long long>(e.cx) * xNum / xDenom),
                            static_cast<int>(static_cast<long long>(e.cy) * yNum / yDenom), previous);
}

BOOL ScaleWindowExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous)
{
    auto dc = LookupDC(hdc);
    if (!dc || xDenom == 0 || yDenom == 0)
        return FALSE;
    const SIZE e = dc->State().windowExt;
    return SetWindowExtEx(hdc, static_cast<int>(static_cast<long long>(e.cx) * xNum / xDenom),
                          static_cast<int>(static_cast<long long>(e.cy) * yNum / yDenom), previous);
}

int SetGraphicsMode(HDC hdc, int mode)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    DcState& s = dc->State();
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Leaving GM_ADVANCED needs an identity world transform; otherwise the mode stays as it was.
    if (mode == GM_COMPATIBLE && !ToQ(s.world).isIdentity()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The previous graphics mode is returned.
    return std::exchange(s.graphicsMode, mode);
}

int GetGraphicsMode(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->State().graphicsMode : 0;
}

BOOL SetWorldTransform(HDC hdc, const XFORM* xform)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        if (!xform || dc.State().graphicsMode != GM_ADVANCED || !Invertible(*xform)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        dc.State().world = *xform;
        return true;
    });
}

BOOL GetWorldTransform(HDC hdc, XFORM* xform)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        if (!xform) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        *xform = dc.State().world;
        return true;
    });
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM* xform, DWORD mode)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        DcState& s = dc.State();
        if (s.graphicsMode != GM_ADVANCED) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        // MWT_IDENTITY resets the world transform to identity and does not read xform, which may
        // then be null.
        XFORM result{1, 0, 0, 1, 0, 0};
        switch (mode) {
        case MWT_IDENTITY: break;
        case MWT_LEFTMULTIPLY: // the new transform applies first
            if (!xform)
                return false;
            result = FromQ(ToQ(*xform) * ToQ(s.world));
            break;
        case MWT_RIGHTMULTIPLY:
            if (!xform)
                return false;
            // Here the current world transform applies first, then the new one.
            result = FromQ(ToQ(s.world) * ToQ(*xform));
            break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return false;
        }
        // The narrowed product is checked too. A failure leaves the stored world transform
        // unchanged.
        if (!Invertible(result)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        s.world = result;
        return true;
    });
}

BOOL CombineTransform(XFORM* result, const XFORM* first, const XFORM* second)
{
    if (!result || !first || !second) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *result = FromQ(ToQ(*first) * ToQ(*second));
    return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT* points, int count)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        // A negative count, or a null points array with a positive count, fails. A count of 0
        // succeeds without touching points.
        if (count < 0 || (count > 0 && !points))
            return false;
        // The transform is built once and applied to each point in place. Results round to the
        // nearest pixel and saturate at the LONG limits.
        const QTransform t = dc.LogicalToDevice();
        for (int i = 0; i < count; ++i) {
            const QPointF p = t.map(QPointF(points[i].x, points[i].y));
            points[i] = POINT{RoundToLong(p.x()), RoundToLong(p.y())};
        }
        return true;
    });
}

BOOL DPtoLP(HDC hdc, POINT* points, int count)
{
    return WithDC(hdc, [&](DeviceContext& dc) {
        if (count < 0 || (count > 0 && !points))
            return false;
        bool invertible = false;
        const QTransform t = dc.LogicalToDevice().inverted(&invertible);
        // A transform that cannot be inverted fails before any point is changed.
        if (!invertible)
            return false;
        for (int i = 0; i < count; ++i) {
            const QPointF p = t.map(QPointF(points[i].x, points[i].y));
            points[i] = POINT{RoundToLong(p.x()), RoundToLong(p.y())};
        }
        return true;
    });
}
