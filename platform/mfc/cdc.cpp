/*
 * Forwards each CDC call to the matching global GDI function on m_hDC and adapts the framework
 * arguments. CDC and CGdiObject pointers become handles, with null giving a null handle or result,
 * and returned values become POINT or SIZE. Ownership is simple: Attach takes a handle, Detach
 * gives it back, and DeleteDC, which the destructor also runs, deletes whatever is attached.
 */
#include "platform/mfc/cdc.h"

#include <utility>

#include "platform/gdi/blit.h"
#include "platform/gdi/clip.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/printing.h"
#include "platform/gdi/text.h"
#include "platform/gdi/transform.h"

CDC::~CDC() { DeleteDC(); }

BOOL CDC::Attach(HDC dc)
{
    // A second handle is refused, so an attached DC is never overwritten and lost. A null from
    // CreateCompatibleDC also ends here and makes that call fail.
    if (!dc || m_hDC)
        return FALSE;
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach() { return std::exchange(m_hDC, nullptr); }

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // The handle is detached first, so m_hDC is null even when deletion fails and the destructor
    // never deletes twice.
    return ::DeleteDC(Detach());
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }

HGDIOBJ CDC::SelectObject(CGdiObject* object)
{
    return object ? ::SelectObject(m_hDC, object->GetSafeHandle()) : nullptr;
}

POINT CDC::GetWindowOrg() const
{
    POINT origin{0, 0};
    GetWindowOrgEx(m_hDC, &origin);
    return origin;
}

POINT CDC::SetWindowOrg(int x, int y)
{
    POINT previous{0, 0};
    SetWindowOrgEx(m_hDC, x, y, &previous);
    return previous;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop)
{
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, rop);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color)
{
    // A temporary brush is made for each call and deleted after filling, and the brush selected in
    // the DC is left untouched.
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }

BOOL CDC::RectVisible(const RECT* rect) const { return ::RectVisible(m_hDC, rect); }

BOOL CDC::TextOut(int x, int y, LPCWSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* advances)
{
    return ::ExtTextOutW(m_hDC, x, y, options, rect, text, count, advances);
}

SIZE CDC::TabbedTextOut(int x, int y, LPCWSTR text, int count, int tabCount, const INT* tabStops, int tabOrigin)
{
    const DWORD extent =
        static_cast<DWORD>(::TabbedTextOutW(m_hDC, x, y, text, count, tabCount, tabStops, tabOrigin));
    // The packed result holds the width in the low 16 bits and the height in the high 16 bits:
    // 0x00100050 gives cx 80 and cy 16.
    return SIZE{static_cast<LONG>(extent & 0xFFFF), static_cast<LONG>(extent >> 16)};
}

int CDC::DrawText(LPCWSTR text, int count, RECT* rect, UINT format)
{
    return ::DrawTextW(m_hDC, text, count, rect, format);
}

int CDC::DrawTextEx(LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params)
{
    return ::DrawTextExW(m_hDC, text, count, rect, format, params);
}

BOOL CDC::GrayString(CBrush* brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                     int height)
{
    return ::GrayStringW(m_hDC, brush ? static_cast<HBRUSH>(*brush) : nullptr, output, data, count, x, y, width,
                         height);
}

int CDC::Escape(int escape, int count, LPCSTR input, LPVOID output)
{
    return ::Escape(m_hDC, escape, count, input, output);
}
