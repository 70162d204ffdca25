/*
 * Creates device contexts and keeps their per-DC state. Display DCs share one screen raster, which
 * is rebuilt when the screen geometry has changed. Printer DCs get a white page raster, or no
 * surface at all when information-only. Memory DCs start with the stock bitmap. Names other than
 * DISPLAY go to a printer factory installed through SetPrinterDCFactory. All attributes, including
 * the colour stage and bitmap, live in DcState: SaveDC pushes a copy of it and RestoreDC brings
 * one back.
 */
#include "platform/gdi/dc.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <mutex>

#include "platform/gdi/device_context.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace gdi {
namespace {

// mutex guards every other field. raster is shared by all display DCs made since the last geometry
// change.
struct Screen {
    std::mutex mutex;
    int width = 1920;
    int height = 1080;
    int dpi = 96;
    std::shared_ptr<Raster> raster;
};

Screen& TheScreen()
{
    static Screen* screen = new Screen; // lives as long as display DCs may
    return *screen;
}

std::mutex& FactoryMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

PrinterDCFactory& Factory()
{
    static PrinterDCFactory* factory = new PrinterDCFactory;
    return *factory;
}

DeviceCaps ScreenCaps(const Screen& screen)
{
    DeviceCaps caps;
    caps.technology = DT_RASDISPLAY;
    caps.dpiX = caps.dpiY = screen.dpi;
    caps.width = caps.physicalWidth = screen.width;
    caps.height = caps.physicalHeight = screen.height;
    return caps;
}

HDC MakeDisplayDC()
{
    Screen& screen = TheScreen();
    std::shared_ptr<Raster> raster;
    DeviceCaps caps;
    {
        std::lock_guard lock(screen.mutex);
        // The raster is rebuilt only when it is missing or its size no longer matches the
        // geometry. DCs made earlier keep their old raster through their shared_ptr. A change of
        // dpi alone rebuilds nothing.
        if (!screen.raster || screen.raster->Width() != screen.width || screen.raster->Height() != screen.height)
            screen.raster = Raster::Create(screen.width, screen.height, 24, false);
        raster = screen.raster;
        caps = ScreenCaps(screen);
    }
    if (!raster) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto dc = std::make_shared<DeviceContext>(DeviceKind::Display, caps);
    dc->SetOwnRaster(std::move(raster));
    return static_cast<HDC>(RegisterObject(dc));
}

bool IsDisplayName(LPCWSTR name)
{
    return name && EqualsNoCase(std::u16string_view(name), u"DISPLAY");
}

HDC MakeDC(LPCWSTR driver, LPCWSTR device, const DEVMODEW* mode, bool informationOnly)
{
    // A display DC is made when either name is DISPLAY in any letter case, or when both names are
    // null.
    if (IsDisplayName(driver) || IsDisplayName(device) || (!driver && !device))
        return MakeDisplayDC();
    PrinterDCFactory factory;
    {
        std::lock_guard lock(FactoryMutex());
        // The factory is copied under the lock and called after it is released, so it runs without
        // holding FactoryMutex.
        factory = Factory();
    }
    if (!factory) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    return factory(driver, device, mode, informationOnly);
}

bool ValidPage(const PrinterPage& page)
{
    // Example: physical width 5100, offset 150, printable 4800 passes, since 150 + 4800 = 4950 ≤
    // 5100. An offset of 400 gives 5200 and fails.
    return page.dpiX > 0 && page.dpiY > 0 && page.printableWidth > 0 && page.printableHeight > 0 &&
           page.offsetX >= 0 && page.offsetY >= 0 &&
           page.physicalWidth >= page.offsetX + page.printableWidth &&
           page.physicalHeight >= page.offsetY + page.printableHeight;
}

DeviceCaps PrinterCaps(const PrinterPage& page)
{
    DeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    caps.dpiX = page.dpiX;
    caps.dpiY = page.dpiY;
    caps.width = page.printableWidth;
    caps.height = page.printableHeight;
    caps.physicalWidth = page.physicalWidth;
    caps.physicalHeight = page.physicalHeight;
    caps.offsetX = page.offsetX;
    caps.offsetY = page.offsetY;
    return caps;
}

std::shared_ptr<Raster> WhitePage(const PrinterPage& page)
{
    // The raster covers only the printable area. Every byte is set to 0xFF, which makes each
    // 24-bit pixel white.
    auto raster = Raster::Create(page.printableWidth, page.printableHeight, 24, false);
    if (raster)
        std::memset(raster->Bits(), 0xFF, raster->SizeBytes());
    return raster;
}

// Millimetres of a pixel count at a resolution, rounded.
int Millimetres(int pixels, int dpi)
{
    // Example: 1920 pixels at 96 dpi give 1920 × 25.4 / 96 = 508 mm.
    return static_cast<int>(std::lround(pixels * 25.4 / dpi));
}

} // namespace

