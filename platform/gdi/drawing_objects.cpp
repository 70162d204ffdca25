/*
 * Creates, looks up, selects and deletes pens, brushes, fonts and bitmaps held in the handle
 * registry. Stock objects are built once on first use, marked as stock and registered, so
 * DeleteObject leaves them in place. Create calls check their arguments, build the object and
 * register it to get a handle. SelectObject swaps an object into the DC's state and returns the
 * previous one's handle, while GetObjectW and GetCurrentObject read objects back. DeleteObject
 * refuses a bitmap that is selected into a DC, checking this under SelectionMutex.
 */
#include "platform/gdi/drawing_objects.h"

#include <array>
#include <cstring>
#include <mutex>

#include "platform/gdi/clip.h"
#include "platform/gdi/device_context.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace gdi {
namespace {

// Marking as stock makes DeleteObject report success without releasing the object; registering
// gives it a handle.
template <class T>
std::shared_ptr<T> Stock(std::shared_ptr<T> object)
{
    object->MarkStock();
    RegisterObject(object);
    return object;
}

std::shared_ptr<PenObject> MakePen(UINT style, LONG width, COLORREF color)
{
    auto pen = std::make_shared<PenObject>();
    // LOGPEN keeps the width in the x of a POINT; y is always 0.
    pen->pen = LOGPEN{style, POINT{width, 0}, color};
    return pen;
}

std::shared_ptr<BrushObject> MakeBrush(UINT style, COLORREF color, ULONG_PTR hatch)
{
    auto brush = std::make_shared<BrushObject>();
    brush->brush = LOGBRUSH{style, color, hatch};
    return brush;
}

std::shared_ptr<FontObject> MakeFont(LONG height, LONG weight, const char16_t* face)
{
    auto font = std::make_shared<FontObject>();
    font->font.lfHeight = height;
    font->font.lfWeight = weight;
    font->font.lfCharSet = ANSI_CHARSET;
    // Copies at most LF_FACESIZE - 1 units of face, which must be null-terminated.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        font->font.lfFaceName[i] = face[i];
    return font;
}

struct StockTable {
    // Indexed by the stock constants up to DEFAULT_GUI_FONT; any index the table below does not
    // fill stays null, and StockObject then returns null for it.
    std::array<std::shared_ptr<GdiObject>, DEFAULT_GUI_FONT + 1> objects;
    std::shared_ptr<BitmapObject> bitmap;
};

const StockTable& Stocks()
{
    // Built once; the static initialiser makes concurrent first calls wait for that single build.
    static const StockTable* table = [] {
        auto* t = new StockTable; // kept for the life of the process
        t->objects[WHITE_BRUSH] = Stock(MakeBrush(BS_SOLID, RGB(255, 255, 255), 0));
        t->objects[LTGRAY_BRUSH] = Stock(MakeBrush(BS_SOLID, RGB(192, 192, 192), 0));
        t->objects[GRAY_BRUSH] = Stock(MakeBrush(BS_SOLID, RGB(128, 128, 128), 0));
        t->objects[DKGRAY_BRUSH] = Stock(MakeBrush(BS_SOLID, RGB(64, 64, 64), 0));
        t->objects[BLACK_BRUSH] = Stock(MakeBrush(BS_SOLID, RGB(0, 0, 0), 0));
        t->objects[NULL_BRUSH] = Stock(MakeBrush(BS_NULL, 0, 0));
        t->objects[WHITE_PEN] = Stock(MakePen(PS_SOLID, 0, RGB(255, 255, 255)));
        t->objects[BLACK_PEN] = Stock(MakePen(PS_SOLID, 0, RGB(0, 0, 0)));
        t->objects[NULL_PEN] = Stock(MakePen(PS_NULL, 0, 0));
        t->objects[OEM_FIXED_FONT] = Stock(MakeFont(12, FW_NORMAL, u"Courier New"));
        t->objects[ANSI_FIXED_FONT] = Stock(MakeFont(12, FW_NORMAL, u"Courier New"));
        t->objects[ANSI_VAR_FONT] = Stock(MakeFont(12, FW_NORMAL, u"MS Sans Serif"));
        t->objects[SYSTEM_FONT] = Stock(MakeFont(16, FW_BOLD, u"System"));
        t->objects[DEVICE_DEFAULT_FONT] = Stock(MakeFont(16, FW_BOLD, u"System"));
        t->objects[SYSTEM_FIXED_FONT] = Stock(MakeFont(16, FW_NORMAL, u"Courier New"));
        t->objects[DEFAULT_GUI_FONT] = Stock(MakeFont(-11, FW_NORMAL, u"MS Shell Dlg"));
        auto bitmap = std::make_shared<BitmapObject>();
        // The stock bitmap is 1x1 at 24 bits per pixel.
        bitmap->raster = Raster::Create(1, 1, 24, false);
        bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
        bitmap->header.biWidth = 1;
        bitmap->header.biHeight = 1;
        bitmap->header.biPlanes = 1;
        bitmap->header.biBitCount = 24;
        t->bitmap = Stock(bitmap);
        return t;
    }();
    return *table;
}

int DescribeBitmap(const BitmapObject& bitmap, int size, void* buffer)
{
    BITMAP bm{};
    const Raster* raster = bitmap.raster.get();
    bm.bmWidth = raster->Width();
    bm.bmHeight = raster->Height();
    bm.bmWidthBytes = raster->Stride();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(raster->BitsPerPixel());
    // Only a DIB section shows its bits; a device bitmap's memory is the
    // device's own.
    bm.bmBits = bitmap.dibSection ? raster->Bits() : nullptr;
    // A DIB section reports a DIBSECTION only when size can hold one; with a smaller size it falls
    // through and reports a plain BITMAP.
    if (bitmap.dibSection && size >= static_cast<int>(sizeof(DIBSECTION))) {
        if (buffer) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih = bitmap.header;
            // biSizeImage is taken from the raster's byte size, not from the stored header.
            ds.dsBmih.biSizeImage = static_cast<DWORD>(raster->SizeBytes());
            std::memcpy(buffer, &ds, sizeof ds);
        }
        return sizeof(DIBSECTION);
    }
    // Without a buffer the size needed is returned: a DIBSECTION's for a DIB section, otherwise a
    // BITMAP's.
    if (!buffer)
        return bitmap.dibSection ? sizeof(DIBSECTION) : sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    std::memcpy(buffer, &bm, sizeof bm);
    return sizeof(BITMAP);
}

template <class T>
int CopyOut(const T& value, int size, void* buffer)
{
    if (!buffer)
        return sizeof(T);
    // A short buffer gets a partial copy: size 8 for a 16-byte LOGPEN copies its first 8 bytes and
    // returns 8. Size 0 returns 0.
    const int n = std::min<int>(size, sizeof(T));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &value, static_cast<size_t>(n));
    return n;
}

} // namespace

std::mutex& SelectionMutex()
{
    // Allocated once and never freed, so it stays usable for the life of the process.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::shared_ptr<GdiObject> StockObject(int index)
{
    const auto& stocks = Stocks();
    // An index out of range gives null rather than setting an error code.
    if (index < 0 || index >= static_cast<int>(stocks.objects.size()))
        return nullptr;
    return stocks.objects[static_cast<size_t>(index)];
}

std::shared_ptr<BitmapObject> StockBitmap()
{
    return Stocks().bitmap;
}

} // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index)
{
    auto object = StockObject(index);
    return object ? object->Handle() : nullptr;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return nullptr;
    auto object = LookupObject(handle);
    if (!object)
        return nullptr;
    // The state holds a shared reference to each selected object, so a pen, brush or font stays
    // alive while selected even after DeleteObject releases its handle.
    DcState& state = dc->State();
    switch (object->Type()) {
    case OBJ_PEN: {
        auto previous = state.pen;
        state.pen = std::static_pointer_cast<PenObject>(object);
        return previous->Handle();
    }
    case OBJ_BRUSH: {
        auto previous = state.brush;
        state.brush = std::static_pointer_cast<BrushObject>(object);
        return previous->Handle();
    }
    case OBJ_FONT: {
        auto previous = state.font;
        state.font = std::static_pointer_cast<FontObject>(object);
        return previous->Handle();
    }
    case OBJ_BITMAP: {
        // Bitmaps can be selected only into memory DCs.
        if (dc->Kind() != DeviceKind::Memory) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto previous = state.bitmap;
        // previous is read before SelectBitmap so its handle can be returned; if no bitmap was
        // selected before, the result is null even on success.
        if (!SelectBitmap(*dc, std::static_pointer_cast<BitmapObject>(object)))
            return nullptr;
        return previous ? previous->Handle() : nullptr;
    }
    case OBJ_REGION: {
        // A region is not stored as a selection: it becomes the clip region, and the int returned
        // by SelectClipRgn is cast to a handle.
        const int result = SelectClipRgn(hdc, static_cast<HRGN>(handle));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(result));
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ handle)
{
    auto object = LookupObject(handle);
    if (!object)
        return FALSE;
    // Stock objects report success and stay registered.
    if (object->IsStock())
        return TRUE;
    // DC handles live in the same registry but are refused here.
    if (auto dc = std::dynamic_pointer_cast<DeviceContext>(object)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (auto bitmap = std::dynamic_pointer_cast<BitmapObject>(object)) {
        // Holding the lock keeps the selectedInto check consistent with other code that takes
        // SelectionMutex.
        std::lock_guard lock(SelectionMutex());
        if (bitmap->selectedInto) {
            SetLastError(ERROR_BUSY);
            return FALSE;
        }
    }
    // Drops this call's own reference before the handle is released.
    object.reset();
    return ReleaseObjectHandle(handle) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    auto object = LookupObject(handle);
    return object ? object->Type() : 0;
}

int GetObjectW(HGDIOBJ handle, int size, void* buffer)
{
    auto object = LookupObject(handle);
    if (!object)
        return 0;
    if (size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Bitmaps go through DescribeBitmap; pens, brushes and fonts copy their stored LOG structure
    // through CopyOut.
    if (auto bitmap = std::dynamic_pointer_cast<BitmapObject>(object))
        return DescribeBitmap(*bitmap, size, buffer);
    if (auto pen = std::dynamic_pointer_cast<PenObject>(object))
        return CopyOut(pen->pen, size, buffer);
    if (auto brush = std::dynamic_pointer_cast<BrushObject>(object))
        return CopyOut(brush->brush, size, buffer);
    if (auto font = std::dynamic_pointer_cast<FontObject>(object))
        return CopyOut(font->font, size, buffer);
    // Any other type, such as a DC or region, fails.
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return nullptr;
    const DcState& state = dc->State();
    switch (type) {
    case OBJ_PEN: return state.pen->Handle();
    case OBJ_BRUSH: return state.brush->Handle();
    case OBJ_FONT: return state.font->Handle();
    // Only the bitmap may be absent; a DC with no bitmap selected gives null.
    case OBJ_BITMAP: return state.bitmap ? state.bitmap->Handle() : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // Only the style kind is checked; kinds above PS_INSIDEFRAME are refused, and the other style
    // bits pass through into the stored style.
    const int kind = style & PS_STYLE_MASK;
    if (kind > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A negative width is stored as 0, and the top byte of the color is cleared.
    auto pen = MakePen(static_cast<UINT>(style), width < 0 ? 0 : width, color & 0x00FFFFFF);
    return static_cast<HPEN>(RegisterObject(pen));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only lopnWidth.x is used as the width.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    // The top byte of the color is cleared.
    return static_cast<HBRUSH>(RegisterObject(MakeBrush(BS_SOLID, color & 0x00FFFFFF, 0)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    // Only hatch values from HS_HORIZONTAL to HS_DIAGCROSS are accepted.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HBRUSH>(
        RegisterObject(MakeBrush(BS_HATCHED, color & 0x00FFFFFF, static_cast<ULONG_PTR>(hatch))));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    // BS_NULL returns the stock null brush rather than a new one, so deleting it later does
    // nothing and returns TRUE.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    // Any other brush style fails with ERROR_NOT_SUPPORTED.
    default: SetLastError(ERROR_NOT_SUPPORTED); return nullptr;
    }
}