HDC CreatePrinterDC(const PrinterPage& page, std::shared_ptr<PrinterDriver> driver, bool informationOnly)
{
    if (!ValidPage(page)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto dc = std::make_shared<DeviceContext>(DeviceKind::Printer, PrinterCaps(page));
    // An information-only DC gets no surface, so GetPixelView on it fails.
    if (!informationOnly) {
        auto raster = WhitePage(page);
        if (!raster) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        dc->SetOwnRaster(std::move(raster));
    }
    dc->driver = std::move(driver);
    return static_cast<HDC>(RegisterObject(dc));
}

bool ResizePrinterDC(HDC hdc, const PrinterPage& page)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return false;
    if (dc->Kind() != DeviceKind::Printer || !ValidPage(page)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A DC without a surface stays without one. A DC with a surface gets a fresh white page, and
    // its old contents are lost. Caps change only after the raster succeeds, so a failure leaves
    // both as they were.
    if (dc->Surface()) {
        auto raster = WhitePage(page);
        if (!raster) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        dc->SetOwnRaster(std::move(raster));
    }
    dc->SetCaps(PrinterCaps(page));
    return true;
}

std::shared_ptr<PrinterDriver> GetPrinterDriver(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->driver : nullptr;
}

void SetPrinterDCFactory(PrinterDCFactory factory)
{
    std::lock_guard lock(FactoryMutex());
    Factory() = std::move(factory);
}

bool GetPixelView(HDC hdc, PixelView& view)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return false;
    Raster* raster = dc->Surface();
    if (!raster) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The view points into the DC's current raster; nothing is copied.
    view.bits = raster->Bits();
    view.width = raster->Width();
    view.height = raster->Height();
    view.stride = raster->Stride();
    view.bitsPerPixel = raster->BitsPerPixel();
    view.bottomUp = raster->BottomUp();
    return true;
}

void SetScreenGeometry(int width, int height, int dpi)
{
    // Values that are not positive are ignored without an error. Only display DCs made later see
    // the change.
    if (width <= 0 || height <= 0 || dpi <= 0)
        return;
    Screen& screen = TheScreen();
    std::lock_guard lock(screen.mutex);
    screen.width = width;
    screen.height = height;
    screen.dpi = dpi;
}

} // namespace gdi

using namespace gdi;

HDC CreateCompatibleDC(HDC hdc)
{
    DeviceCaps caps;
    std::shared_ptr<const ColorStage> color;
    // A reference DC passes on its caps (and so its dpi) and a colour stage derived through
    // ForCompatibleDC. With no reference, the screen's caps are used.
    if (hdc) {
        auto reference = LookupDC(hdc);
        if (!reference)
            return nullptr;
        caps = reference->Caps();
        if (reference->State().color)
            color = reference->State().color->ForCompatibleDC();
    } else {
        Screen& screen = TheScreen();
        std::lock_guard lock(screen.mutex);
        caps = ScreenCaps(screen);
    }
    // A memory DC is a raster display whatever it was made like, at the
    // reference device's resolution.
    caps.technology = DT_RASDISPLAY;
    // The size starts at 1 by 1. GetDeviceCaps reports the size of the selected bitmap for memory
    // DCs.
    caps.width = caps.physicalWidth = 1;
    caps.height = caps.physicalHeight = 1;
    caps.offsetX = caps.offsetY = 0;
    auto dc = std::make_shared<DeviceContext>(DeviceKind::Memory, caps);
    HDC handle = static_cast<HDC>(RegisterObject(dc));
    SelectBitmap(*dc, StockBitmap());
    dc->State().color = std::move(color);
    return handle;
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* mode)
{
    return MakeDC(driver, device, mode, false);
}

HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* mode)
{
    return MakeDC(driver, device, mode, true);
}

BOOL DeleteDC(HDC hdc)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    // The local reference is dropped before the handle is released, so it does not keep the DC
    // alive past the release.
    dc.reset();
    return ReleaseObjectHandle(hdc) ? TRUE : FALSE;
}

HDC GetDC(HWND)
{
    return MakeDisplayDC();
}

int ReleaseDC(HWND, HDC hdc)
{
    auto dc = LookupDC(hdc);
    // Only display DCs are released here. Any other kind returns 0 and stays alive.
    if (!dc || dc->Kind() != DeviceKind::Display)
        return 0;
    dc.reset();
    return ReleaseObjectHandle(hdc) ? 1 : 0;
}

int GetDeviceCaps(HDC hdc, int index)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    const DeviceCaps& caps = dc->Caps();
    // A memory DC reports the size of its bitmap.
    int width = caps.width;
    int height = caps.height;
    if (dc->Kind() == DeviceKind::Memory) {
        if (const Raster* raster = dc->Surface()) {
            width = raster->Width();
            height = raster->Height();
        }
    }
    const bool printer = dc->Kind() == DeviceKind::Printer;
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return caps.technology;
    case HORZSIZE: return Millimetres(width, dc->DpiX());
    case VERTSIZE: return Millimetres(height, dc->DpiY());
    case HORZRES: return width;
    case VERTRES: return height;
    // A DC without a surface reports 24.
    case BITSPIXEL: return dc->Surface() ? dc->Surface()->BitsPerPixel() : 24;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case CURVECAPS:
    case LINECAPS:
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7FFF;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
        // Printers report banding where other devices report flood fill.
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
               RC_STRETCHBLT | RC_STRETCHDIB | (printer ? RC_BANDING : RC_FLOODFILL);
    case ASPECTX:
    // 51 is the rounded diagonal of a 36 by 36 pixel: √(36² + 36²) ≈ 50.9.
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return dc->DpiX();
    case LOGPIXELSY: return dc->DpiY();
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    // The physical page values are given only for printers; other DCs report 0.
    case PHYSICALWIDTH: return printer ? caps.physicalWidth : 0;
    case PHYSICALHEIGHT: return printer ? caps.physicalHeight : 0;
    case PHYSICALOFFSETX: return printer ? caps.offsetX : 0;
    case PHYSICALOFFSETY: return printer ? caps.offsetY : 0;
    case SCALINGFACTORX:
    case SCALINGFACTORY: return 0;
    case VREFRESH: return printer ? 0 : 60;
    case DESKTOPHORZRES: return printer ? 0 : width;
    case DESKTOPVERTRES: return printer ? 0 : height;
    case BLTALIGNMENT: return 0;
    case SHADEBLENDCAPS: return 0;
    case COLORMGMTCAPS: return CM_DEVICE_ICM;
    default: return 0;
    }
}

int SaveDC(HDC hdc)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    // The whole state is copied. The new depth is returned, so the first SaveDC gives 1.
    dc->Saved().push_back(dc->State());
    return static_cast<int>(dc->Saved().size());
}

BOOL RestoreDC(HDC hdc, int level)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    auto& saved = dc->Saved();
    const int depth = static_cast<int>(saved.size());
    // Negative levels count back from the top. With depth 3, -1 gives 3 and -3 gives 1. The stack
    // is cut to target - 1 entries, so the restored state and every later one are removed.
    const int target = level < 0 ? depth + level + 1 : level; // the state to bring back
    if (level == 0 || target < 1 || target > depth) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DcState state = saved[static_cast<size_t>(target - 1)];
    saved.resize(static_cast<size_t>(target - 1));
    auto bitmap = state.bitmap;
    // For a memory DC whose bitmap differs, the state first keeps the current bitmap. SelectBitmap
    // then switches from what is really selected to the saved bitmap.
    if (dc->Kind() == DeviceKind::Memory && bitmap != dc->State().bitmap) {
        // The bitmap of the saved state comes back; the one selected since is
        // let go.
        state.bitmap = dc->State().bitmap;
        dc->State() = state;
        SelectBitmap(*dc, bitmap);
    } else {
        dc->State() = state;
    }
    return TRUE;
}

// Defines a setter that returns the previous value and a getter. Both return failure for an
// invalid DC. Any value is accepted without a check.
#define RASTELO_DC_ATTRIBUTE(Type, Setter, Getter, field, failure)   \
    Type Setter(HDC hdc, Type value)                                 \
    {                                                                \
        auto dc = LookupDC(hdc);                                     \
        if (!dc)                                                     \
            return failure;                                          \
        Type previous = dc->State().field;                           \
        dc->State().field = value;                                   \
        return previous;                                             \
    }                                                                \
    Type Getter(HDC hdc)                                             \
    {                                                                \
        auto dc = LookupDC(hdc);                                     \
        return dc ? dc->State().field : failure;                     \
    }

RASTELO_DC_ATTRIBUTE(COLORREF, SetTextColor, GetTextColor, textColor, CLR_INVALID)
RASTELO_DC_ATTRIBUTE(COLORREF, SetBkColor, GetBkColor, bkColor, CLR_INVALID)
#undef RASTELO_DC_ATTRIBUTE

int SetBkMode(HDC hdc, int mode)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The previous mode is returned.
    return std::exchange(dc->State().bkMode, mode);
}

int GetBkMode(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->State().bkMode : 0;
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return GDI_ERROR;
    // Any value is accepted.
    return std::exchange(dc->State().textAlign, align);
}

UINT GetTextAlign(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->State().textAlign : GDI_ERROR;
}

int SetStretchBltMode(HDC hdc, int mode)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    // Accepted modes run from BLACKONWHITE to HALFTONE, both included.
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return std::exchange(dc->State().stretchMode, mode);
}

int GetStretchBltMode(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->State().stretchMode : 0;
}

int SetPolyFillMode(HDC hdc, int mode)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    if (mode != ALTERNATE && mode != WINDING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return std::exchange(dc->State().polyFillMode, mode);
}

int GetPolyFillMode(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->State().polyFillMode : 0;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    // previous may be null when the old origin is not wanted.
    if (previous)
        *previous = dc->State().brushOrg;
    dc->State().brushOrg = POINT{x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, POINT* origin)
{
    auto dc = LookupDC(hdc);
    if (!dc || !origin)
        return FALSE;
    *origin = dc->State().brushOrg;
    return TRUE;
}

namespace gdi {

std::shared_ptr<const ColorStage> GetColorStage(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->State().color : nullptr;
}

bool SetColorStage(HDC hdc, std::shared_ptr<const ColorStage> stage)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return false;
    // A null stage returns the DC to its default state. Because the stage is part of DcState,
    // SaveDC and RestoreDC carry it too.
    dc->State().color = std::move(stage);
    return true;
}

} // namespace gdi
